// The carousel: a release beyond the threshold shifts by one item, anything less snaps back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/carousel_list.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Shell::CarouselList;

namespace {

class CarouselItem : public Component, public CarouselList::ICarouselListItem {
public:
    float alpha = 1;
    void SetAlpha(float a, float) override { alpha = a; }
    RectTransform* GetRt() override { return static_cast<RectTransform*>(transform()); }
    Vector2 GetWorldSize() override { return {200, 200}; }
};

// A world canvas at one unit per screen pixel: screen x 540 is world x 0. The middle rests at
// 0, the sides at -300 and +300; a release past 90 units shifts.
struct CarouselFixture : ::testing::Test {
    engine::testing::TestHost host;
    CarouselList* carousel = nullptr;
    std::vector<CarouselItem*> items;
    std::vector<int> selections;

    void Build(int count, int selected) {
        BuildDeferred([&] {
            auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
            camera->transform()->SetPosition({0, 0, -10});
            camera->SetOrthographicSize(960);
            Canvas* canvas = ui_test::MakeCanvas();
            canvas->SetRenderMode(RenderMode::WorldSpace);
            auto* root = static_cast<RectTransform*>(canvas->transform());
            root->SetSizeDelta({1080, 1920});
            carousel = root->gameObject()->AddComponent<CarouselList>();
            carousel->_midItemsParent = ui_test::MakeRect("Mid", root, {0, 0});
            carousel->_leftItemsParent = ui_test::MakeRect("Left", root, {0, 0}, {-300, 0});
            carousel->_rightItemsParent = ui_test::MakeRect("Right", root, {0, 0}, {300, 0});
            carousel->_minSpaceBtwnItemsWhenMove = 20;
            carousel->_percentsOfDistanceBetweenMidAndSideItems = 0.3f;
            carousel->_scaleMidItem = {1, 1};
            carousel->_scaleNotMidItem = {0.5f, 0.5f};
            carousel->_alphaNotMidItem = 0.4f;
            for (int i = 0; i < count; ++i)
                items.push_back(ui_test::MakeRect("Item" + std::to_string(i), root, {200, 200})
                                    ->gameObject()
                                    ->AddComponent<CarouselItem>());
        });
        host.Step();
        std::vector<InterfaceRef<CarouselList::ICarouselListItem>> refs(items.begin(), items.end());
        carousel->Setup(refs, selected, {}, [this](int i) { selections.push_back(i); });
    }
    // One drag of `dx` screen pixels, then the settling time.
    void DragBy(float dx) {
        PointerEventData data;
        data.position = {540, 960};
        carousel->OnBeginDrag(data);
        data.position = {540 + dx, 960};
        carousel->OnDrag(data);
        host.StepSeconds(0.1f);
        carousel->OnEndDrag(data);
        host.StepSeconds(carousel->EndDragMoveTime() + 0.05f);
    }
    float X(int i) const { return items[static_cast<size_t>(i)]->transform()->position().x; }
    float Scale(int i) const { return items[static_cast<size_t>(i)]->transform()->localScale().x; }
};

TEST_F(CarouselFixture, AReleasePastTheThresholdShiftsByOneItemElseItSnapsBack) {
    Build(3, 1);
    EXPECT_EQ(carousel->midItem(), items[1]->GetRt());
    EXPECT_NEAR(X(0), -300, 1e-3);
    EXPECT_NEAR(X(2), 300, 1e-3);
    EXPECT_FLOAT_EQ(items[1]->alpha, 1);
    EXPECT_FLOAT_EQ(items[0]->alpha, 0.4f);

    struct Case {
        float dx;
        float threshold;  // share of the middle-to-side distance
        int selected;
    };
    for (Case c : {Case{-400, 1, 1},      // clamped at the side, exactly at the threshold: no shift
                   Case{-200, 0.3f, 2},   // dragged left: the right neighbour comes to the middle
                   Case{-250, 0.3f, 2},   // no right neighbour left
                   Case{500, 0.3f, 1},    // dragged right past the side: clamped, one shift
                   Case{60, 0.3f, 1}}) {  // short: back
        SCOPED_TRACE(c.dx);
        carousel->_percentsOfDistanceBetweenMidAndSideItems = c.threshold;
        DragBy(c.dx);
        EXPECT_EQ(selections.back(), c.selected);
        EXPECT_EQ(carousel->midItem(), items[static_cast<size_t>(c.selected)]->GetRt());
        for (int i = 0; i < 3; ++i) {
            float rest = i < c.selected ? -300.0f : i > c.selected ? 300.0f : 0.0f;
            EXPECT_NEAR(X(i), rest, 0.5f) << i;
            EXPECT_NEAR(Scale(i), i == c.selected ? 1 : 0.5f, 1e-3) << i;
        }
        EXPECT_EQ(carousel->direction(), CarouselList::Direction::None);
    }
    EXPECT_EQ(selections.size(), 5u);
}

TEST_F(CarouselFixture, ADragMovesTheMiddleItemAndShrinksItTowardsTheSide) {
    Build(3, 1);
    PointerEventData data;
    data.position = {540, 960};
    carousel->OnBeginDrag(data);
    data.position = {390, 960};  // half way to the left side
    carousel->OnDrag(data);
    host.StepSeconds(0.2f);
    EXPECT_NEAR(X(1), -150, 0.5f);
    EXPECT_EQ(carousel->direction(), CarouselList::Direction::Left);
    EXPECT_LT(X(2), 300);  // the right neighbour follows
    carousel->OnDrag(data);  // the scale follows where the item now is
    host.StepSeconds(0.2f);
    EXPECT_NEAR(Scale(1), 0.75f, 0.02f);
    EXPECT_GT(items[1]->alpha, 0.4f);
    EXPECT_LT(items[1]->alpha, 1);
}

TEST_F(CarouselFixture, OneItemAndTheLastItemNeverShift) {
    Build(1, 0);
    DragBy(-280);
    EXPECT_EQ(selections, std::vector<int>{0});
    EXPECT_NEAR(X(0), 0, 0.5f);
    carousel->SelectNextItem();
    EXPECT_EQ(selections, (std::vector<int>{0, 0}));
}

TEST_F(CarouselFixture, SelectNextItemShiftsUntilTheLastItem) {
    Build(3, 0);
    carousel->SelectNextItem();
    carousel->SelectNextItem();
    carousel->SelectNextItem();
    EXPECT_EQ(selections, (std::vector<int>{1, 2, 2}));
    host.StepSeconds(carousel->EndDragMoveTime() + 0.05f);
    EXPECT_NEAR(X(0), -300, 0.5f);
    EXPECT_NEAR(X(1), -300, 0.5f);
    EXPECT_NEAR(X(2), 0, 0.5f);
    EXPECT_EQ(carousel->leftItems().front().get(), items[1]->GetRt());  // nearest first
}

}  // namespace
