// The test kind through the real game screen, by touches only: routed by the shell's registry,
// its scene loaded beside the game screen, pieces dragged into slots, the win reported once, the
// turns shown on the screen's label, and the restart button reloading the level clean.

#include "tests/app/app_flow_support.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "quendle/framework/level_routing.h"
#include "shell/core/logic_games_catalogue.h"
#include "test_kind.h"

namespace {

using namespace quendle_test;

// Looks the controller up by object name at the moment of the call and gives null when the object
// is absent. A pointer taken before a restart belongs to the old scene, so the restart test calls
// this again after the reload.
TestKindController* Game() {
    engine::GameObject* go = engine::GameObject::Find("TestKindGame");
    return go ? go->GetComponent<TestKindController>() : nullptr;
}

class GameScreenFixture : public app_flow::AppFlowFixture {
protected:
    TestKindAssets assets;

    // The base set-up runs first because it provides the app the rest builds on. The tracker,
    // rotation and stored parameters are static and would carry over from a test run earlier in
    // the same process, so they are reset before the level is written.
    void SetUp() override {
        AppFlowFixture::SetUp();
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        GameScripts::LevelRotationManager::SetAssetForTests(TestRotation());
        GameScripts::Abstractions::AbstractGameController::ClearStoredSceneParameters();
        RegisterTestKind();
        // The tests below count on these numbers: one move must leave 5 of the 6 turns, and two
        // placed pieces must fill both slots and win.
        assets.WriteLevel(1, R"({"amountOfPlaces": 3, "slots": 2, "turns": 6})");
        // The kind is known to this test's registry only.
        auto loader = std::make_shared<GameScripts::LogicGameSceneLoader>();
        loader->_logicGameType = GameScripts::GameType::Weights;
        Shell::LogicGameAssets::Register("QuendleTestKindLoader", loader);
        auto getter = std::make_shared<GameScripts::LogicGameDataGetter>();
        getter->_logicGameData = Kestrova::CommonLogicGameTypeData(1);
        Shell::LogicGameAssets::Register("QuendleTestKindDataGetter", getter);
        auto registry = Shell::ExternalLogicGameDatasContainer::Load(Shell::ExternalLogicGameDatasContainer::c_defaultPath);
        ASSERT_TRUE(registry);
        auto entries = registry->entries();
        // The two strings have to match the names registered above, data getter first and loader
        // second. The list is a copy, so the new entry takes effect only once it is handed back
        // with SetEntries.
        entries.push_back({Kestrova::LogicGameType::Weights, {"QuendleTestKindDataGetter", "QuendleTestKindLoader"}});
        registry->SetEntries(entries);
    }
    void TearDown() override {
        // The names were registered statically and outlive the fixture object, so they are taken
        // out here before the base tears the app down.
        Shell::LogicGameAssets::Unregister("QuendleTestKindLoader");
        Shell::LogicGameAssets::Unregister("QuendleTestKindDataGetter");
        AppFlowFixture::TearDown();
    }
    // Both ends of the drag are read from world positions at the time of the call and turned into
    // screen points, so the helper works wherever the layout has put the pieces. The piece must be
    // at rest, or the touch starts where it no longer is.
    void DragIntoSlot(TestKindController* c, int piece, int slot) {
        engine::testing::Drag(host, app_flow::ScreenOf(engine::Vector2{c->pieces()[piece]->transform()->position().x,
                                                                       c->pieces()[piece]->transform()->position().y}),
                              app_flow::ScreenOf(engine::Vector2{c->slots()[slot]->transform()->position().x,
                                                                 c->slots()[slot]->transform()->position().y}),
                              12);
        // Longer than the half-second snap, so the piece has landed before the caller checks
        // anything.
        host.StepSeconds(0.8f);
    }
};

TEST_F(GameScreenFixture, TheTestKindPlaysThroughTheGameScreenAndRestartsClean) {
    StartToMenu(true);
    Shell::GameSC::Load({Kestrova::LogicGameType::Weights, 0}, false);
    Shell::GameSC* screen = WaitGame();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(engine::SceneManager::GetSceneByName(kSceneName), nullptr);
    TestKindController* c = Game();
    ASSERT_NE(c, nullptr);
    // The cast turns the controller into the interface type the screen holds, so the comparison is
    // between two pointers to the same base.
    EXPECT_EQ(screen->adapter(), static_cast<Kestrova::ILogicGameAdapter*>(c));
    host.StepSeconds(1);

    DragIntoSlot(c, 0, 0);
    EXPECT_FALSE(screen->completed());
    EXPECT_TRUE(host.LogContains("LogicGameTextController : UpdateRemainingTurnsTextView 5"));

    // A picture of the screen with one piece placed: the piece shows in its slot.
    auto shot = quendle_test::SaveScreenshot(host, "quendle_test_kind.png");
    ASSERT_TRUE(shot);
    const engine::Vector3 slot = c->slots()[0]->transform()->position();
    const engine::Vector2 at = app_flow::ScreenOf(engine::Vector2{slot.x, slot.y});
    // The picture's rows run opposite to screen y, so the row is mirrored: on a picture 1920 high,
    // y 500 is read from row 1419.
    engine::Color32 px = shot->GetPixel(static_cast<int>(at.x), shot->height - 1 - static_cast<int>(at.y));
    EXPECT_GT(px.r, px.b + 60) << "the orange piece in the first slot";

    engine::GameObject* turns = app_flow::Find("Turns");
    ASSERT_NE(turns, nullptr);
    EXPECT_NE(turns->GetComponent<engine::Text>()->text().find("5"), std::string::npos);
    DragIntoSlot(c, 1, 1);
    // The win may take the screen down while the test waits. The Ref turns false in that case,
    // which ends the wait without touching a dead object, and the assertion after it tells a win
    // from a vanished screen.
    engine::Ref<Shell::GameSC> screenRef(screen);
    host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
    ASSERT_TRUE(screenRef && screenRef->completed());
    // An exact count, because a win reported twice would still pass a plain search of the log.
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
}

TEST_F(GameScreenFixture, TheRestartButtonReloadsTheLevelClean) {
    StartToMenu(true);
    Shell::GameSC::Load({Kestrova::LogicGameType::Weights, 0}, false);
    ASSERT_NE(WaitGame(), nullptr);
    TestKindController* c = Game();
    ASSERT_NE(c, nullptr);
    host.StepSeconds(1);
    DragIntoSlot(c, 0, 0);
    ASSERT_FALSE(c->slots()[0]->IsEmpty());
    ASSERT_TRUE(app_flow::TapNamed(host, "RestartButton"));
    host.Step(2);
    EXPECT_TRUE(host.LogContains("GameSC : RestartLevelBtnTapped"));
    // The screen and the controller are both fetched again, since the ones from before the tap
    // went with the old level.
    Shell::GameSC* screen = WaitGame();
    ASSERT_NE(screen, nullptr);
    c = Game();
    ASSERT_NE(c, nullptr);
    host.StepSeconds(1);
    EXPECT_TRUE(c->slots()[0]->IsEmpty());
    EXPECT_EQ(c->turnsLeft(), 6);
    EXPECT_FALSE(c->levelCompleted());
    // The level scene is loaded beside others, so a restart that loaded it again without unloading
    // the old one would show here as a count of 2.
    int scenes = 0;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        scenes += engine::SceneManager::GetSceneAt(i)->name() == kSceneName;
    EXPECT_EQ(scenes, 1);
}

}  // namespace
