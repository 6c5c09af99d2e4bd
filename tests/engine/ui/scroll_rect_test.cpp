/*
 * Drives a scroll rect with hand-made pointer events and checks how its content moves during a
 * drag and after release. A drag must go through the fixture's begin, move and end steps in that
 * order. Each move is followed by a host frame, so the scroll rect sees the pointer travel over
 * time and builds up a velocity. Once released, the content is moved only by the frames that the
 * tests step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

// A 400x400 viewport in the middle of a 1080x1920 screen, scrolling a 2000-unit tall list
// whose top starts at the viewport's top. Content y 0 is the top end, 1600 the bottom end.
class ScrollRectTest : public ::testing::Test {
  protected:
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect("view", canvas->transform(), {400, 400});
    RectTransform* content = MakeRect("content", view, {0, 2000}, {}, {0, 1}, {1, 1}, {0.5f, 1});
    ScrollRect* scroll = nullptr;
    PointerEventData data;
    Vector2 pointer{540, 960};

    // The mask and scroll rect go onto the view before the first frame, so the tests start from a
    // settled layout with the content at its top end.
    void SetUp() override {
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        host.Step();
    }

    float Y() const { return content->anchoredPosition().y; }

    void BeginDrag() {
        // The pointer keeps its place between drags, so a second drag starts where the last one
        // ended.
        data.position = pointer;
        data.pressPosition = pointer;
        scroll->OnInitializePotentialDrag(data);
        scroll->OnBeginDrag(data);
    }
    // Moves the pointer by `dy` pixels a frame.
    void DragFrames(int frames, float dy) {
        for (int i = 0; i < frames; ++i) {
            pointer.y += dy;
            data.delta = {0, dy};
            data.position = pointer;
            scroll->OnDrag(data);
            host.Step();
        }
    }
    void EndDrag() { scroll->OnEndDrag(data); }
};

}  // namespace

TEST_F(ScrollRectTest, FlingKeepsMovingThenSlowsAndStops) {
    BeginDrag();
    DragFrames(6, 30);
    EXPECT_NEAR(Y(), 180, 1e-3f);
    EXPECT_GT(scroll->velocity().y, 500);
    EndDrag();

    float prev_y = Y(), prev_speed = scroll->velocity().y;
    host.Step();
    EXPECT_GT(Y(), prev_y);
    for (int i = 0; i < 30; ++i) {
        prev_y = Y();
        host.Step();
        EXPECT_GT(Y(), prev_y);
        EXPECT_LT(scroll->velocity().y, prev_speed);
        prev_speed = scroll->velocity().y;
    }
    ASSERT_TRUE(host.StepUntil([&] { return scroll->velocity().y == 0; }, 600));
    float rest = Y();
    host.Step(10);
    EXPECT_EQ(Y(), rest);
    // Six moves of 30 brought the content to 180. Resting between 300 and 1600 shows that the
    // fling carried it on and that slowing down, not the bottom end, stopped it.
    EXPECT_GT(rest, 300);
    EXPECT_LT(rest, 1600);
}

TEST_F(ScrollRectTest, ElasticStretchesPastTheEndAndSpringsBack) {
    std::vector<Vector2> reported;
    scroll->onValueChanged.AddListener([&](Vector2 p) { reported.push_back(p); });
    BeginDrag();
    DragFrames(4, -25);  // pulling the top end down by 100 pixels
    EXPECT_LT(Y(), -10);
    EXPECT_GT(Y(), -100);  // the rubber band gives less than the pointer moved
    EndDrag();
    // Waits for both conditions, because the content may pass through 0 while still moving.
    ASSERT_TRUE(
        host.StepUntil([&] { return std::fabs(Y()) < 0.01f && scroll->velocity().y == 0; }, 300));
    host.Step(5);
    EXPECT_NEAR(Y(), 0, 0.01f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().y, 1, 1e-3f);  // back at the top end
}

TEST_F(ScrollRectTest, ClampedNeverLeavesTheContentRange) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    BeginDrag();
    DragFrames(4, -25);
    EXPECT_EQ(Y(), 0);
    EndDrag();

    // Normalized position runs from 1 at the top to 0 at the bottom, so 0.05 is 0.95 * 1600 =
    // 1520. The drag adds 60 and ends at 1580, leaving the last 20 units to the fling, which has
    // to stop at 1600.
    scroll->SetVerticalNormalizedPosition(0.05f);
    EXPECT_NEAR(Y(), 1520, 0.01f);
    BeginDrag();
    DragFrames(3, 20);
    EndDrag();
    EXPECT_GT(scroll->velocity().y, 100);
    for (int i = 0; i < 120; ++i) {
        host.Step();
        ASSERT_LE(Y(), 1600.001f);
    }
    EXPECT_NEAR(Y(), 1600, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollRectTest, WithoutInertiaStopsOnRelease) {
    scroll->SetInertia(false);
    BeginDrag();
    DragFrames(5, 30);
    EndDrag();
    // Taken before any further frame, so even a single frame of leftover motion would fail the
    // exact comparison.
    float released = Y();
    host.Step(10);
    EXPECT_EQ(Y(), released);
    EXPECT_EQ(scroll->velocity().y, 0);
}
