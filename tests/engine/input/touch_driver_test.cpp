/*
 * Checks the touch driver, which plays whole gestures by injecting touches and stepping the host
 * itself, and which turns world points and UI rectangles into screen positions. Because the
 * gestures step the host, the tests compare the engine's frame counter before and after a call.
 * The expected positions follow from a screen whose centre is (540, 960).
 */
#include <gtest/gtest.h>

#include "tests/engine/input/event_fixture.h"

using namespace engine;
using namespace event_test;
namespace drv = engine::testing;

TEST_F(EventTest, DragMovesEvenlyAFrameAStepAndEndsAtTheTarget) {
    RectTransform* panel = Panel("p", {540, 960}, {1000, 1000});
    Listen<Down, Up, BeginDrag, EndDrag>(panel->gameObject());
    auto* drag = panel->gameObject()->AddComponent<DragTo>();
    host.Step();

    int64_t frame = host.engine().clock().frame;
    drv::Drag(host, {300, 600}, {300, 900}, 3);
    EXPECT_EQ(host.engine().clock().frame - frame, 5);  // press, three moves, release
    // 300 pixels over 3 moves is 100 a frame; the press at y = 600 is not itself a drag position.
    EXPECT_EQ(drag->positions, (std::vector<Vector2>{{300, 700}, {300, 800}, {300, 900}}));
    EXPECT_EQ(Collapsed(), (Lines{"p.Down", "p.BeginDrag", "p.Drag", "p.Up", "p.EndDrag"}));

    frame = host.engine().clock().frame;
    drv::Tap(host, {540, 960}, 2);
    EXPECT_EQ(host.engine().clock().frame - frame, 2);
    EXPECT_EQ(Input::touchCount(), 1);  // the lifted finger is gone at the next frame
}

TEST_F(EventTest, MovingOrLiftingAFingerThatIsNotDownIsReported) {
    drv::MoveTo(host, {1, 1}, 4);
    drv::Release(host, 4);
    drv::Cancel(host, 4);
    EXPECT_EQ(host.LogCount("TouchDriver : "), 3u);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(EventTest, ScreenPositionsOfWorldPointsAndUiCentres) {
    camera->transform()->SetPosition({1, 2, -10});
    EXPECT_EQ(drv::WorldToScreen({1, 2, 0}), (Vector2{540, 960}));
    // One unit right of and one below the camera. A unit covers 192 pixels here, so 540 + 192 =
    // 732 and 960 - 192 = 768.
    EXPECT_EQ(drv::WorldToScreen({2, 1, 0}), (Vector2{732, 768}));
    EXPECT_EQ(drv::WorldToScreen({0, 0, 0}, nullptr), (Vector2{}));
    EXPECT_TRUE(host.LogContains("TouchDriver : "));

    // Not laid out yet: CenterOf lays the canvases out first.
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("corner", canvas->transform())->transform());
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({-10, -20});
    // The canvas corner is (1080, 1920). The offset puts the rectangle's top right corner at
    // (1070, 1900), and half its size (100, 50) back from there is the centre.
    EXPECT_EQ(drv::CenterOf(rt), (Vector2{970, 1850}));

    // On a camera canvas the point goes through its camera.
    camera->transform()->SetPosition({0, 0, -10});
    auto* cam_canvas = GameObject::CreateWith<RectTransform>("cam canvas")->AddComponent<Canvas>();
    cam_canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    cam_canvas->SetWorldCamera(camera);
    cam_canvas->SetPlaneDistance(5);
    auto* mid = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("mid", cam_canvas->transform())->transform());
    mid->SetSizeDelta({100, 100});
    mid->SetAnchoredPosition({50, 0});
    Vector2 c = drv::CenterOf(mid);
    // The offset of 50 to the right of the screen centre: 540 + 50.
    EXPECT_NEAR(c.x, 590, 0.01f);
    EXPECT_NEAR(c.y, 960, 0.01f);
}
