/*
 * Checks that an orthographic camera is sized and placed so that a game field, padded by margins
 * in world units, sits centred between toolbars given in canvas pixels. Most tests build a rig in
 * a fresh host, pass the field and offsets to the controller through Prepare and its chained
 * setters, then call Setup, which either moves the camera and runs the callback or logs a reason
 * and changes nothing. Expected values come from hand-worked cases or from projecting the field's
 * corners back to the screen. The last test calls the scale and unit conversions directly, without
 * a controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "contract/camera/base_camera_controller.h"
#include "core/ui/safe_area.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Kestrova::BaseCameraController;
using Kestrova::GameObjectCentralizer;
using Kestrova::ScreenMatchMode;

namespace {

// The shell's side of a fit: a camera with the controller, a scaled canvas, a safe-area container.
struct Rig {
    // These pointers are borrowed: the struct frees nothing, and the tests use them only while
    // their host is alive.
    Camera* camera = nullptr;
    BaseCameraController* controller = nullptr;
    CanvasScaler* scaler = nullptr;
    // Counts in a fit only after SetSafeAreaContainer; without that call the toolbars alone are
    // subtracted, whatever safe area the host reports.
    RectTransform* safeArea = nullptr;
};

// With the defaults the canvas scale is 1 on a 1080 x 1920 screen, so a toolbar of 200 canvas
// pixels is also 200 screen pixels there. A match of 0 scales by the width ratio, 1 by the height
// ratio.
Rig MakeRig(TestHost& host, Vector2 reference = {1080, 1920}, float match = 0) {
    Rig rig;
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    rig.camera = cameraObject->AddComponent<Camera>();
    rig.camera->SetMain(true);
    rig.controller = cameraObject->AddComponent<BaseCameraController>();
    // Filled before the first step, because a controller that starts with this slot empty logs an
    // error asking for it.
    rig.controller->_gameCamera = rig.camera;

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    canvasObject->AddComponent<Canvas>();
    rig.scaler = canvasObject->AddComponent<CanvasScaler>();
    rig.scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    rig.scaler->SetReferenceResolution(reference);
    rig.scaler->SetMatchWidthOrHeight(match);
    GameObject* safe = GameObject::CreateWith<RectTransform>("SafeArea", canvasObject->transform());
    rig.safeArea = static_cast<RectTransform*>(safe->transform());
    safe->AddComponent<Kestrova::Runtime::Utils::SafeAreaHelper>();
    // One frame lets the new components start before a test calls Prepare.
    host.Step();
    return rig;
}

// A safe area with anchors (0, 0.02) to (1, 0.97) of a 1080 x 1920 screen.
constexpr Rect kExampleSafeArea{0, 38.4f, 1080, 1824};

}  // namespace

// The safe area adds 57.6 px to the top toolbar and 38.4 px to the bottom one, so 1920 - 257.6 -
// 338.4 = 1324 px stay free. The 5 x 5 field is wider than 1080 / 1324 = 0.816, so the width
// decides: 5 / (1080 / 1920) / 2 = 4.4444. The 4 x 8 field is narrower, so the height decides: 8 /
// (1324 / 1920) / 2 = 5.8006. The camera's y is half of top units minus bottom units, as in
// (1.1926 - 1.5667) / 2 = -0.1870.
TEST(GameCameraFit, WorkedExamplesOfAPortraitPhone) {
    struct Case {
        const char* name;
        Vector2 field;
        float size, cameraY, topUnits, bottomUnits;
    };
    const Case cases[] = {
        {"square field fits the width", {5, 5}, 4.4444f, -0.1870f, 1.1926f, 1.5667f},
        {"tall field fits the height", {4, 8}, 5.8006f, -0.2441f, 1.5565f, 2.0447f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host({.screen_width = 1080, .screen_height = 1920, .safe_area = kExampleSafeArea});
        Rig rig = MakeRig(host);
        rig.controller->Prepare(rig.scaler, c.field, {0, 0})
            .SetTopMainOffsetInPixels(200)
            .SetBottomMainOffsetInPixels(300)
            .SetSafeAreaContainer(rig.safeArea);
        bool called = false;
        // The flag is read straight after Setup with no host step between, so the callback has to
        // run inside the call.
        rig.controller->Setup([&] { called = true; });

        EXPECT_TRUE(called);
        EXPECT_NEAR(rig.camera->orthographicSize(), c.size, 1e-3f);
        EXPECT_NEAR(rig.camera->transform()->position().y, c.cameraY, 1e-3f);
        EXPECT_NEAR(rig.camera->transform()->position().x, 0, 1e-5f);
        // A fit moves the camera in x and y only; the depth given by the rig has to survive
        // unchanged.
        EXPECT_FLOAT_EQ(rig.camera->transform()->position().z, -10);
        EXPECT_NEAR(rig.controller->TopMainOffsetHeightInUnits(), c.topUnits, 1e-3f);
        EXPECT_NEAR(rig.controller->BottomMainOffsetHeightInUnits(), c.bottomUnits, 1e-3f);
        EXPECT_NEAR(rig.controller->resultData().FreeSpaceForGameObject.x, 1080, 1e-2f);
        EXPECT_NEAR(rig.controller->resultData().FreeSpaceForGameObject.y, 1324, 1e-2f);
        EXPECT_TRUE(host.LogContains("BaseCameraController : sizeOfCentralizedObject"));
    }
}

// The host has the same safe area as the worked examples, but no container is handed over, so just
// 200 + 300 px are taken off. That gives a size of 5.4085 and, because the bottom toolbar is the
// larger, a camera 0.2817 below the field centre's y of 2.
TEST(GameCameraFit, TotalsWithoutSafeAreaContainerAndMarginsKeepTheirSide) {
    TestHost host({.screen_width = 1080, .screen_height = 1920, .safe_area = kExampleSafeArea});
    Rig rig = MakeRig(host);
    rig.controller->Prepare(rig.scaler, {4, 8}, {1, 2}).SetTopMainOffsetInPixels(200).SetBottomMainOffsetInPixels(300);
    rig.controller->Setup();
    // Height fit: size = 8 / (1 - 500 / 1920) / 2.
    const float size = 8.0f / (1 - 500.0f / 1920) / 2;
    EXPECT_NEAR(rig.camera->orthographicSize(), size, 1e-4f);
    EXPECT_NEAR(rig.controller->TopMainOffsetHeightInUnits(), size * 200 / 1920 * 2, 1e-4f);
    const float yWithoutMargin = rig.camera->transform()->position().y;
    EXPECT_NEAR(yWithoutMargin, 2 + (size * 200 / 1920 * 2 - size * 300 / 1920 * 2) / 2, 1e-4f);
    EXPECT_NEAR(rig.camera->transform()->position().x, 1, 1e-5f);

    // A bottom margin of one unit adds to the padded height and lowers the camera by a further half.
    rig.controller->SetBottomAdditionalOffsetUnits(1);
    // There is no second Prepare: the field and both toolbars carry over from the first fit, and
    // only the margin is new. The padded height becomes 8 + 1 = 9, so the size grows to 6.0845.
    rig.controller->Setup();
    const float sized = 9.0f / (1 - 500.0f / 1920) / 2;
    EXPECT_NEAR(rig.camera->orthographicSize(), sized, 1e-4f);
    EXPECT_NEAR(rig.camera->transform()->position().y,
                2 + (sized * 200 / 1920 * 2 - sized * 300 / 1920 * 2) / 2 - 0.5f, 1e-4f);
}

TEST(GameCameraFit, PaddedAspectEqualToFreeAspectFitsTheHeight) {
    // Free space 1080 x 1440 on a 1080 x 1920 canvas; a 3 x 4 field has the same aspect.
    TestHost host({.screen_width = 1080, .screen_height = 1920});
    Rig rig = MakeRig(host);
    rig.controller->Prepare(rig.scaler, {3, 4}, {0, 0}).SetTopMainOffsetInPixels(240).SetBottomMainOffsetInPixels(240);
    rig.controller->Setup();
    // At equal aspects both rules meet: the height gives 4 / 0.75 / 2 = 2.6667 and the width gives
    // 3 / 0.5625 / 2 = 2.6667.
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 4.0f / (1 - 0.125f - 0.125f) * 0.5f);
}

// On every screen and scale rule, the padded field lands inside the free part of the screen,
// centred in it, and touches it on one axis.
TEST(GameCameraFit, FieldFillsTheFreeAreaOnEveryScreen) {
    struct Screen {
        const char* name;
        TestHostOptions options;
    };
    const Screen screens[] = {
        {"portrait phone", {.screen_width = 1080, .screen_height = 1920, .dpi = 440}},
        {"landscape phone", {.screen_width = 1920, .screen_height = 1080, .dpi = 440}},
        {"portrait tablet", {.screen_width = 1536, .screen_height = 2048, .dpi = 264}},
        {"landscape tablet", {.screen_width = 2048, .screen_height = 1536, .dpi = 264}},
        {"notched phone", {.screen_width = 1170, .screen_height = 2532, .dpi = 460, .safe_area = {0, 102, 1170, 2289}}},
        {"landscape notched phone",
         {.screen_width = 2532, .screen_height = 1170, .dpi = 460, .safe_area = {141, 63, 2250, 1107}}},
    };
    struct Mode {
        const char* name;
        ScreenMatchMode mode;
        float match;
    };
    const Mode modes[] = {
        {"match width", ScreenMatchMode::MatchWidthOrHeight, 0},
        {"match height", ScreenMatchMode::MatchWidthOrHeight, 1},
        {"expand", ScreenMatchMode::Expand, 0},
        {"shrink", ScreenMatchMode::Shrink, 0},
    };
    struct Field {
        Vector2 size, centre;
        float bottomMargin;
    };
    const Field fields[] = {{{5, 5}, {0, 0}, 1}, {{4, 8}, {2, -1}, 0}, {{9, 3}, {-3, 4}, 0.5f}};
    const Vector2 reference{1080, 1920};
    // These offsets are close to the limit for the table. On the 2532 x 1170 screen scaled by
    // width, the factor is 2.3444, so top and bottom take 460 * 2.3444 = 1078.4 px of a safe
    // height of 1107 and leave about 28.6 px. Slightly larger values would leave no free space
    // there, and Setup would refuse the fit.
    const float top = 200, bottom = 260, left = 40, right = 70;

    for (const Screen& s : screens) {
        for (const Mode& m : modes) {
            for (const Field& f : fields) {
                SCOPED_TRACE(std::string(s.name) + ", " + m.name + ", field " + std::to_string(f.size.x) + "x" +
                             std::to_string(f.size.y));
                // Each combination gets its own host and rig, so no camera position or offset
                // leaks from one case into the next.
                TestHost host(s.options);
                Rig rig = MakeRig(host, reference, m.match);
                // Match mode is set on the controller, not on the canvas scaler, so the expected
                // scale below follows the mode given here.
                rig.controller->SetScreenMatchMode(m.mode);
                rig.controller->Prepare(rig.scaler, f.size, f.centre)
                    .SetTopMainOffsetInPixels(top)
                    .SetBottomMainOffsetInPixels(bottom)
                    .SetLeftMainOffsetInPixels(left)
                    .SetRightMainOffsetInPixels(right)
                    .SetSafeAreaContainer(rig.safeArea)
                    .SetBottomAdditionalOffsetUnits(f.bottomMargin);
                rig.controller->Setup();

                const float w = static_cast<float>(s.options.screen_width);
                const float h = static_cast<float>(s.options.screen_height);
                // The expected scale is worked out here from the screen size instead of being
                // asked from the code under test. On a 1920 x 1080 screen the ratios are 1.7778
                // and 0.5625, so Expand takes 0.5625 and Shrink 1.7778.
                float scale = 0;
                switch (m.mode) {
                    case ScreenMatchMode::MatchWidthOrHeight:
                        // The match rule blends the logarithms of the two ratios; at 0 or 1 the
                        // blend is one ratio alone, which is all that this table uses.
                        scale = std::pow(2.0f, std::log2(m.match == 0 ? w / reference.x : h / reference.y));
                        break;
                    case ScreenMatchMode::Expand: scale = std::min(w / reference.x, h / reference.y); break;
                    case ScreenMatchMode::Shrink: scale = std::max(w / reference.x, h / reference.y); break;
                }
                // A case that lists no safe area falls back to the whole screen.
                Rect safe = s.options.safe_area.width > 0 ? s.options.safe_area : Rect{0, 0, w, h};
                // Toolbars are in canvas pixels and start at the safe area's edges, so they are
                // scaled to screen pixels before being subtracted.
                const Rect free = Rect::MinMax(safe.xMin() + left * scale, safe.yMin() + bottom * scale,
                                               safe.xMax() - right * scale, safe.yMax() - top * scale);

                // The bottom margin belongs to the padded field, so it lowers this corner only; a
                // 5 x 5 field with a margin of 1 is checked as 5 x 6.
                const Vector3 lo = rig.camera->WorldToScreenPoint(
                    {f.centre.x - f.size.x / 2, f.centre.y - f.size.y / 2 - f.bottomMargin, 0});
                const Vector3 hi = rig.camera->WorldToScreenPoint({f.centre.x + f.size.x / 2, f.centre.y + f.size.y / 2, 0});
                // Half a screen pixel absorbs float rounding in the projection.
                const float tol = 0.5f;
                EXPECT_GE(lo.x, free.xMin() - tol);
                EXPECT_GE(lo.y, free.yMin() - tol);
                EXPECT_LE(hi.x, free.xMax() + tol);
                EXPECT_LE(hi.y, free.yMax() + tol);
                EXPECT_NEAR((lo.x + hi.x) / 2, free.center().x, tol);
                EXPECT_NEAR((lo.y + hi.y) / 2, free.center().y, tol);
                // Size is the largest scale that still fits, so the field must fill one axis
                // exactly; without this check a field drawn too small but centred would pass.
                const bool touchesWidth = std::abs((hi.x - lo.x) - free.width) < tol;
                const bool touchesHeight = std::abs((hi.y - lo.y) - free.height) < tol;
                EXPECT_TRUE(touchesWidth || touchesHeight);
                // The reported bottom toolbar in units matches the pixels below the free area.
                EXPECT_NEAR(rig.controller->BottomMainOffsetHeightInUnits() / (2 * rig.camera->orthographicSize()) * h,
                            free.yMin(), tol);
            }
        }
    }
}

// Each row must be refused before the camera is written, with its own message followed by the
// general one, and without the callback.
TEST(GameCameraFit, DegenerateInputsLeaveTheCameraAsItWas) {
    // NaN compares false with everything, so a plain "not above zero" style of test has to be
    // written with care to catch it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector2 field;
        float top, bottom, topMargin;
        ScreenMatchMode mode;
        const char* error;
    };
    // With a scale of 1, 1000 + 920 takes exactly the 1920 px of the screen and 1200 + 1000 goes
    // beyond it, so both the zero and the negative free height are covered. The last row passes
    // the field size check and fails later, as 5 - 10 = -5.
    const Case cases[] = {
        {"toolbars take the whole height", {5, 5}, 1000, 920, 0, ScreenMatchMode::MatchWidthOrHeight, "no free space"},
        {"toolbars overlap", {5, 5}, 1200, 1000, 0, ScreenMatchMode::MatchWidthOrHeight, "no free space"},
        {"field of zero width", {0, 5}, 200, 300, 0, ScreenMatchMode::MatchWidthOrHeight, "field size"},
        {"field of negative height", {5, -2}, 200, 300, 0, ScreenMatchMode::MatchWidthOrHeight, "field size"},
        {"field size not a number", {nan, 5}, 200, 300, 0, ScreenMatchMode::MatchWidthOrHeight, "field size"},
        {"unknown match mode", {5, 5}, 200, 300, 0, static_cast<ScreenMatchMode>(7), "Unknown screen match mode 7"},
        {"margin makes the padded field negative", {5, 5}, 200, 300, -10, ScreenMatchMode::MatchWidthOrHeight,
         "not finite and positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host({.screen_width = 1080, .screen_height = 1920});
        Rig rig = MakeRig(host);
        // The position and size differ from what a fit around (0, 0) would give, so an untouched
        // camera can be told from a refitted one.
        rig.camera->transform()->SetPosition({3, 4, -10});
        rig.camera->SetOrthographicSize(6);
        rig.controller->SetScreenMatchMode(c.mode);
        rig.controller->Prepare(rig.scaler, c.field, {0, 0})
            .SetTopMainOffsetInPixels(c.top)
            .SetBottomMainOffsetInPixels(c.bottom)
            .SetTopAdditionalOffsetUnits(c.topMargin);
        bool called = false;
        rig.controller->Setup([&] { called = true; });

        EXPECT_FALSE(called);
        EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 6);
        EXPECT_EQ(rig.camera->transform()->position(), (Vector3{3, 4, -10}));
        EXPECT_TRUE(host.LogContains(c.error));
        EXPECT_TRUE(host.LogContains("BaseCameraController : Camera left as it was"));
    }
}

TEST(GameCameraFit, FailedFitKeepsTheLastGoodOffsets) {
    TestHost host({.screen_width = 1080, .screen_height = 1920});
    Rig rig = MakeRig(host);
    rig.controller->Prepare(rig.scaler, {5, 5}, {0, 0}).SetBottomMainOffsetInPixels(300);
    rig.controller->Setup();
    const float bottomUnits = rig.controller->BottomMainOffsetHeightInUnits();
    // With a zero here the comparison at the end could hold even if the offsets had been cleared.
    // The first fit gives 8.8889 * 300 / 1920 = 1.3889 units.
    ASSERT_GT(bottomUnits, 0);
    // The zero field makes the second fit fail, so the offsets in units must still describe the
    // camera as it stands.
    rig.controller->Prepare(rig.scaler, {0, 0}, {0, 0});
    rig.controller->Setup();
    EXPECT_FLOAT_EQ(rig.controller->BottomMainOffsetHeightInUnits(), bottomUnits);
}

TEST(GameCameraFit, SetupNeedsPrepareAndStartNeedsACamera) {
    TestHost host;
    Rig rig = MakeRig(host);
    rig.camera->SetOrthographicSize(7);
    bool called = false;
    rig.controller->Setup([&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 7);
    // The search text must match the logged message byte for byte, and its first letter after the
    // prefix is a Cyrillic one, so retyping it in Latin would break the match.
    EXPECT_TRUE(host.LogContains(
        "BaseCameraController : Сamera controller not prepared! Use Prepare method before Setup!"));

    // This controller never gets a camera; the complaint appears once a host step has let it
    // start.
    GameObject::Create("Bare")->AddComponent<BaseCameraController>();
    host.Step();
    EXPECT_TRUE(host.LogContains("Set _gameCamera in inspector!"));
}

TEST(GameCameraFit, ScaleFactorAndConversions) {
    TestHost host({.screen_width = 2160, .screen_height = 1920});
    GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
    go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    // Width ratio 2, height ratio 1.
    scaler->SetMatchWidthOrHeight(0.5f);
    // Halfway between the two ratios in logarithms: 2^(0.5 * 1 + 0.5 * 0) = 1.4142, not their
    // plain average of 1.5.
    EXPECT_NEAR(GameObjectCentralizer::GetScaleFactor(scaler), std::sqrt(2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(GameObjectCentralizer::GetScaleFactor(scaler, ScreenMatchMode::Expand), 1);
    EXPECT_FLOAT_EQ(GameObjectCentralizer::GetScaleFactor(scaler, ScreenMatchMode::Shrink), 2);
    // An unknown mode yields 0, which a caller must not divide by.
    EXPECT_FLOAT_EQ(GameObjectCentralizer::GetScaleFactor(scaler, static_cast<ScreenMatchMode>(3)), 0);
    // Canvas size is the screen divided by the scale: 2160 / 2 by 1920 / 2.
    EXPECT_EQ(GameObjectCentralizer::GetCanvasSizeInPixels(scaler, ScreenMatchMode::Shrink), (Vector2{1080, 960}));

    // A camera of size 5 shows 10 units over the 960 px canvas height, so 96 canvas px make one
    // unit, and the way back returns 96.
    const float units = GameObjectCentralizer::ConvertPixelsToUnits(scaler, 5, 96, ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(units, 1);
    EXPECT_FLOAT_EQ(GameObjectCentralizer::ConvertUnitsToPixels(scaler, 5, units, ScreenMatchMode::Shrink), 96);
}
