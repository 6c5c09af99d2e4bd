// The shell's tab bar: shading round the selected tab, selections held until start-up ends,
// indexes without a view.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/tab_bar_vc.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/shell/support/started_app.h"

using namespace engine;
using Shell::TabBarButton;
using Shell::TabBarVC;
using Shading = Shell::TabBarButton::ShadingImageType;
using ui_test::MakeRect;

namespace {

// A tab bar with its buttons and one full-screen view for each. Tests call Build themselves,
// before or after start-up, because the bar treats selections differently in the two cases.
struct TabBarFixture : ::testing::Test {
    engine::testing::TestHost host;
    TabBarVC* bar = nullptr;
    std::vector<TabBarButton*> buttons;
    std::vector<RectTransform*> views;
    std::vector<int> selected;
    // Two separate empty sprites. The tests compare the pointers, so the pictures need no content.
    SpritePtr selectedIcon = std::make_shared<Sprite>();
    SpritePtr deselectedIcon = std::make_shared<Sprite>();

    void Build(int count = 4) {
        BuildDeferred([&] {
            auto* full = static_cast<RectTransform*>(ui_test::MakeCanvas()->transform());
            RectTransform* barRect = MakeRect("Bar", full, {0, 100}, {}, {0, 0}, {1, 0}, {0.5f, 0});
            for (int i = 0; i < count; ++i) {
                // The tabs stand 200 apart and are 100 wide, so four of them are centred at -300,
                // -100, 100 and 300 and do not overlap.
                RectTransform* rt = MakeRect("Tab" + std::to_string(i), barRect, {100, 100}, {-300.0f + 200.0f * i, 0});
                rt->gameObject()->AddComponent<Image>();
                rt->gameObject()->AddComponent<Button>();
                auto* button = rt->gameObject()->AddComponent<TabBarButton>();
                button->_iconImage = MakeRect("Icon", rt, {40, 40})->gameObject()->AddComponent<Image>();
                button->_shadingImgLeft = MakeRect("Left", rt, {100, 100})->gameObject();
                button->_shadingImgMid = MakeRect("Mid", rt, {100, 100})->gameObject();
                button->_shadingImgRight = MakeRect("Right", rt, {100, 100})->gameObject();
                button->_selectedIconImg = selectedIcon;
                button->_deselectedIconImg = deselectedIcon;
                buttons.push_back(button);
                // The anchors {0, 0} to {1, 1} spread each view over the whole canvas. Views and
                // buttons are stored in the same order, so an index means the same tab in both.
                views.push_back(MakeRect("View" + std::to_string(i), full, {}, {}, {0, 0}, {1, 1}));
            }
            // The bar comes after its buttons and views, and its fields are filled within the same
            // deferred build.
            bar = full->gameObject()->AddComponent<TabBarVC>();
            bar->_fullScreenRectTransform = full;
            bar->_tabButtonsContainer = barRect;
            for (auto* v : views) bar->_tabViews.emplace_back(v);
            bar->TabViewDidSelected.AddListener([this](int i) { selected.push_back(i); });
        });
    }
    // One entry for each button from left to right, empty where the button shows no shading.
    std::vector<std::optional<Shading>> Shadings() const {
        std::vector<std::optional<Shading>> out;
        for (auto* b : buttons) out.push_back(b->ActiveShading());
        return out;
    }
    std::vector<bool> ViewsActive() const {
        std::vector<bool> out;
        for (auto* v : views) out.push_back(v->gameObject()->activeSelf());
        return out;
    }
};

TEST_F(TabBarFixture, ButtonsRoundTheSelectedTabShowWhereTheyStand) {
    // Start-up is over before the bar exists, so the selections below take effect at once.
    ASSERT_TRUE(shell_test::RunStartup(host));
    Build();
    host.Step();
    using S = std::optional<Shading>;
    struct Case {
        int index;
        std::vector<S> shadings;
    };
    // The neighbour to the left of the selected tab shows Left, the one to the right shows Right,
    // and those further away show Mid. The selected tab has no shading. For index 2 that gives
    // Mid, Left, none, Right; tabs 0 and 3 have a neighbour on one side only.
    for (const Case& c : std::vector<Case>{
             {2, {Shading::Mid, Shading::Left, std::nullopt, Shading::Right}},
             {0, {std::nullopt, Shading::Right, Shading::Mid, Shading::Mid}},
             {3, {Shading::Mid, Shading::Mid, Shading::Left, std::nullopt}},
         }) {
        SCOPED_TRACE(c.index);
        bar->SelectTabWithIndex(c.index);
        EXPECT_EQ(Shadings(), c.shadings);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buttons[i]->_iconImage->sprite(), i == c.index ? selectedIcon : deselectedIcon);
        std::vector<bool> active(4, false);
        active[static_cast<size_t>(c.index)] = true;
        // One view is active at a time: choosing a tab also hides the view of the one before.
        EXPECT_EQ(ViewsActive(), active);
        EXPECT_EQ(bar->CurrentTabIndex(), c.index);
    }
    EXPECT_EQ(selected, (std::vector<int>{2, 0, 3}));
    EXPECT_TRUE(host.LogContains("Switch tab to View3"));

