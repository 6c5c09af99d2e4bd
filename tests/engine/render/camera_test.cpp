/*
 * Checks an orthographic camera's conversions between world, viewport and screen, then how cameras
 * are selected and listed. The conversion test computes the expected pixel rectangle from the
 * screen and viewport itself, and compares known corners before it tries round trips, because two
 * conversions wrong in opposite ways would still cancel out. The other tests cover a rotated view,
 * the main camera, order by depth and a refused size. A TestHost is created before the cameras in
 * each test, as the host supplies the screen size and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The size is half the height of the view in world units: size 2 at y = 2 shows y from 0 to 4.
Camera* MakeCamera(Vector3 position, float size) {
    auto* go = GameObject::Create("cam");
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(size);
    return cam;
}

struct ScreenCase {
    int width, height;
    // Given in fractions of the screen. On 200 by 400, {0.5, 0, 0.5, 0.5} becomes the pixels {100,
    // 0, 100, 200}.
    Rect viewport;
};

class CameraConversionTest : public ::testing::TestWithParam<ScreenCase> {};

}  // namespace

TEST_P(CameraConversionTest, ConvertsBetweenWorldViewportAndScreen) {
    const ScreenCase& p = GetParam();
    TestHost host({.screen_width = p.width, .screen_height = p.height});
    Camera* cam = MakeCamera({1, 2, -10}, 2);
    cam->SetRect(p.viewport);
    Rect px{p.viewport.x * p.width, p.viewport.y * p.height, p.viewport.width * p.width,
            p.viewport.height * p.height};
    EXPECT_EQ(cam->pixelRect(), px);
    // The aspect comes from the camera's own rectangle, not the screen. Half the view's width is
    // the size times the aspect, hence 2 * aspect in the corners below.
    float aspect = px.width / px.height;
    EXPECT_FLOAT_EQ(cam->aspect(), aspect);

    // The camera's centre, its top-right and bottom-left corners at two depths.
    ExpectNear(cam->WorldToScreenPoint({1, 2, 0}), {px.center().x, px.center().y, 10});
    ExpectNear(cam->WorldToScreenPoint({1 + 2 * aspect, 4, 0}), {px.xMax(), px.yMax(), 10});
    // The third value is the distance in front of the camera: from z = -10 to z = 5 is 15. Being
    // orthographic, the view puts the corner at the same pixel whatever the depth.
    ExpectNear(cam->WorldToScreenPoint({1 - 2 * aspect, 0, 5}), {px.xMin(), px.yMin(), 15});
    ExpectNear(cam->WorldToViewportPoint({1 + 2 * aspect, 0, 0}), {1, 0, 10});
    ExpectNear(cam->ScreenToWorldPoint({px.xMin(), px.yMin(), 10}), {1 - 2 * aspect, 0, 0});
    // Three units in front of z = -10 is z = -7. Viewport points are fractions of the camera's
    // rectangle, so y = 1 is its top edge.
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 3}), {1, 4, -7});

    // A point off the centre by different amounts in x and y, so swapped or mirrored axes would
    // show.
    Vector3 screen{px.x + px.width / 4, px.y + px.height * 0.75f, 10};
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen)), screen);
    ExpectNear(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(screen)), screen);
    ExpectNear(cam->worldToScreenMatrix().MultiplyPoint({0.5f, 3, 1}), cam->WorldToScreenPoint({0.5f, 3, 1}));
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraConversionTest,
                         ::testing::Values(ScreenCase{200, 400, {0, 0, 1, 1}}, ScreenCase{1080, 1920, {0, 0, 1, 1}},
                                           ScreenCase{200, 400, {0.5f, 0, 0.5f, 0.5f}}));

TEST(CameraTest, RotatedCameraTurnsTheView) {
    TestHost host({.screen_width = 200, .screen_height = 400});
    Camera* cam = MakeCamera({0, 0, -10}, 2);
    cam->transform()->SetEulerAngles({0, 0, 90});
    // The camera's right is the world's up.
    ExpectNear(cam->WorldToScreenPoint({0, 0.5f, 0}), {150, 200, 10});
    // Four units fill 400 pixels, so half a unit is 50 pixels. The turn sends it right from the
    // centre at (100, 200) to 150.
    ExpectNear(cam->ScreenToWorldPoint({150, 200, 10}), {0, 0.5f, 0});
}

TEST(CameraTest, MainPrefersTheFlaggedCameraAndAllCamerasFollowDepth) {
    TestHost host;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({}, 5);
    Camera* b = MakeCamera({}, 5);
    Camera* c = MakeCamera({}, 5);
    // No camera is flagged yet, so the first one made serves as main.
    EXPECT_EQ(Camera::main(), a);
    b->SetMain(true);
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    // A disabled camera is passed over even though it is flagged.
    EXPECT_EQ(Camera::main(), a);
    b->SetEnabled(true);
    a->SetDepth(2);
    c->SetDepth(-1);
    // Lower depths come first: c at -1, b at its default, then a at 2, the reverse of the order in
    // which they were made.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c, b, a}));
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c, a}));
}

TEST(CameraTest, NonPositiveSizeIsRefused) {
    TestHost host;
    Camera* cam = MakeCamera({}, 3);
    cam->SetOrthographicSize(0);
    // The earlier size stays in force, and the log carries the rejected value.
    EXPECT_EQ(cam->orthographicSize(), 3);
    EXPECT_TRUE(host.LogContains("Camera : orthographic size 0 must be positive"));
}
