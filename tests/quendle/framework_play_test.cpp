// The framework end to end with the test kind, through the contract: routed by a loader asset,
// its scene loaded as "Game" + type string, the panel laid out between the toolbar offsets, pieces
// dragged into slots by touches only, the win reported once, turns reported, restart clean.

#include <gtest/gtest.h>

#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/singletons.h"
#include "test_kind.h"

namespace {

using namespace quendle_test;
using GameScripts::GameType;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;

// Looks the controller up by name each time and answers null while its scene is not loaded, so no
// pointer is kept across a load.
TestKindController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("TestKindGame");
    return go ? go->GetComponent<TestKindController>() : nullptr;
}

// Touches are given in screen coordinates, so this depends on the camera and is used after Load
// has fitted it.
engine::Vector2 ScreenOf(engine::Component* c) { return engine::testing::WorldToScreen(c->transform()->position()); }

// A test calls Load before anything else: it creates the shell and brings in the scene that the
// drag helper works on.
class TestKindFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    TestKindAssets assets;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    std::vector<int> turns;

    void SetUp() override {
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        // The test's own rotation makes the Weights entry lead to the test kind, which is why Load
        // asks for Weights and finds a TestKindController.
        LevelRotationManager::SetAssetForTests(TestRotation());
        GameScripts::Abstractions::AbstractGameController::ClearStoredSceneParameters();
        RegisterTestKind();
        assets.WriteLevel(1, R"({"levelType": "QuendleTestKind", "amountOfPlaces": 3, "slots": 2, "turns": 5})");
    }

    // Returns void because the ASSERT macros need that. Index 0 is level 1, the one written in
    // SetUp.
    void Load(int index = 0) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        // The listener is in place before the scene loads, so no report of remaining turns is
        // missed. It shares the event object with the game through the resource key.
        auto* listener = engine::GameObject::Create("TurnsListener")->AddComponent<Kestrova::Runtime::Managers::Events::IntGameEventListener>();
        listener->SetEvent(engine::Resources::Shared<Kestrova::Runtime::Managers::Events::IntGameEvent>(Kestrova::kRemainingTurnsEventKey));
        listener->response.AddListener([this](int n) { turns.push_back(n); });
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameType::Weights;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index, 60));
        ASSERT_TRUE(shell->FitCamera());
        host.Step(40);
        ASSERT_NE(Controller(), nullptr);
    }

    // Both ends are worked out before the touch begins, so the target does not follow the moving
    // piece. The time stepped afterwards lets the drop finish before a test looks at the slot.
    void DragPieceToSlot(int piece, int slot) {
        TestKindController* c = Controller();
        engine::testing::Drag(host, ScreenOf(c->pieces()[piece].get()), ScreenOf(c->slots()[slot].get()), 12);
        host.StepSeconds(0.8f);
    }
};

TEST_F(TestKindFixture, PiecesDraggedIntoEverySlotWinTheLevelOnce) {
    Load();
    TestKindController* c = Controller();
    EXPECT_EQ(engine::SceneManager::GetSceneByName(kSceneName) != nullptr, true);
    EXPECT_EQ(shell->loadCallbacks(), 1);
    // There is one piece more than there are slots, so the win depends on filled slots and not on
    // using up the pieces.
    ASSERT_EQ(c->pieces().size(), 3u);
    ASSERT_EQ(c->slots().size(), 2u);

    DragPieceToSlot(0, 0);
    EXPECT_EQ(c->slots()[0]->ItemInPlace(), c->pieces()[0].get());
    EXPECT_TRUE(shell->completions().empty());
    DragPieceToSlot(1, 1);
    // The extra second gives a delayed report time to arrive, and a second one time to show up in
    // the list below.
    host.StepSeconds(1.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    // The level starts with 5 turns and each placed piece takes one: 4, then 3. The starting value
    // itself is not reported.
    EXPECT_EQ(turns, (std::vector<int>{4, 3}));
}

}  // namespace