    // A tap on a button selects its tab.
    engine::testing::Tap(host, engine::testing::CenterOf(static_cast<RectTransform*>(buttons[1]->transform())));
    host.Step(2);
    EXPECT_EQ(bar->CurrentTabIndex(), 1);
    // Tab 0 is now the left neighbour of tab 1. Under the previous selection, tab 3, it showed
    // Mid.
    EXPECT_EQ(Shadings()[0], Shading::Left);
}

TEST_F(TabBarFixture, IndexesWithoutAViewAreLoggedAndChangeNothing) {
    ASSERT_TRUE(shell_test::RunStartup(host));
    Build();
    host.Step();
    // A valid selection comes first, so that there is a state for the wrong indexes to leave
    // alone.
    bar->SelectTabWithIndex(1);
    // With four views, 4 is the first index past the end.
    for (int index : {4, -1, 100}) {
        SCOPED_TRACE(index);
        // Cleared each time, so that the message must come from this index.
        host.ClearLog();
        bar->SelectTabWithIndex(index);
        EXPECT_TRUE(host.LogContains("Can't find tab view for index: " + std::to_string(index)));
        EXPECT_EQ(bar->CurrentTabIndex(), 1);
        EXPECT_EQ(ViewsActive(), (std::vector<bool>{false, true, false, false}));
    }
    // The refused indexes raise no event, so the first selection is the only one recorded.
    EXPECT_EQ(selected, (std::vector<int>{1}));
}

TEST_F(TabBarFixture, ASelectionBeforeStartUpEndsIsShownOnceItHas) {
    Build();
    host.Step();
    // There is no current tab until one has been selected, so the index is an empty optional and
    // not 0.
    EXPECT_FALSE(bar->CurrentTabIndex().has_value());
    bar->SelectTabWithIndex(0);
    bar->SelectTabWithIndex(2);  // the last one wins
    host.Step(3);
    EXPECT_TRUE(selected.empty());
    // The index changes at once, although the event is held back. Until start-up ends,
    // CurrentTabIndex() can name a tab that listeners have not heard of.
    EXPECT_EQ(bar->CurrentTabIndex(), 2);
    // Loaded additively, so that the bar already built stays in place beside the start-up scene.
    ASSERT_TRUE(shell_test::RunStartup(host, LoadSceneMode::Additive));
    host.Step(2);
    // The earlier request for tab 0 was replaced and is never reported.
    EXPECT_EQ(selected, (std::vector<int>{2}));
    EXPECT_EQ(ViewsActive(), (std::vector<bool>{false, false, true, false}));
}

}  // namespace
