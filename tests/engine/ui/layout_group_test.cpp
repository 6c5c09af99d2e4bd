/*
 * Checks where layout groups and size fitters put UI rectangles by comparing the results with
 * numbers worked out by hand. The tests build a small tree under the fixture's canvas, set the
 * layout options, run the layout and only then read the rects back. Layout runs in a frame of the
 * test host or through an explicit rebuild or update call, so a changed setting needs one of these
 * before the next check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

class LayoutGroupTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so the host is up before MakeCanvas() runs for
    // the field below. Keep it first.
    TestHost host;
    Canvas* canvas = MakeCanvas();
};

// One set of group options with the geometry expected from it. heights and tops hold an entry per
// child in sibling order; x and width are single values because the children share one column.
struct VerticalCase {
    const char* name;
    bool control_height;
    bool expand_height;
    TextAnchor alignment;
    std::vector<float> heights, tops;
    // Controlled children start at the left padding and get 300 - 10 - 20 = 270 units. In the
    // centred case they keep their own 100, so x is 10 + (270 - 100) / 2 = 95.
    float x, width;
};

}  // namespace

// Panel 300x500, padding left 10 right 20 top 30 bottom 40, spacing 5; children prefer heights
// 50, 100, 70 and start 100x40 (what an uncontrolled child keeps). Widths: controlled and
// expanded except where noted.
TEST_F(LayoutGroupTest, VerticalGroupPlacesChildrenByPaddingSpacingControlAndExpand) {
    // The inner height is 500 - 30 - 40 = 430. Preferred heights and two gaps take 50 + 100 + 70 +
    // 10 = 230; the 200 left over add 66.667 to each child when expanding. Own heights take 3 * 40
    // + 10 = 130 and leave 300, which is 100 more per cell, or 150 above the centred block, whose
    // first top is 30 + 150 = 180.
    const VerticalCase cases[] = {
        {"preferred heights",
         true,
         false,
         TextAnchor::UpperLeft,
         {50, 100, 70},
         {30, 85, 190},
         10,
         270},
        // 200 units to spare, one third each.
        {"expanded heights",
         true,
         true,
         TextAnchor::UpperLeft,
         {116.667f, 166.667f, 136.667f},
         {30, 151.667f, 323.333f},
         10,
         270},
        {"own heights", false, false, TextAnchor::UpperLeft, {40, 40, 40}, {30, 75, 120}, 10, 270},
        // Expanding without control spreads 140-unit cells; each child sits at its cell's top.
        {"own heights in expanded cells",
         false,
         true,
         TextAnchor::UpperLeft,
         {40, 40, 40},
         {30, 175, 320},
         10,
         270},
        // 300 units to spare split around the block; uncontrolled widths centred in the inner
        // width.
        {"centred", false, false, TextAnchor::MiddleCenter, {40, 40, 40}, {180, 225, 270}, 95, 100},
    };
    for (const VerticalCase& c : cases) {
        RectTransform* panel =
            MakeRect(std::string("panel ") + c.name, canvas->transform(), {300, 500});
        auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->SetPadding({10, 20, 30, 40});
        group->SetSpacing(5);
        group->SetChildControlHeight(c.control_height);
        group->SetChildForceExpandHeight(c.expand_height);
        // Width control has no field in the table but follows from the alignment, so a new case
        // with anything but UpperLeft also gets children that keep their own width.
        bool control_width = c.alignment == TextAnchor::UpperLeft;
        group->SetChildControlWidth(control_width);
        group->SetChildForceExpandWidth(control_width);
        group->SetChildAlignment(c.alignment);
        std::vector<RectTransform*> kids;
        for (float pref : {50.0f, 100.0f, 70.0f}) {
            RectTransform* kid = MakeRect("kid", panel, {100, 40});
            kid->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(pref);
            kids.push_back(kid);
        }
        host.Step();
        for (size_t i = 0; i < kids.size(); ++i) {
            TopLeftRect r = FromParentTopLeft(kids[i]);
            EXPECT_NEAR(r.height, c.heights[i], 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(r.top, c.tops[i], 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(r.x, c.x, 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(r.width, c.width, 0.01f) << c.name << " child " << i;
        }
        // The panels hang from the same canvas; switching off a finished one keeps it out of the
        // frames run for the next case.
        panel->gameObject()->SetActive(false);
    }
}

// Apart from height expansion the group runs on its defaults. The first top of 100 for c is two
// preferred heights of 50, so those defaults control the height and add no padding or spacing; the
// children's own 40 units would give 80.
TEST_F(LayoutGroupTest, VerticalGroupFollowsChildrenComingAndGoing) {
    RectTransform* panel = MakeRect("panel", canvas->transform(), {300, 500});
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    auto add = [&](const std::string& name) {
        RectTransform* kid = MakeRect(name, panel, {100, 40});
        kid->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(50);
        return kid;
    };
    RectTransform* a = add("a");
    RectTransform* b = add("b");
    RectTransform* c = add("c");
    host.Step();
    EXPECT_FLOAT_EQ(FromParentTopLeft(c).top, 100);

    // An inactive child gives up its slot and the ones after it close up, which leaves only a
    // above c.
    b->gameObject()->SetActive(false);
    host.Step();
    EXPECT_FLOAT_EQ(FromParentTopLeft(c).top, 50);

    a->gameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    host.Step();
    EXPECT_FLOAT_EQ(FromParentTopLeft(c).top, 0);

    // Placement follows sibling order, not creation order: c now leads and b, active again, comes
    // after it at 50. a is still ignored and takes no space.
    c->SetAsFirstSibling();
    b->gameObject()->SetActive(true);
    host.Step();
    EXPECT_FLOAT_EQ(FromParentTopLeft(c).top, 0);
    EXPECT_FLOAT_EQ(FromParentTopLeft(b).top, 50);
}

TEST_F(LayoutGroupTest, GridFillsCellsByConstraintAndStartAxis) {
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        GridLayoutGroup::Axis axis;
        int children;
        // cell (column, row) of each child
        std::vector<std::pair<int, int>> cells;
        // Preferred size is 8 units of padding plus cells and gaps. Seven children in three
        // columns need three rows: 3 * 100 + 2 * 10 = 320 wide, 3 * 50 + 2 * 5 = 160 high. Five
        // children in two rows need three columns, again 320 wide, but 2 * 50 + 5 = 105 high.
        Vector2 preferred;
    };
    // Cells 100x50, spacing 10x5, padding 4 on every side.
    const Case cases[] = {
        {"three columns",
         GridLayoutGroup::Constraint::FixedColumnCount,
         GridLayoutGroup::Axis::Horizontal,
         7,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}},
         {8 + 320, 8 + 160}},
        {"two rows, columns first",
         GridLayoutGroup::Constraint::FixedRowCount,
         GridLayoutGroup::Axis::Vertical,
         5,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}},
         {8 + 320, 8 + 105}},
    };
    for (const Case& c : cases) {
        RectTransform* grid =
            MakeRect(c.name, canvas->transform(), {0, 0}, {}, {0, 1}, {0, 1}, {0, 1});
        auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
        g->SetCellSize({100, 50});
        g->SetSpacing({10, 5});
        g->SetPadding({4, 4, 4, 4});
        g->SetConstraint(c.constraint);
        g->SetConstraintCount(c.constraint == GridLayoutGroup::Constraint::FixedColumnCount ? 3
                                                                                            : 2);
        g->SetStartAxis(c.axis);
        auto* fitter = grid->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        std::vector<RectTransform*> kids;
        for (int i = 0; i < c.children; ++i) kids.push_back(MakeRect("cell", grid, {10, 10}));
        LayoutRebuilder::ForceRebuildLayoutImmediate(grid);  // no frame needed
        EXPECT_FLOAT_EQ(grid->rect().width, c.preferred.x) << c.name;
        EXPECT_FLOAT_EQ(grid->rect().height, c.preferred.y) << c.name;
        for (int i = 0; i < c.children; ++i) {
            TopLeftRect r = FromParentTopLeft(kids[static_cast<size_t>(i)]);
            auto [col, row] = c.cells[static_cast<size_t>(i)];
            // The step between cells is size plus gap, 100 + 10 across and 50 + 5 down, so column
            // 2 starts at 4 + 220 = 224.
            EXPECT_FLOAT_EQ(r.x, 4.0f + 110.0f * static_cast<float>(col))
                << c.name << " child " << i;
            EXPECT_FLOAT_EQ(r.top, 4.0f + 55.0f * static_cast<float>(row))
                << c.name << " child " << i;
            EXPECT_FLOAT_EQ(r.width, 100) << c.name;
            EXPECT_FLOAT_EQ(r.height, 50) << c.name;
        }
        grid->gameObject()->SetActive(false);
    }
}

TEST_F(LayoutGroupTest, ContentSizeFitterSizesToItsText) {
    auto* text = MakeGraphic<Text>("label", canvas->transform(), {10, 10});
    text->SetFontSize(30);
    text->SetText("Short");
    auto* fitter = text->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    host.Step();
    Rect r = text->rectTransform()->rect();
    EXPECT_GT(r.width, 30);
    EXPECT_FLOAT_EQ(r.width, text->preferredWidth());
    EXPECT_FLOAT_EQ(r.height, text->preferredHeight());
    EXPECT_EQ(text->lineCount(), 1);

    // ForceUpdateCanvases() applies the new text without a frame. r is a copy taken before the
    // change, so the checks below show the label growing wider while it stays one line high.
    text->SetText("A much longer label");
    Canvas::ForceUpdateCanvases();
    EXPECT_GT(text->rectTransform()->rect().width, r.width * 2);
    EXPECT_FLOAT_EQ(text->rectTransform()->rect().height, r.height);
    EXPECT_EQ(text->lineCount(), 1);
}

// The list's width is fixed at 400 and its height is fitted. Width therefore passes down from the
// group to the texts, and their wrapped heights add up to the height of the list.
TEST_F(LayoutGroupTest, FittedTextInsideAVerticalGroupGrowsTheGroup) {
    RectTransform* list =
        MakeRect("list", canvas->transform(), {400, 0}, {}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    group->SetSpacing(10);
    list->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    auto* first = MakeGraphic<Text>("first", list, {10, 10});
    first->SetText("One line");
    first->SetFontSize(30);
    auto* second = MakeGraphic<Text>("second", list, {10, 10});
    second->SetText("One line");
    second->SetFontSize(30);
    host.Step();
    float one_line = first->rectTransform()->rect().height;
    EXPECT_GT(one_line, 20);
    EXPECT_FLOAT_EQ(list->rect().height, 2 * one_line + 10);

    // Wrapped at the group's 400 units, a long text takes several lines and pushes the next down.
    first->SetText("This sentence is long enough to need several lines at this width");
    host.Step();
    EXPECT_GT(first->lineCount(), 1);
    float tall = first->rectTransform()->rect().height;
    EXPECT_GT(tall, 1.5f * one_line);
    EXPECT_FLOAT_EQ(FromParentTopLeft(second->rectTransform()).top, tall + 10);
    EXPECT_FLOAT_EQ(list->rect().height, tall + one_line + 10);
}

TEST_F(LayoutGroupTest, AspectRatioFitterModes) {
    // Expected sizes start from a 100x80 rect. Width 100 gives height 100 / 2 = 50, and height 80
    // gives width 80 * 2 = 160. Inside the parent, 400 wide needs only 200 of the 300 high.
    // Covering the parent takes the full 300 high and so 600 wide, since 400 wide would leave a
    // gap of 100.
    struct Case {
        AspectRatioFitter::AspectMode mode;
        Vector2 size;
    };
    // Parent 400x300, ratio 2 (wide).
    const Case cases[] = {
        {AspectRatioFitter::AspectMode::WidthControlsHeight, {100, 50}},
        {AspectRatioFitter::AspectMode::HeightControlsWidth, {160, 80}},
        {AspectRatioFitter::AspectMode::FitInParent, {400, 200}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {600, 300}},
    };
    RectTransform* parent = MakeRect("parent", canvas->transform(), {400, 300});
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect("fitted", parent, {100, 80});
        auto* f = rt->gameObject()->AddComponent<AspectRatioFitter>();
        f->SetAspectRatio(2);
        f->SetAspectMode(c.mode);
        host.Step();
        EXPECT_FLOAT_EQ(rt->rect().width, c.size.x) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(rt->rect().height, c.size.y) << static_cast<int>(c.mode);
        rt->gameObject()->SetActive(false);
    }
}
