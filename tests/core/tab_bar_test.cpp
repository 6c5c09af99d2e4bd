/*
 * Builds a tab bar and an activity indicator from bare UI objects and checks how they respond to
 * calls, clicks and passing time. The tab scene wires three buttons and some views to a
 * controller, runs one frame so that the layout settles, and records the selection events.
 * Selecting a tab then travels from the controller to the views, the buttons and their neighbours.
 * The indicator tests step time past its show, timeout and hide phases, which follow one another
 * and can be cut short by a call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ui/activity_indicator.h"
#include "core/ui/tab_bar.h"
#include "engine/testing/test_host.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace Kestrova::Runtime::UI;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using ui_test::MakeRect;

namespace {

// Records what its neighbours told it.
class RecordingTabButton : public TabBarButton {
public:
    // True means that the selected button is to the left of this one, and false that it is to the
    // right.
    std::vector<bool> neighbourCalls;
    void OnNeighbourSelected(bool isLeft) override { neighbourCalls.push_back(isLeft); }
};

// A 1080x1920 canvas with a 100-unit bar of three buttons at the bottom and a main area above
// it holding `views` tab views.
struct TabBarScene {
    // Held by pointer because the host can be built only after the constructor has filled in its
    // options.
    std::unique_ptr<TestHost> host;
    TabBarController* bar = nullptr;
    RectTransform* barRect = nullptr;
    RectTransform* main = nullptr;
    std::vector<RecordingTabButton*> buttons;
    std::vector<RectTransform*> views;
    std::vector<int> selected;

    // An empty safe area stands for a screen without insets. The configure callback sees the
    // controller fully wired but before its first frame, which is when the layout settings have to
    // be in place.
    explicit TabBarScene(Rect safeArea = {}, int viewCount = 3, float bottomMultiplier = 1,
                         std::function<void(TabBarController*)> configure = {}) {
        TestHostOptions options;
        options.safe_area = safeArea;
        host = std::make_unique<TestHost>(options);
        BuildDeferred([&] {
            Canvas* canvas = ui_test::MakeCanvas();
            auto* full = static_cast<RectTransform*>(canvas->transform());
            // Stretched across the bottom edge with its pivot there, so extra height makes the bar
            // grow upwards.
            barRect = MakeRect("Bar", full, {0, 100}, {}, {0, 0}, {1, 0}, {0.5f, 0});
            main = MakeRect("Main", full, {}, {}, {0, 0}, {1, 1});
            // Leaves the lowest 100 units to the bar.
            main->SetOffsetMin({0, 100});
            main->SetOffsetMax({0, 0});
            for (int i = 0; i < 3; ++i) {
                RectTransform* rt = MakeRect("Tab", barRect, {100, 100});
                auto* background = rt->gameObject()->AddComponent<Image>();
                rt->gameObject()->AddComponent<Button>();
                // Icon and label sit in a container of their own, so both can be lifted above a
                // bottom inset together while the background still fills the button.
                RectTransform* content = MakeRect("Content", rt, {80, 80});
                auto* button = rt->gameObject()->AddComponent<RecordingTabButton>();
                button->_backgroundImage = background;
                button->_iconImage = MakeRect("Icon", content, {40, 40})->gameObject()->AddComponent<Image>();
                button->_buttonLabel = MakeRect("Label", content, {80, 20})->gameObject()->AddComponent<Text>();
                button->_contentRectTransform = content;
                buttons.push_back(button);
            }
            for (int i = 0; i < viewCount; ++i) views.push_back(MakeRect("View", main, {}, {}, {0, 0}, {1, 1}));
            bar = full->gameObject()->AddComponent<TabBarController>();
            bar->_fullScreenRectTransform = full;
            bar->_tabButtonsContainer = barRect;
            bar->_mainViewContainer = main;
            for (auto* v : views) bar->_tabViews.emplace_back(v);
            bar->_bottomSafeAreaMultiplier = bottomMultiplier;
            if (configure) configure(bar);
            // The listener captures this, so the scene has to stay where it was built.
            bar->TabViewDidSelected.AddListener([this](int i) { selected.push_back(i); });
        });
        host->Step();
    }
    std::vector<bool> ViewsActive() const {
        std::vector<bool> out;
        for (auto* v : views) out.push_back(v->gameObject()->activeSelf());
        return out;
    }
    std::vector<bool> ButtonsSelected() const {
        std::vector<bool> out;
        for (auto* b : buttons) out.push_back(b->IsSelected());
        return out;
    }
};

TEST(TabBarTest, SelectingATabShowsItsViewSelectsItsButtonAndTellsNeighbours) {
    TabBarScene s;
    s.bar->SelectTabWithIndex(1);
    EXPECT_EQ(s.ViewsActive(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(s.ButtonsSelected(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(s.bar->CurrentTabIndex(), 1);
    EXPECT_EQ(s.selected, std::vector<int>{1});
    // Button 0 has the selected tab on its right and button 2 has it on its left; the selected
    // button itself is not told.
    EXPECT_EQ(s.buttons[0]->neighbourCalls, std::vector<bool>{false});
    EXPECT_EQ(s.buttons[2]->neighbourCalls, std::vector<bool>{true});
    EXPECT_TRUE(s.buttons[1]->neighbourCalls.empty());

    // Looks of a selected and an unselected button.
    EXPECT_FLOAT_EQ(s.buttons[1]->_backgroundImage->color().a, 0);
    EXPECT_FLOAT_EQ(s.buttons[1]->_iconImage->color().a, 1);
    EXPECT_FLOAT_EQ(s.buttons[1]->_buttonLabel->color().a, 1);
    EXPECT_FLOAT_EQ(s.buttons[0]->_backgroundImage->color().a, 1);
    EXPECT_FLOAT_EQ(s.buttons[0]->_iconImage->color().a, 0.5f);
    EXPECT_FLOAT_EQ(s.buttons[0]->_buttonLabel->color().a, 0.5f);
}

TEST(TabBarTest, FirstTabTellsOnlyTheSecondButtonAndClicksSelect) {
    TabBarScene s;
    s.buttons[2]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(s.bar->CurrentTabIndex(), 2);
    s.buttons[0]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(s.selected, (std::vector<int>{2, 0}));
    EXPECT_EQ(s.ButtonsSelected(), (std::vector<bool>{true, false, false}));
    // Button 1 is told twice: first that button 2, on its right, was selected and then button 0,
    // on its left.
    EXPECT_EQ(s.buttons[1]->neighbourCalls, (std::vector<bool>{false, true}));
    // Selecting button 2 does not notify button 2, and button 0 is not next to it, so nothing is
    // recorded.
    EXPECT_EQ(s.buttons[2]->neighbourCalls, std::vector<bool>{});
}

TEST(TabBarTest, ATabWithoutAViewLeavesTheViewsAlone) {
    TabBarScene s({}, 2);
    s.bar->SelectTabWithIndex(0);
    // The third button has no view behind it. The selection moves there, but the view of the first
    // tab stays on screen.
    s.bar->SelectTabWithIndex(2);
    EXPECT_EQ(s.ViewsActive(), (std::vector<bool>{true, false}));
    EXPECT_EQ(s.ButtonsSelected(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(s.bar->CurrentTabIndex(), 2);
    // An index without a view or button gives null, so callers have to check the result.
    EXPECT_EQ(s.bar->GetTabView(2), nullptr);
    EXPECT_EQ(s.bar->GetTabButton(-1), nullptr);
}

TEST(TabBarTest, InactiveButtonsKeepTheirStateAndAreNotCounted) {
    TabBarScene s;
    s.bar->SelectTabWithIndex(2);
    s.bar->ShowButtonForIndex(2, false);
    // The hidden button is passed over when the selection moves, so it still reads as selected
    // beside the new one.
    s.bar->SelectTabWithIndex(0);
    EXPECT_EQ(s.ButtonsSelected(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(s.bar->ActiveButtonsCount(), 2);
    s.bar->HideAllButtons(true);
    EXPECT_EQ(s.bar->ActiveButtonsCount(), 0);
    // A title can be set while the button is hidden.
    s.bar->SetButtonTitleForIndex(1, "Shop");
    EXPECT_EQ(s.buttons[1]->_buttonLabel->text(), "Shop");
}

TEST(TabBarTest, SafeAreaSizesTheBarTheButtonsAndTheMainArea) {
    struct Case {
        Rect safeArea;
        float bottomMultiplier;
        float bottom, top;  // expected insets in canvas units
    };
    // On a screen 1920 high, a safe area starting at 60 and 1770 high leaves 60 below and 1920 -
    // 60 - 1770 = 90 above. The multiplier scales the bottom inset only.
    const Case cases[] = {
        {{}, 1, 0, 0},                      // no insets: nothing changes
        {{0, 60, 1080, 1770}, 1, 60, 90},   // home indicator and notch
        {{0, 60, 1080, 1770}, 0.5f, 30, 90},
    };
    for (const Case& c : cases) {
        TabBarScene s(c.safeArea, 3, c.bottomMultiplier);
        EXPECT_FLOAT_EQ(s.bar->saBottom(), c.bottom);
        EXPECT_FLOAT_EQ(s.bar->saTop(), c.top);
        // With an inset of 60 the bar grows from 100 to 160, and the main area starts at 160 to
        // stay clear of it.
        EXPECT_FLOAT_EQ(s.barRect->sizeDelta().y, 100 + c.bottom);
        EXPECT_FLOAT_EQ(s.main->offsetMin().y, 100 + c.bottom);
        EXPECT_FLOAT_EQ(s.main->offsetMax().y, -c.top);
        // Half the inset, here 30, keeps the content centred in the part of the button above the
        // inset.
        EXPECT_FLOAT_EQ(s.buttons[0]->_contentRectTransform->anchoredPosition().y, c.bottom * 0.5f);
    }
}

TEST(TabBarTest, SideInsetsNarrowTheBarWhenItRespectsThem) {
    // The safe area starts at 40 and is 1000 wide on a screen of 1080, which leaves 40 on the
    // right as well.
    TabBarScene s({40, 0, 1000, 1920}, 3, 1, [](TabBarController* b) { b->_barRespectsSideSafeArea = true; });
    EXPECT_FLOAT_EQ(s.barRect->offsetMin().x, 40);
    EXPECT_FLOAT_EQ(s.barRect->offsetMax().x, -40);
    EXPECT_FLOAT_EQ(s.main->offsetMin().x, 40);
    EXPECT_FLOAT_EQ(s.main->offsetMax().x, -40);
}

TEST(TabBarTest, OneActiveButtonHidesTheBarAndExtendsTheMainArea) {
    for (bool respectBottom : {false, true}) {
        TabBarScene s({0, 60, 1080, 1860}, 3, 1, [respectBottom](TabBarController* b) {
            b->_hideBarWhenOneTab = true;
            b->_singleViewRespectsBottomSafeArea = respectBottom;
        });
        // Hiding two of the three buttons leaves one, the number at which the bar is no longer
        // wanted.
        s.bar->ShowButtonForIndex(1, false);
        s.bar->ShowButtonForIndex(2, false);
        s.bar->SelectTabWithIndex(0);
        EXPECT_FALSE(s.barRect->gameObject()->activeSelf());
        // Without the bar the main area reaches the bottom edge, or stops at the inset of 60 when
        // the single view has to respect it.
        EXPECT_FLOAT_EQ(s.main->offsetMin().y, respectBottom ? 60 : 0);
        // Selecting again repeats the layout, which must give the same value and not add to the
        // last one.
        s.bar->SelectTabWithIndex(0);
        EXPECT_FLOAT_EQ(s.main->offsetMin().y, respectBottom ? 60 : 0);
    }
}

// ---- ActivityIndicator ----

class ActivityIndicatorTest : public ::testing::Test {
protected:
    TestHost host;
    ActivityIndicator* indicator = nullptr;
    Spinner* spinner = nullptr;
    Image* background = nullptr;

    void SetUp() override {
        BuildDeferred([&] {
            Canvas* canvas = ui_test::MakeCanvas();
            RectTransform* root = MakeRect("Indicator", canvas->transform(), {});
            background = MakeRect("Background", root, {1080, 1920})->gameObject()->AddComponent<Image>();
            // This alpha of 0.6 is the one a blocking show has to fade back to.
            background->SetColor({0, 0, 0, 0.6f});
            RectTransform* spinnerRect = MakeRect("Spinner", root, {80, 80});
            spinner = spinnerRect->gameObject()->AddComponent<Spinner>();
            // The graphic is a child of its own because the spinner object is scaled as it appears
            // while the graphic turns.
            spinner->_spinner = MakeRect("Graphic", spinnerRect, {80, 80});
            spinner->_period = 1;
            indicator = root->gameObject()->AddComponent<ActivityIndicator>();
            indicator->_backgroundImage = background;
            indicator->_spinner = spinner;
            indicator->_defaultTimeout = 2;
            indicator->_showDuration = 0.2f;
            indicator->_hideDuration = 0.2f;
        });
        // Switched off once everything is wired, so each test starts from a hidden indicator.
        indicator->gameObject()->SetActive(false);
    }
    bool Active() const { return indicator->gameObject()->activeSelf(); }
};

TEST_F(ActivityIndicatorTest, ShowPopsInAndTheDefaultTimeoutHidesIt) {
    indicator->Show(true, 0);
    EXPECT_TRUE(Active());
    // A timeout of 0 asks for the default, set to 2 seconds above.
    EXPECT_FLOAT_EQ(indicator->timeout(), 2);
    EXPECT_TRUE(background->gameObject()->activeSelf());
    host.StepSeconds(0.5f);
    EXPECT_NEAR(spinner->transform()->localScale().x, 1, 1e-4);
    EXPECT_NEAR(background->color().a, 0.6f, 1e-4);
    EXPECT_NE(spinner->_spinner->localRotation().z, 0);  // turning

    // 1.9 seconds have passed, just short of the timeout.
    host.StepSeconds(1.4f);
    EXPECT_TRUE(Active());
    // 2.3 seconds have passed, which covers the 2 second timeout and the 0.2 seconds of hiding.
    host.StepSeconds(0.4f);
    EXPECT_FALSE(Active());
    EXPECT_FALSE(spinner->gameObject()->activeSelf());
}

TEST_F(ActivityIndicatorTest, WithoutBlockingTheBackgroundStaysOff) {
    indicator->Show(false, 5);
    EXPECT_FLOAT_EQ(indicator->timeout(), 5);
    EXPECT_FALSE(background->gameObject()->activeSelf());
    // The alpha was set to 0 on the image itself, so the designed value has to be kept elsewhere
    // for the next blocking show.
    EXPECT_FLOAT_EQ(background->color().a, 0);
    indicator->Hide();
    // Hiding takes 0.2 seconds, so the object is off before the next show.
    host.StepSeconds(0.3f);
    EXPECT_FALSE(Active());
    // The next blocking show fades back to the designed alpha.
    indicator->Show(true, 5);
    host.StepSeconds(0.3f);
    EXPECT_NEAR(background->color().a, 0.6f, 1e-4);
}

TEST_F(ActivityIndicatorTest, HideCancelsTheTimeoutAndShowWhileActiveIsIgnored) {
    indicator->Hide();  // inactive: nothing
    EXPECT_FALSE(Active());

    indicator->Show(true, 1);
    host.StepSeconds(0.5f);
    indicator->Hide();
    indicator->Show(true, 3);  // still disappearing: ignored
    // A timeout of 3 here would mean that the second show had been accepted.
    EXPECT_FLOAT_EQ(indicator->timeout(), 1);
    // The spinner goes at once, while the indicator object stays active until the fade has ended.
    EXPECT_FALSE(spinner->gameObject()->activeSelf());
    host.StepSeconds(0.3f);
    EXPECT_FALSE(Active());

    indicator->Show(true, 3);
    // The first show had 0.5 seconds of its timeout left when it was hidden. Had Hide not
    // cancelled it, it would have run out during this wait and closed the new show early.
    host.StepSeconds(1.5f);  // past the first show's timeout
    EXPECT_TRUE(Active());
}

}  // namespace
