/*
 * Checks a horizontally scrolling list of cells and, at the end, an image fitter that makes a
 * picture cover its frame. The fixture builds a ScrollRect, a layout group and the list on a
 * canvas, and the list asks two callbacks for the cell count and the cells, both answered from
 * `widths`. Reload fills `widths`, rebuilds the cells and steps one frame before a test measures
 * anything. Scrolling tests feed the same pointer data to the scroll view and to the list, then
 * step frames until the motion ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ui/image_fitter.h"
#include "core/ui/items_list_vc.h"
#include "engine/testing/test_host.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace Kestrova;
using engine::testing::TestHost;
using ui_test::MakeRect;

namespace {

// A 300x100 horizontal view in the middle of the screen. Its content grows to the right from
// the view's top-left corner with a row of cells; the snap marker sits at the view's centre.
class ItemsListTest : public ::testing::Test {
  protected:
    TestHost host;
    Canvas* canvas = ui_test::MakeCanvas();
    RectTransform* view = MakeRect("view", canvas->transform(), {300, 100});
    // Starts with zero width; the ContentSizeFitter added in SetUp widens it to fit the row of
    // cells.
    RectTransform* content = MakeRect("content", view, {0, 100}, {}, {0, 1}, {0, 1}, {0, 1});
    RectTransform* marker = MakeRect("marker", view, {100, 100});
    ScrollRect* scroll = nullptr;
    ItemsListVC* list = nullptr;
    std::vector<float> widths;  // of the cells ReloadCells asks for
    PointerEventData data;

    void SetUp() override {
        Templates::Register("Cell", [](Transform* parent) {
            return MakeRect("cell", parent, {100, 100})->gameObject();
        });
        auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
        // With width control and forced expansion off, the layout group positions the cells but
        // leaves each at the width the cell callback gave it.
        row->SetChildControlWidth(false);
        row->SetChildControlHeight(false);
        row->SetChildForceExpandWidth(false);
        content->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetVertical(false);
        list = view->gameObject()->AddComponent<ItemsListVC>();
        list->scrollViewContent = content;
        list->centerEdgeCells = true;
        list->snapRect = marker;
        // Joins two names that differ in case: cells are requested by the identifier "cell", which
        // leads to the template registered as "Cell".
        list->RegisteredCellPrefabs()["cell"] = Template{"Cell"};
        list->Setup(
            [this](ItemsListVC*) { return static_cast<int>(widths.size()); },
            [this](int i, ItemsListVC* l) {
                GameObject* cell =
                    l->DequeueReusableCellForIdentifier(i == 1 && widths[i] < 0 ? "nope" : "cell");
                if (cell)
                    static_cast<RectTransform*>(cell->transform())->SetSizeDelta({widths[i], 100});
                return cell;
            });
    }

    void Reload(std::vector<float> cellWidths) {
        widths = std::move(cellWidths);
        list->ReloadCells();
        host.Step();
    }
    // Looks the layout group up on each call, so it can't be used once a test has destroyed that
    // component.
    RectOffset Padding() const {
        return content->gameObject()->GetComponent<HorizontalLayoutGroup>()->padding();
    }

    // Drags the pointer by `dx` pixels per frame, then releases it. The step after each move
    // spreads the motion over time, which gives the scroll view a velocity to coast on. Fling(-20,
    // 4) takes the pointer from x 540 to 460 and pulls the content left.
    void Fling(float dx, int frames) {
        Vector2 pointer{540, 960};
        data.position = data.pressPosition = pointer;
        scroll->OnInitializePotentialDrag(data);
        scroll->OnBeginDrag(data);
        list->OnBeginDrag(data);
        for (int i = 0; i < frames; ++i) {
            pointer.x += dx;
            data.position = pointer;
            scroll->OnDrag(data);
            host.Step();
        }
        scroll->OnEndDrag(data);
        list->OnEndDrag(data);
    }
};

}  // namespace

TEST_F(ItemsListTest, ReloadBuildsFreshCellsInIndexOrder) {
    Reload({100, 100, 100, 100, 100});
    ASSERT_EQ(list->cellCount(), 5);
    // Watches the cell through a Ref, because a raw pointer couldn't be asked whether its object
    // still exists after the next reload.
    Ref<RectTransform> old_first(list->CellAtIndex(0));
    GameObject* footer = list->InstantiateFooter(Template{"Cell"});
    EXPECT_EQ(list->IndexOfCell(list->CellAtIndex(3)->gameObject()), 3);
    EXPECT_EQ(list->IndexOfCell(footer), -1);
    EXPECT_EQ(list->cellCount(), 5);  // a footer is no cell
    EXPECT_EQ(list->InstantiateFooter(Template{}), nullptr);

    Reload({100, 100, 100});
    EXPECT_FALSE(old_first.alive());  // nothing is recycled, the footer went too
    EXPECT_EQ(content->childCount(), 3);
    ASSERT_EQ(list->cellCount(), 3);
    for (int i : {-1, 3, 4}) EXPECT_EQ(list->CellAtIndex(i), nullptr) << i;
    EXPECT_LT(list->CellAtIndex(0)->position().x, list->CellAtIndex(2)->position().x);
}

TEST_F(ItemsListTest, UnknownIdentifierIsLoggedAndItsIndexSkipped) {
    Reload({100, -1, 100});
    EXPECT_TRUE(host.LogContains("Failed to find cell with reusable id: nope"));
    EXPECT_EQ(list->cellCount(), 2);
    EXPECT_EQ(content->childCount(), 2);
}

TEST_F(ItemsListTest, EdgeCellPaddingCentresTheFirstAndLastCells) {
    struct Case {
        float first, last;
        float left, right;
    };
    // (300 - w) / 2 rounded half to even: 74.5 -> 74, 75.5 -> 76.
    for (const Case& c :
         {Case{100, 100, 100, 100}, Case{151, 149, 74, 76}, Case{300, 50, 0, 125}}) {
        SCOPED_TRACE(c.first);
        // The middle cell has no effect on either padding. A first cell of 300 fills the view and
        // gets 0, while a last cell of 50 gets (300 - 50) / 2 = 125.
        Reload({c.first, 80, c.last});
        EXPECT_EQ(Padding().left, c.left);
        EXPECT_EQ(Padding().right, c.right);
    }

    content->gameObject()->GetComponent<HorizontalLayoutGroup>()->SetPadding({7, 7, 0, 0});
    Reload({});
    EXPECT_EQ(content->childCount(), 0);
    EXPECT_EQ(Padding().left, 7);  // no cells: left alone

    list->centerEdgeCells = false;
    // With centring on, this 100-wide cell would have changed the padding from 7 to 100.
    Reload({100});
    EXPECT_EQ(Padding().left, 7);

    list->centerEdgeCells = true;
    DestroyImmediate(content->gameObject()->GetComponent<HorizontalLayoutGroup>());
    Reload({100});
    EXPECT_TRUE(host.LogContains(
        "Tried to center edge cells horizontally but HorizontalLayoutGroup can't be found."));
}

TEST_F(ItemsListTest, FlingStopsOnceAndSnapsTheNearestCellUnderTheMarker) {
    Reload(std::vector<float>(10, 100));
    int starts = 0, stops = 0;
    GameObject* nearest = nullptr;
    list->ListDidStartScrolling.Add([&](ItemsListVC*) { ++starts; });
    list->ListDidStopScrolling.Add([&](ItemsListVC* l) {
        ++stops;
        // Taken inside the stop handler, so the cell chosen at the stop can be compared with the
        // one under the marker after the snap.
        nearest = l->GetCellAtSnapPoint();
    });

    Fling(-20, 4);
    EXPECT_TRUE(list->isScrolling());
    ASSERT_TRUE(host.StepUntil([&] { return stops > 0; }));
    // Leftover velocity would keep moving the content while the snap tries to place it.
    EXPECT_EQ(scroll->velocity(), Vector2{});
    ASSERT_NE(nearest, nullptr);
    EXPECT_GT(list->IndexOfCell(nearest), 1);  // it moved past the first cells
    host.StepSeconds(0.3f);                    // the 0.2 s snap
    EXPECT_NEAR(nearest->transform()->position().x, marker->position().x, 0.5f);
    EXPECT_EQ(list->GetCellAtSnapPoint(), nearest);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(host.LogCount("Scroll started"), 1u);
    EXPECT_EQ(host.LogCount("Scroll stopped"), 1u);
}

TEST_F(ItemsListTest, WithoutAMarkerTheListStopsWhereItIs) {
    Reload(std::vector<float>(10, 100));
    list->snapRect = nullptr;
    Fling(-20, 4);
    ASSERT_TRUE(host.StepUntil([&] { return !list->isScrolling(); }));
    float stopped_at = content->anchoredPosition().x;
    host.StepSeconds(0.3f);
    // Exact equality is intended: 0.3 s is longer than a snap lasts, so even a small late movement
    // would show.
    EXPECT_EQ(content->anchoredPosition().x, stopped_at);
    EXPECT_EQ(list->GetCellAtSnapPoint(), nullptr);
}

TEST_F(ItemsListTest, DragThatNeverMovesNeitherStartsNorStops) {
    Reload(std::vector<float>(10, 100));
    // Five drag events at an unchanged position: beginning and ending a drag isn't enough, the
    // content has to move before a start is reported.
    Fling(0, 5);
    host.Step(30);
    EXPECT_FALSE(host.LogContains("Scroll started"));
    EXPECT_FALSE(host.LogContains("Scroll stopped"));
}

TEST_F(ItemsListTest, DragCancelsARunningSnap) {
    Reload(std::vector<float>(10, 100));
    list->SnapToCellAtIndex(6, true);
    host.Step(3);
    float part_way = content->anchoredPosition().x;
    // Goes to the list alone, so the scroll view doesn't move the content and a changed position
    // could come from the snap only.
    list->OnBeginDrag(data);
    host.StepSeconds(0.3f);
    EXPECT_EQ(content->anchoredPosition().x, part_way);

    list->SnapToCellAtIndex(6, false);
    host.Step();
    EXPECT_NEAR(list->CellAtIndex(6)->position().x, marker->position().x, 0.5f);
}

TEST(ImageFitterTest, ImageCoversItsParentAtTheSpritesAspect) {
    TestHost host;
    Canvas* canvas = ui_test::MakeCanvas();
    RectTransform* frame = MakeRect("frame", canvas->transform(), {100, 100});
    RectTransform* picture = MakeRect("picture", frame, {10, 10});
    auto* image = picture->gameObject()->AddComponent<Image>();
    image->SetSprite(Sprite::Create(Texture::Create(200, 100), {0, 0, 200, 100}));
    auto* fitter = picture->gameObject()->AddComponent<AspectRatioFitter>();
    picture->gameObject()->AddComponent<ImageFitter>();
    // The test sets neither mode nor ratio on the AspectRatioFitter. A 200x100 sprite has aspect
    // 2, so covering the 100x100 frame takes the full height of 100 and a width of 200, replacing
    // the initial 10x10.
    host.Step(2);
    EXPECT_EQ(fitter->aspectMode(), AspectRatioFitter::AspectMode::EnvelopeParent);
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 2.0f);
    EXPECT_FLOAT_EQ(picture->rect().width, 200);
    EXPECT_FLOAT_EQ(picture->rect().height, 100);
}
