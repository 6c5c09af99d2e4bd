/*
 * Checks how screen size, density and safe area become layout decisions: device class, anchors,
 * padding, canvas scaling, camera size and world-space rectangles. Most tests are tables whose
 * rows get their own host with the screen set up front, after which components are built and a
 * frame is stepped where they need one. The measured diagonal is shared static state that outlives
 * a host, so it has to be reset whenever the screen changes; the last tests but one show a
 * notifier doing so at run time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ui/resolution.h"
#include "core/ui/safe_area.h"
#include "core/utils/screen_helper.h"
#include "core/utils/transform_helper.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace Kestrova::Runtime::Utils;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Kestrova::ResolutionMonitor;
using Kestrova::Runtime::Managers::Misc::ScreenResolutionChangeNotifier;
using Kestrova::Runtime::UI::SafeAreaOffsetController;

namespace {

// The cached diagonal is static, so it is dropped before and after each test; otherwise a test
// would inherit the screen of the one that ran before it.
class ScreenMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { ScreenHelper::ResetScreenDiagonal(); }
    void TearDown() override { ScreenHelper::ResetScreenDiagonal(); }
};

// The camera sits at z -10, so a depth of 10 lies on the plane z = 0. The orthographic size is
// half the visible height: size 4 shows 8 units, which on a 1024 px screen is 128 px per unit.
GameObject* MakeCamera(float size) {
    GameObject* go = GameObject::Create("Main Camera");
    go->transform()->SetPosition({0, 0, -10});
    auto* camera = go->AddComponent<Camera>();
    camera->SetMain(true);
    camera->SetOrthographicSize(size);
    return go;
}

}  // namespace

// The diagonal in inches is the pixel diagonal over the dpi: 1536 by 2048 gives 2560 px, and 2560
// / 264 = 9.697. Size alone does not make a tablet: 16.77 inches at exactly 2 to 1 is refused, so
// the long side must be less than twice the short one. The foldable is recognised only by its
// exact width, height and dpi, so one dpi less or a turned screen does not match.
TEST_F(ScreenMetricsTest, DiagonalTabletAndFoldableByScreen) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        float diagonal;
        bool tablet, fold;
    };
    const Case cases[] = {
        {"phone", 1080, 1920, 420, 5.2450f, false, false},
        {"tablet", 1536, 2048, 264, 9.6970f, true, false},
        {"tablet held sideways", 2048, 1536, 264, 9.6970f, true, false},
        {"notched phone", 1170, 2532, 460, 6.0636f, false, false},
        {"sides of exactly 2 to 1", 1200, 2400, 160, 16.7705f, false, false},
        {"small square screen", 800, 800, 200, 5.6569f, false, false},
        {"the foldable", 1536, 2152, 362, 7.3037f, true, true},
        {"near the foldable's dpi", 1536, 2152, 361, 7.3239f, true, false},
        {"the foldable's size turned", 2152, 1536, 362, 7.3037f, true, false},
        {"no dpi", 1536, 2048, 0, 6, false, false},
        {"negative dpi", 1536, 2048, -264, 6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host({.screen_width = c.width, .screen_height = c.height, .dpi = c.dpi});
        // Without this the second row would still get the diagonal of the first.
        ScreenHelper::ResetScreenDiagonal();
        EXPECT_EQ(ScreenHelper::DeviceIsTablet(), c.tablet);
        EXPECT_NEAR(ScreenHelper::DeviceDiagonalSizeInInches(), c.diagonal, 1e-3f);
        EXPECT_EQ(ScreenHelper::ScreenIsGalaxyFold(), c.fold);
        EXPECT_TRUE(
            host.LogContains("-- Screen parameters:\n- screenWidth = " + std::to_string(c.width) +
                             "\n- screenHeight = " + std::to_string(c.height)));
        // Zero and negative dpi both take the fallback of 6 inches, which keeps the device below
        // the tablet size and avoids a division by zero.
        EXPECT_EQ(host.LogContains("DPI is inavalid. Will set diagonal parameter to 6 inches "
                                   "(smaller than Tablet threshold)"),
                  !(c.dpi > 0));
        EXPECT_EQ(host.LogCount("-- Screen parameters:"), 1u);  // computed once, then cached
    }
}

TEST_F(ScreenMetricsTest, DiagonalIsKeptUntilReset) {
    TestHost host({.screen_width = 1080, .screen_height = 1920, .dpi = 420});
    EXPECT_NEAR(ScreenHelper::DeviceDiagonalSizeInInches(), 5.245f, 1e-3f);
    Screen::Set(1536, 2048, 264);
    // The screen has changed but the old figure is still returned, so code that resizes the screen
    // must reset the diagonal itself.
    EXPECT_NEAR(ScreenHelper::DeviceDiagonalSizeInInches(), 5.245f, 1e-3f);
    ScreenHelper::ResetScreenDiagonal();
    EXPECT_NEAR(ScreenHelper::DeviceDiagonalSizeInInches(), 9.697f, 1e-3f);
}

TEST_F(ScreenMetricsTest, ScreenThirdsOfWorldPoints) {
    TestHost host({.screen_width = 1024, .screen_height = 1024});
    auto* camera = MakeCamera(4)->GetComponent<Camera>();
    using Area = ScreenHelper::ScreenArea;
    struct Case {
        float x, y;
        Area area;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The edges at one third and two thirds belong to the middle. A point outside the view still
    // gets the nearest area, as 1.5 in y counts as top, and NaN, for which every comparison is
    // false, ends up in the middle.
    const Case cases[] = {
        {0.5f, 0.9f, Area::MiddleTop},     {0.2f, 0.2f, Area::BottomLeft},
        {0.5f, 0.1f, Area::MiddleBottom},  {0.9f, 0.1f, Area::BottomRight},
        {0.1f, 0.5f, Area::MiddleLeft},    {0.5f, 0.5f, Area::Middle},
        {0.7f, 0.5f, Area::MiddleRight},   {0.1f, 0.9f, Area::TopLeft},
        {0.9f, 0.9f, Area::TopRight},      {0.375f, 0.625f, Area::Middle},
        {0.25f, 1.5f, Area::TopLeft},      {nan, nan, Area::Middle},
        {0.33333334f, 0.5f, Area::Middle}, {0.6666667f, 0.6666667f, Area::Middle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        // Viewport fractions are turned into a world point first, because the helper takes world
        // points and has to convert them back with the same camera.
        Vector3 world = camera->ViewportToWorldPoint({c.x, c.y, 10});
        EXPECT_EQ(ScreenHelper::GetScreenAreaForPoint(world, camera), c.area);
    }
    EXPECT_EQ(ScreenHelper::GetScreenAreaForPoint({}, nullptr), Area::Invalid);
}

// Safe-area anchors, layout padding and the top offset for a phone, a notched phone, a tablet
// and a notched phone held sideways.
TEST_F(ScreenMetricsTest, SafeAreaConversions) {
    struct Case {
        const char* name;
        int width, height;
        Rect safe;
        // A side that is switched off keeps its anchor at the screen edge and its padding at the
        // editor value.
        bool left, top, right, bottom;  // applied sides
        Vector2 anchorMin, anchorMax;
        RectOffset padding;  // from an editor-set 5 on every side
        float topOffset;     // on a full-screen canvas rect half the screen's height
    };
    // For the notched phone the safe area runs from y 80 to 1840 of 1920, so the anchors are 80 /
    // 1920 = 0.041667 and 1840 / 1920 = 0.958333. Padding is listed left, right, top, bottom; an
    // inset replaces the 5, while a side with no inset keeps it. Fractions are cut off: 132.6
    // becomes 132. The offset scales the top inset by canvas height over screen height, here 80 *
    // 960 / 1920 = 40.
    const Case cases[] = {
        {"phone", 1080, 1920, {}, true, true, true, true, {0, 0}, {1, 1}, {5, 5, 5, 5}, 0},
        {"notched phone",
         1080,
         1920,
         {0, 80, 1080, 1760},
         true,
         true,
         true,
         true,
         {0, 0.041667f},
         {1, 0.958333f},
         {5, 5, 80, 80},
         40},
        {"tablet",
         1536,
         2048,
         {0, 40, 1536, 1968},
         true,
         true,
         true,
         true,
         {0, 0.019531f},
         {1, 0.980469f},
         {5, 5, 40, 40},
         20},
        {"sideways with fractional insets",
         2340,
         1080,
         {132.6f, 63, 2074.8f, 1017},
         true,
         true,
         true,
         true,
         {0.056667f, 0.058333f},
         {0.943333f, 1},
         {132, 132, 5, 63},
         0},
        {"some sides off",
         1080,
         1920,
         {30, 80, 1020, 1760},
         false,
         true,
         true,
         false,
         {0, 0},
         {0.972222f, 0.958333f},
         {5, 30, 80, 5},
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host({.screen_width = c.width, .screen_height = c.height, .safe_area = c.safe});

        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        auto* full = static_cast<RectTransform*>(canvas->transform());
        // Half the screen height makes the canvas scale 0.5, so an offset left in screen pixels
        // would be twice the expected one.
        full->SetSizeDelta({0, static_cast<float>(c.height) / 2});

        GameObject* panel = GameObject::CreateWith<RectTransform>("Panel", full);
        auto* helper = panel->AddComponent<SafeAreaHelper>();
        auto* layout = panel->AddComponent<LayoutSafeArea>();
        auto* horizontal = panel->AddComponent<HorizontalLayoutGroup>();
        horizontal->SetPadding({5, 5, 5, 5});
        GameObject* column = GameObject::CreateWith<RectTransform>("Column", full);
        // The column repeats the setup with a vertical group, to show that the component serves
        // both kinds of layout group.
        auto* columnSafeArea = column->AddComponent<LayoutSafeArea>();
        auto* vertical = column->AddComponent<VerticalLayoutGroup>();
        vertical->SetPadding({5, 5, 5, 5});
        // The switches are assigned after the components were added and the expected values still
        // follow them, so the safe area must not be applied before the frame stepped below.
        helper->_applyLeftSafeArea = layout->_applyLeftSafeArea =
            columnSafeArea->_applyLeftSafeArea = c.left;
        helper->_applyTopSafeArea = layout->_applyTopSafeArea = columnSafeArea->_applyTopSafeArea =
            c.top;
        helper->_applyRightSafeArea = layout->_applyRightSafeArea =
            columnSafeArea->_applyRightSafeArea = c.right;
        helper->_applyBottomSafeArea = layout->_applyBottomSafeArea =
            columnSafeArea->_applyBottomSafeArea = c.bottom;

        GameObject* bar = GameObject::CreateWith<RectTransform>("Bar", full);
        auto* barRect = static_cast<RectTransform*>(bar->transform());
        // Starts away from zero so that the offset is seen to be subtracted from the existing
        // position: 100 - 40 = 60 for the notched phone.
        barRect->SetAnchoredPosition({0, 100});
        auto* offset = bar->AddComponent<SafeAreaOffsetController>();
        offset->_fullscreenCanvasRectTransform = full;
        host.Step();

        auto* panelRect = static_cast<RectTransform*>(panel->transform());
        EXPECT_NEAR(panelRect->anchorMin().x, c.anchorMin.x, 1e-5f);
        EXPECT_NEAR(panelRect->anchorMin().y, c.anchorMin.y, 1e-5f);
        EXPECT_NEAR(panelRect->anchorMax().x, c.anchorMax.x, 1e-5f);
        EXPECT_NEAR(panelRect->anchorMax().y, c.anchorMax.y, 1e-5f);
        EXPECT_EQ(horizontal->padding(), c.padding);
        EXPECT_EQ(vertical->padding(), c.padding);
        EXPECT_FLOAT_EQ(barRect->anchoredPosition().y, 100 - c.topOffset);

        // Applied once per lifetime.
        offset->AdjustSafeAreaOffset();
        EXPECT_FLOAT_EQ(barRect->anchoredPosition().y, 100 - c.topOffset);
    }
}

TEST_F(ScreenMetricsTest, MisplacedSafeAreaComponentsLogAndLeaveThingsAlone) {
    TestHost host({.safe_area = {0, 80, 1080, 1760}});
    // Has a plain transform, so both components must report the object by name instead of using a
    // rect transform that is not there.
    GameObject* plain = GameObject::Create("Plain");
    plain->AddComponent<SafeAreaHelper>();
    plain->AddComponent<SafeAreaOffsetController>();
    host.Step();
    EXPECT_TRUE(host.LogContains("SafeAreaHelper : 'Plain' has no rect transform"));
    EXPECT_TRUE(host.LogContains("SafeAreaOffsetController : 'Plain' needs a rect transform"));
}

TEST_F(ScreenMetricsTest, TabletsSwitchTheCanvasScalerMatch) {
    struct Case {
        int width, height;
        float dpi;
        float match;
    };
    // The first screen measures 9.7 inches and takes the tablet value; the second measures 5.2 and
    // keeps the 0.2 set on the scaler.
    for (const Case& c : {Case{1536, 2048, 264, 0.75f}, Case{1080, 1920, 420, 0.2f}}) {
        SCOPED_TRACE(c.width);
        TestHost host({.screen_width = c.width, .screen_height = c.height, .dpi = c.dpi});
        ScreenHelper::ResetScreenDiagonal();
        // The tablet value is assigned after the component is added, so building is deferred to
        // have it in place when the scaler is adjusted. No frame is stepped afterwards.
        BuildDeferred([] {
            GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
            go->AddComponent<Canvas>();
            go->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.2f);
            go->AddComponent<InterfaceScaler>()->canvasScalerMatchForTablets = 0.75f;
        });
        EXPECT_FLOAT_EQ(
            GameObject::Find("Canvas")->GetComponent<CanvasScaler>()->matchWidthOrHeight(),
            c.match);
    }
}

TEST_F(ScreenMetricsTest, OrthographicSizeFromATargetResolution) {
    struct Case {
        const char* name;
        int width, height;
        bool fitToWidth;
        int targetWidth;
        float size;
    };
    // Fitting to the width derives a whole target height from the screen's shape: 480 * 1920 /
    // 1080 = 853.33 becomes 853, and 853 / 200 = 4.265. In the last row 480 * 1740 / 1280 is
    // exactly 652.5, which goes to the even 652 and gives 3.26; rounding up would give 3.265.
    const Case cases[] = {
        {"defaults", 1080, 1920, false, 480, 1.6f},
        {"fit to width", 1080, 1920, true, 480, 4.265f},
        {"a half rounds to even", 1280, 1740, true, 480, 3.26f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host({.screen_width = c.width, .screen_height = c.height});
        // Size 5 matches none of the expected results, so a camera left untouched fails in each
        // row.
        GameObject* go = MakeCamera(5);
        auto* monitor = go->AddComponent<ResolutionMonitor>();
        monitor->fitToWidth = c.fitToWidth;
        monitor->targetWidth = c.targetWidth;
        host.Step();
        EXPECT_FLOAT_EQ(go->GetComponent<Camera>()->orthographicSize(), c.size);
    }
}

TEST_F(ScreenMetricsTest, SizeChangesAreAnnouncedAtTheNextCheck) {
    TestHost host({.screen_width = 1080, .screen_height = 1920, .dpi = 420});
    GameObject::Create("Notifier")->AddComponent<ScreenResolutionChangeNotifier>();
    int announced = 0;
    int token = ScreenResolutionChangeNotifier::ResolutionDidChange.Add([&] { ++announced; });
    // Fills the cache with the first screen, so the later reading shows that the notifier also
    // dropped the old diagonal.
    EXPECT_NEAR(ScreenHelper::DeviceDiagonalSizeInInches(), 5.245f, 1e-3f);

    host.StepSeconds(1.5f);
    EXPECT_EQ(announced, 0);
    Screen::Set(1536, 2048, 264);
    // The times fit checks about a second apart: the change made at 1.5 s is still unseen at 1.8 s
    // and has been announced by 2.8 s.
    host.StepSeconds(0.3f);
    EXPECT_EQ(announced, 0);  // not yet checked
    host.StepSeconds(1.0f);
    EXPECT_EQ(announced, 1);
    EXPECT_NEAR(ScreenHelper::DeviceDiagonalSizeInInches(), 9.697f, 1e-3f);
    // Several more checks pass without a second announcement, so the new size has become the one
    // compared against.
    host.StepSeconds(2.5f);
    EXPECT_EQ(announced, 1);
    // The event is static and the handler refers to a local counter, so it has to be removed
    // before the test returns.
    ScreenResolutionChangeNotifier::ResolutionDidChange.Remove(token);
}

// A 1024 px square screen, 128 px per world unit; the overlay canvas's world is screen pixels.
TEST_F(ScreenMetricsTest, RectanglesMeasuredInTheWorld) {
    TestHost host({.screen_width = 1024, .screen_height = 1024});
    Camera* main = MakeCamera(4)->GetComponent<Camera>();
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* item = GameObject::CreateWith<RectTransform>("Item", canvas->transform());
    auto* rt = static_cast<RectTransform*>(item->transform());
    rt->SetSizeDelta({256, 128});
    // The item is placed from the canvas centre at 512, 512, so its own centre is at 640, 448 px.
    // In the world that is 128 / 128 = 1 and -64 / 128 = -0.5, and 256 by 128 px become 2 by 1
    // units.
    rt->SetAnchoredPosition({128, -64});
    host.Step();

    Vector3 center = TransformHelper::CenterPositionInWorld(nullptr, rt, main);
    EXPECT_NEAR(center.x, 1, 1e-4f);
    EXPECT_NEAR(center.y, -0.5f, 1e-4f);
    EXPECT_EQ(center.z, 0);
    Vector2 size = TransformHelper::GetSizeInWorld(nullptr, rt, main);
    EXPECT_NEAR(size.x, 2, 1e-4f);
    EXPECT_NEAR(size.y, 1, 1e-4f);
    Bounds bounds = TransformHelper::GetBoundsInWorld(nullptr, rt, main);
    // The left edge is 1 - 2 / 2 = 0 and the top edge is -0.5 + 1 / 2 = 0, so both edges meet the
    // world origin.
    EXPECT_NEAR(bounds.min.x, 0, 1e-4f);
    EXPECT_NEAR(bounds.max.y, 0, 1e-4f);
    // GetWorldRect uses no camera, so the result stays in pixels: the lower left corner is 640 -
    // 128 = 512 and 448 - 64 = 384.
    EXPECT_EQ(TransformHelper::GetWorldRect(rt), (Rect{512, 384, 256, 128}));

    // Without a camera the size cannot be converted, so the result is zero and the reason is
    // logged.
    EXPECT_EQ(TransformHelper::GetSizeInWorld(nullptr, rt, nullptr), Vector2{});
    EXPECT_TRUE(host.LogContains(
        "TransformHelper : GetSizeInWorld needs a rect transform and a main camera"));
}
