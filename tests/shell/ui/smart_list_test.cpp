// The smart list: centring an element within the scroll range, visibility reports, removal.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/smart_list_vc.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Shell::SmartListElement;
using Shell::SmartListVC;

namespace {

// A world canvas seen by a camera at one unit per pixel: a 200 x 600 viewport holding a
// vertical list of five 200 x 300 elements 20 apart.
struct SmartListFixture : ::testing::Test {
    engine::testing::TestHost host;
    SmartListVC* list = nullptr;
    RectTransform* content = nullptr;
    // Element ids in the order in which they were reported.
    std::vector<int> visible, invisible, fully;
    bool finished = false;

    void SetUp() override {
        BuildDeferred([&] {
            auto* cameraObject = GameObject::Create("Camera");
            cameraObject->transform()->SetPosition({0, 0, -10});
            auto* camera = cameraObject->AddComponent<Camera>();
            // The orthographic size is half the height of the view, so 960 covers the canvas's
            // 1920 units exactly.
            camera->SetOrthographicSize(960);
            camera->SetMain(true);
            Canvas* canvas = ui_test::MakeCanvas();
            canvas->SetRenderMode(RenderMode::WorldSpace);
            auto* root = static_cast<RectTransform*>(canvas->transform());
            root->SetSizeDelta({1080, 1920});
            RectTransform* viewport = ui_test::MakeRect("Viewport", root, {200, 600});
            // Five elements of 300 and four gaps of 20 make 1580.
            content = ui_test::MakeRect("Content", viewport, {200, 1580});
            auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
            layout->SetSpacing(20);
            list = viewport->gameObject()->AddComponent<SmartListVC>();
            list->_elementsParent = content;
        });
        // Added before any Setup call, so the end of the set-up cannot be missed.
        list->SetupDidFinished.Add([this] { finished = true; });
    }
    void Setup(int count, int beginIndex) {
        list->Setup(200, 300, count, beginIndex, [this](SmartListElement* e) { visible.push_back(e->Id()); },
                    [this](SmartListElement* e) { invisible.push_back(e->Id()); });
        // Adding this listener after Setup loses nothing, as the elements report on later frames.
        list->AddListenersToFullyVisibleEvent([this](SmartListElement* e) { fully.push_back(e->Id()); });
    }
};

TEST_F(SmartListFixture, ScrollingCentresTheElementWithinTheScrollRange) {
    Setup(5, 2);
    // Setup does not finish inside the call. The elements are checked after the next frame.
    EXPECT_FALSE(finished);
    host.Step();
    EXPECT_TRUE(finished);
    EXPECT_EQ(content->childCount(), 5);
    EXPECT_EQ(content->GetChild(3)->gameObject()->name(), "emptyElement_3");
    EXPECT_EQ(static_cast<RectTransform*>(content->GetChild(3))->sizeDelta(), (Vector2{200, 300}));
    struct Case {
        int index;
        float y;
    };
    // Offsets of 320 per element from the middle, limited to (1580 - 600) / 2.
    for (Case c : {Case{2, 0}, Case{3, 320}, Case{4, 490}, Case{0, -490}, Case{1, -320}}) {
        // One step is 300 + 20 = 320. Index 3 is one step from the middle and gives 320, while
        // index 4 would need 640 and is held at 490. The signs turn round for indexes 0 and 1.
        // Index 1 comes last, so the checks below start from -320.
        list->ScrollTo(c.index);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.y) << c.index;
    }
    // An index equal to the count is already outside. It is logged and the content stays where it
    // was.
    list->ScrollTo(5);
    EXPECT_TRUE(host.LogContains("SmartListVC : ScrollTo index 5 is outside the list of 5"));
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -320);

    list->orientation = SmartListVC::Orientation::DownToUp;  // not scrolled
    list->ScrollTo(4);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -320);
}

TEST_F(SmartListFixture, ElementsReportComingIntoViewAndLeavingItOnce) {
    Setup(5, 2);
    host.Step(3);
    // The viewport is 600 high, yet all five elements count as visible: what matters is the
    // screen, whose 1920 units hold the 1580 of the list.
    EXPECT_EQ(visible, (std::vector<int>{0, 1, 2, 3, 4}));  // the whole list is on the screen
    EXPECT_EQ(fully, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(invisible.empty());

    list->elements()[1]->SetWillRemove();
    // The content reaches 790 below its centre, so its lower edge is at 2210, far above the
    // screen's top at 960.
    content->SetAnchoredPosition({0, 3000});  // off the top of the screen
    host.Step(3);
    EXPECT_EQ(invisible, (std::vector<int>{0, 2, 3, 4}));  // the one to remove stays silent
    content->SetAnchoredPosition({0, 0});
    host.Step(3);
    // Five reports from the first showing and four from the return. The element marked for removal
    // stays silent on the way back in as well.
    EXPECT_EQ(visible.size(), 9u);
    EXPECT_EQ(fully.size(), 9u);
}

TEST_F(SmartListFixture, RemovingByIdDropsOnlyThatElement) {
    Setup(4, 0);
    host.Step();
    // No element has this id, so the list stays as it is.
    list->RemoveElementById(7);
    EXPECT_EQ(list->elements().size(), 4u);
    list->RemoveElementById(2);
    list->RemoveElement(0);
    // The children are counted after a frame has run, once the removed objects have left the
    // content.
    host.Step();
    std::vector<int> ids;
    for (auto& e : list->elements()) ids.push_back(e->Id());
    // Ids are kept when others go: the remaining elements are still 1 and 3 and are not
    // renumbered.
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    EXPECT_EQ(content->childCount(), 2);
}

}  // namespace
