#include <gtest/gtest.h>

#include "app/contract_scenes.h"
#include "contract/debug/dummy_logic_game_sc.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/ui/ui.h"

using namespace Kestrova;
using engine::Vector2;
using engine::testing::TestHost;
using Kestrova::testing::ShellStandIn;

namespace {

class DummyGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scenes are loaded by name, so they have to be registered before a test asks for one.
        app::RegisterContractScenes();
        // The slots are static and outlive a host, so a callback left by one test would fire in
        // the next. They are cleared on both sides to keep the tests independent of their order.
        DummyLogicGameSC::ClearStaticSlots();
    }
    void TearDown() override { DummyLogicGameSC::ClearStaticSlots(); }

    // Looks the game up afresh on each call, because tests unload and reload the scene and a kept
    // pointer would go stale. Returns null when no game is loaded.
    static DummyLogicGameSC* Game() {
        engine::GameObject* go = engine::GameObject::Find("DummyLogicGameSC");
        return go ? go->GetComponent<DummyLogicGameSC>() : nullptr;
    }
    static engine::RectTransform* ButtonRect(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? static_cast<engine::RectTransform*>(go->transform()) : nullptr;
    }
};

}  // namespace

TEST_F(DummyGameTest, LoaderHandsOverAnAdapterWithTheDummyAnswers) {
    TestHost host;
    ShellStandIn shell;
    EXPECT_FALSE(host.LogContains("GameEventListener : No event is set")) << "the stand-in's listener has its channel";
    DebugLogicGameSceneLoader loader;
    // The index passed here travels in the input record and is read back from the scene further
    // down.
    ASSERT_TRUE(shell.LoadAndWait(host, loader, 3));
    host.Step(5);
    EXPECT_EQ(shell.loadCallbacks(), 1);
    EXPECT_NE(engine::SceneManager::GetSceneByName("DummyLogicGameScene"), nullptr);

    // A raw pointer, good only while the scene is loaded; after the unload the test asks the
    // handle again instead of using it.
    ILogicGameAdapter* adapter = shell.adapter().get();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetGameFieldSize(), (Vector2{5, 5}));
    EXPECT_EQ(adapter->GetGameFieldPosition(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(adapter->GetBottomGameDraggableElementsPanelHeightInUnits(), 1);
    EXPECT_FALSE(adapter->GameHaveTurns());
    int answers = 0;
    // Starts as true, so the false checked below must have come from the callback, and the counter
    // shows that it ran exactly once and before the call returned.
    bool answer = true;
    adapter->StartTutorialIfExist([&](bool has) {
        ++answers;
        answer = has;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    EXPECT_EQ(adapter->GetTutorialParameters<PipesTutorialParameters>(), nullptr);
    adapter->HideBottomGameDraggableElements();
    EXPECT_TRUE(host.LogContains("DummyLogicGameSC : HideBottomGameDraggableElements"));

    // The scene got the shell's record.
    ASSERT_NE(Game(), nullptr);
    // Compares pointers: the scene holds the very record that the shell sent, not an equal copy.
    EXPECT_EQ(Game()->sceneParameters().inputLogicGameData, shell.lastInput());
    EXPECT_EQ(Game()->sceneParameters().inputLogicGameData->Index(), 3);

    // The handle reads null once the game is gone.
    engine::SceneManager::UnloadSceneAsync("DummyLogicGameScene");
    // Unloading is asynchronous, so the handle is read only after some frames have passed.
    host.Step(2);
    EXPECT_EQ(shell.adapter().get(), nullptr);
}

TEST_F(DummyGameTest, LoadFitAndCompleteByTouch) {
    TestHost host({.screen_width = 1080, .screen_height = 1920, .safe_area = {0, 38.4f, 1080, 1824}});
    ShellStandIn shell;
    DebugLogicGameSceneLoader loader;
    // The fit needs the adapter, so the load has to finish first.
    ASSERT_TRUE(shell.LoadAndWait(host, loader, 0));
    ASSERT_TRUE(shell.FitCamera());

    // 5 x 5 field with a one-unit bottom panel, between toolbars of 200 and 300 and the safe area.
    engine::Camera* camera = shell.camera();
    // Field plus panel (5 x 6) is wider than the free band (1080 x 1324): it spans the width and
    // is centred in the band.
    const Vector2 topLeft = engine::testing::WorldToScreen({-2.5f, 2.5f, 0}, camera);
    // The lower corner is the field's edge at -2.5 less the one-unit panel.
    const Vector2 bottomRight = engine::testing::WorldToScreen({2.5f, -3.5f, 0}, camera);
    EXPECT_NEAR(topLeft.x, 0, 0.5f);
    EXPECT_NEAR(bottomRight.x, 1080, 0.5f);
    // The band runs from 338.4 to 1662.4 px, so its middle is 1000.4. At 1080 / 5 = 216 px per
    // unit the padded field is 1296 px tall and leaves 14 px above and below.
    EXPECT_NEAR((topLeft.y + bottomRight.y) / 2, (300 + 38.4f + 1862.4f - 200) / 2, 0.5f);
    // The panel's centre sits half a panel above the bottom toolbar.
    EXPECT_NEAR(engine::testing::WorldToScreen({0, shell.panelY() - 0.5f, 0}, camera).y, 300 + 0.02f * 1920, 0.5f);
    // The game's own camera follows.
    engine::Camera* gameCamera = engine::GameObject::Find("Dummy Camera")->GetComponent<engine::Camera>();
    // The shell's camera is the one fitted; the game's must end up with the same size and
    // position, or its drawing would not line up with the toolbars.
    EXPECT_FLOAT_EQ(gameCamera->orthographicSize(), camera->orthographicSize());
    EXPECT_EQ(gameCamera->transform()->position(), camera->transform()->position());

    engine::RectTransform* complete = ButtonRect("CompleteTrueButton");
    ASSERT_NE(complete, nullptr);
    // The tap goes in as a touch at the button's centre, so the whole path from input through the
    // UI to the event channel is covered.
    engine::testing::Tap(host, engine::testing::CenterOf(complete));
    host.Step(2);
    EXPECT_EQ(shell.completions(), (std::vector<bool>{true}));
    EXPECT_EQ(host.LogCount("DummyLogicGameSC : SendGameCompleteTrueEventTapped"), 1u);

    engine::testing::Tap(host, engine::testing::CenterOf(ButtonRect("CompleteFalseButton")));
    // The list keeps both results in order, which shows that the second tap added one entry and
    // did not repeat the first.
    EXPECT_EQ(shell.completions(), (std::vector<bool>{true, false}));
    EXPECT_EQ(host.LogCount("DummyLogicGameSC : SendGameCompleteFalseEventTapped"), 1u);
}

TEST_F(DummyGameTest, OpenedDirectlyUsesDebugParametersAndCallsBackOnlyWhenACallbackIsStored) {
    TestHost host;
    ShellStandIn shell;
    // The scene is loaded directly, so no record and no callback are waiting in the static slots
    // and it falls back on its debug record with index 0.
    host.LoadScene("DummyLogicGameScene", engine::LoadSceneMode::Additive);
    host.Step(2);
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(shell.loadCallbacks(), 0);
    ASSERT_NE(Game()->sceneParameters().inputLogicGameData, nullptr);
    EXPECT_EQ(Game()->sceneParameters().inputLogicGameData->Index(), 0);

    // Completion still reaches the shell's channel.
    engine::testing::Tap(host, engine::testing::CenterOf(ButtonRect("CompleteTrueButton")));
    EXPECT_EQ(shell.completions(), (std::vector<bool>{true}));

    engine::SceneManager::UnloadSceneAsync("DummyLogicGameScene");
    host.Step(2);
    DebugLogicGameSceneLoader loader;
    // This load stores a callback, which is called once, and a record with index 5.
    ASSERT_TRUE(shell.LoadAndWait(host, loader, 5));
    EXPECT_EQ(Game()->sceneParameters().inputLogicGameData->Index(), 5);
    engine::SceneManager::UnloadSceneAsync("DummyLogicGameScene");
    host.Step(2);

    // The callback slot outlives the start; the parameters slot does not.
    host.LoadScene("DummyLogicGameScene", engine::LoadSceneMode::Additive);
    host.Step(2);
    // One call came from the loader and one from the direct start just made, since the stored
    // callback is used again. The record was consumed by the earlier start, so the index is back
    // to 0 and not 5.
    EXPECT_EQ(shell.loadCallbacks(), 2);
    EXPECT_NE(Game()->sceneParameters().inputLogicGameData, shell.lastInput());
    EXPECT_EQ(Game()->sceneParameters().inputLogicGameData->Index(), 0);
}

TEST_F(DummyGameTest, ToolbarButtonsAndDebugAnswersAreLogged) {
    TestHost host;
    host.LoadScene("DummyLogicGameScene");
    host.Step();
    // Fired on the shared channel with no shell present; the game listens to that channel by
    // itself.
    engine::Resources::Shared<UIBtnTappedGameEvent>(kUIBtnTappedGameEventKey)->FireEvent(UIButtonType::RestartLevel);
    EXPECT_TRUE(host.LogContains("DummyLogicGameSC : UIBtnTapped RestartLevel"));
    // The game cannot know the real camera when no shell has fitted one, so these debug answers
    // are zeros and each request is logged.
    EXPECT_FLOAT_EQ(Game()->GetCameraOrthographicSize(), 0);
    EXPECT_EQ(Game()->GetCameraPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(host.LogContains("DummyLogicGameSC : GetCameraOrthographicSize"));
    EXPECT_TRUE(host.LogContains("DummyLogicGameSC : GetCameraPosition"));

    // Without a channel the buttons only log.
    Game()->_gameCompleteEvent.reset();
    Game()->SendGameCompleteTrueEventTapped();
    EXPECT_TRUE(host.LogContains("DummyLogicGameSC : SendGameCompleteTrueEventTapped"));
}

TEST_F(DummyGameTest, DataGetterAnswersItsAssetRecord) {
    TestHost host;
    auto getter = engine::Resources::LoadConfig<DebugLogicGameDataGetter>(DebugLogicGameDataGetter::kAssetPath);
    ASSERT_NE(getter, nullptr);
    // Read through the interface, as a caller that knows only the contract would do; the shared
    // pointer above keeps the object alive meanwhile.
    ICommonDataGetterOfLogicGameType& asGetter = *getter;
    EXPECT_EQ(asGetter.GetCommonLogicGameTypeData().GamesCount(), 10);
}
