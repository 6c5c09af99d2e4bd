/*
 * Checks how anchors, pivot, offsets and canvas scale combine into a rectangle's final place. Most
 * expectations are in screen pixels with the origin at the bottom left and y growing upwards,
 * while the inputs are canvas units. The tests create their own host first, because screen size is
 * one of the inputs, and then build the canvas and its children. Values set directly on a rect are
 * in places read back without a frame, whereas screen changes are followed by one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;

namespace {

struct ScalerCase {
    int width, height;
    // Weight between the two ratios: 0 takes the width ratio alone, 1 the height ratio alone.
    float match;
    float scale;  // expected canvas units to pixels
};

// Reference 1080x1920. On the tablet the width ratio is 1536/1080, the height ratio 2048/1920,
// and the half-way blend is their geometric mean.
const ScalerCase kScalerCases[] = {
    {1080, 1920, 0.0f, 1.0f},       {1080, 1920, 0.5f, 1.0f},
    {1080, 1920, 1.0f, 1.0f},       {1536, 2048, 0.0f, 1536.0f / 1080.0f},
    {1536, 2048, 0.5f, 1.2316806f}, {1536, 2048, 1.0f, 2048.0f / 1920.0f},
};

// Compares the edges of r with the corners (x0, y0) and (x1, y1), allowing 0.02 for rounding in
// the scale. `what` names the case, since failures are reported from inside this helper.
void ExpectRect(const Rect& r, float x0, float y0, float x1, float y1, const std::string& what) {
    EXPECT_NEAR(r.xMin(), x0, 0.02f) << what;
    EXPECT_NEAR(r.yMin(), y0, 0.02f) << what;
    EXPECT_NEAR(r.xMax(), x1, 0.02f) << what;
    EXPECT_NEAR(r.yMax(), y1, 0.02f) << what;
}

}  // namespace

TEST(RectTransformLayout, AnchorsUnderScalerAtTwoScreenSizes) {
    for (const ScalerCase& c : kScalerCases) {
        TestHostOptions o;
        o.screen_width = c.width;
        o.screen_height = c.height;
        TestHost host(o);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                           std::to_string(c.match);

        Canvas* canvas = MakeCanvas();
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetMatchWidthOrHeight(c.match);
        Transform* root = canvas->transform();
        // A top bar stretched across with 20-unit margins, a centred square, a bottom-right badge.
        RectTransform* bar = MakeRect("bar", root, {-40, 200}, {0, -20}, {0, 1}, {1, 1}, {0.5f, 1});
        RectTransform* square = MakeRect("square", root, {100, 100});
        RectTransform* badge = MakeRect("badge", root, {50, 50}, {-10, 10}, {1, 0}, {1, 0}, {1, 0});
        // Covers the left half of the bar through its anchors alone, with no size of its own. The
        // bar is centred on the screen, so the right edge lands on w / 2 at any scale.
        RectTransform* inner = MakeRect("inner", bar, {0, 0}, {}, {0, 0}, {0.5f, 1});
        host.Step();

        // Unit lengths are multiplied by s, while anchor points stay fractions of the pixel size.
        // The bar's top is 20 units below the screen's top and its bottom 200 lower, hence h - 20
        // * s and h - 220 * s. At scale 1 it spans x 20 to 1060 and y 1700 to 1900.
        float s = c.scale, w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f) << what;
        Rect cr = canvas->rectTransform()->rect();
        EXPECT_NEAR(cr.width, w / s, 0.01f) << what;
        EXPECT_NEAR(cr.height, h / s, 0.01f) << what;
        ExpectRect(ScreenRect(canvas->rectTransform()), 0, 0, w, h, what + " canvas");
        ExpectRect(ScreenRect(bar), 20 * s, h - 220 * s, w - 20 * s, h - 20 * s, what + " bar");
        ExpectRect(ScreenRect(square), w / 2 - 50 * s, h / 2 - 50 * s, w / 2 + 50 * s,
                   h / 2 + 50 * s, what + " square");
        ExpectRect(ScreenRect(badge), w - 60 * s, 10 * s, w - 10 * s, 60 * s, what + " badge");
        ExpectRect(ScreenRect(inner), 20 * s, h - 220 * s, w / 2, h - 20 * s, what + " inner");
    }
}

TEST(RectTransformLayout, FollowsAScreenResize) {
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* full = MakeRect("full", canvas->transform(), {0, 0}, {}, {0, 0}, {1, 1});
    host.Step();
    ExpectRect(ScreenRect(full), 0, 0, 1080, 1920, "before");
    Screen::Set(1536, 2048, 264);
    host.Step();
    ExpectRect(ScreenRect(full), 0, 0, 1536, 2048, "after");
}

TEST(RectTransformLayout, OffsetsAndEdgeInsetsAgreeWithAnchoredPositionAndSize) {
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("r", canvas->transform(), {100, 100});
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.25f, 0.5f});
    // Offsets are measured from the anchors to the rect's own corners, so the off-centre pivot
    // must not show in the result: x runs from 10 to 1080 - 30 = 1050, y from 20 to 1920 - 40 =
    // 1880.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    Rect r = rt->rect();
    EXPECT_FLOAT_EQ(r.width, 1080 - 40);
    EXPECT_FLOAT_EQ(r.height, 1920 - 60);
    ExpectRect(ScreenRect(rt), 10, 20, 1050, 1880, "offsets");
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));

    // The inset is the gap to the named edge and the size extends inwards from there. The right
    // edge is at 1080 - 15 = 1065 and the left at 1065 - 200 = 865, the 1080 - 215 below.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15, 200);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 25, 300);
    ExpectRect(ScreenRect(rt), 1080 - 215, 1920 - 325, 1080 - 15, 1920 - 25, "edges");

    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 120);
    EXPECT_FLOAT_EQ(rt->rect().width, 120);
}

TEST(RectTransformLayout, MovingTheTransformDirectlyUpdatesAnchoredPosition) {
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("r", canvas->transform(), {100, 100}, {}, {1, 1}, {1, 1});
    host.Step();
    rt->SetPosition({500, 600, 0});  // screen pixels on an overlay canvas
    EXPECT_NEAR(rt->anchoredPosition().x, 500 - 1080, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 600 - 1920, 1e-3f);
    // The frame must not put the rect back where its old anchored position had it, so the place
    // set directly has to survive a layout pass.
    host.Step();
    EXPECT_NEAR(rt->position().x, 500, 1e-3f);
    EXPECT_NEAR(rt->position().y, 600, 1e-3f);
}

TEST(RectTransformLayout, ReparentingKeepsTheWorldPlaceOrTheLocalValues) {
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* a = MakeRect("a", canvas->transform(), {200, 200}, {-300, 0});
    RectTransform* b = MakeRect("b", canvas->transform(), {200, 200}, {300, 0});
    RectTransform* child = MakeRect("child", a, {50, 50}, {10, 10});
    host.Step();
    Vector3 before = child->position();
    // With true the world place is kept and the anchored position is recomputed. The child is at x
    // 540 - 300 + 10 = 250 and the new parent at 840, which gives 250 - 840 = -590.
    child->SetParent(b, true);
    host.Step();
    EXPECT_NEAR(child->position().x, before.x, 1e-3f);
    EXPECT_NEAR(child->anchoredPosition().x, 10 - 600, 1e-3f);
    // With false the anchored -590 is kept instead, so the child moves: 540 - 300 - 590 = -350.
    child->SetParent(a, false);
    host.Step();
    EXPECT_NEAR(child->position().x, 540 - 300 + 10 - 600, 1e-3f);
}

TEST(RectTransformLayout, UnchangedFramesRecomputeNothing) {
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas->transform(), {400, 400});
    RectTransform* leaf = MakeRect("leaf", panel, {0, 0}, {}, {0, 0}, {1, 1});
    for (int i = 0; i < 20; ++i)
        MakeRect("other" + std::to_string(i), canvas->transform(), {10, 10});
    host.Step();
    // A reference, so later reads see the live counter, while updates below is a copy to compare
    // with. The frame before it lets the first layout settle.
    auto& stats = LayoutSystem::stats();
    uint64_t updates = stats.rectUpdates;
    host.Step(5);
    EXPECT_EQ(stats.rectUpdates, updates);

    // A resize recomputes the panel and, because its rect changed, its child; nothing else.
    panel->SetSizeDelta({500, 400});
    host.Step();
    EXPECT_EQ(stats.rectUpdates, updates + 2);
    EXPECT_FLOAT_EQ(leaf->rect().width, 500);
}
