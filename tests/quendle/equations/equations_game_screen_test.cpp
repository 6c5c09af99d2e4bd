// The equations kind through the real game screen, by touches only: routed by the shell's
// registry, its scene loaded beside the game screen, digit tiles dragged into the grid, the win
// reported once; a generated level the same way; the restart button reloading the level clean.

#include "tests/app/app_flow_support.h"
#include "tests/quendle/kind_screen_support.h"

#include "equations_play_support.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/equations/equations_solver.h"

namespace {

using namespace equations_test;

// Both ways of starting the first level share one helper here. It goes from the menu to the game
// screen, solves the level and drags in the answer, so a test only chooses the rotation beforehand
// and checks what was kept afterwards.
class EquationsGameScreenTest : public kind_test::FreshGameScreenFixture {
protected:
    // Copied from the controller while the level is up, so a test can check it after the helper
    // returns without touching the controller again.
    bool generated = false;


    // A failed ASSERT leaves only this helper, not the calling test, whose later checks still run.
    void PlayFirstLevelToCompletion() {
        StartToMenu(true);
        Shell::GameSC::Load({Kestrova::LogicGameType::Equations, 0}, false);
        Shell::GameSC* screen = WaitGame();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(engine::SceneManager::GetSceneByName("GameEquations"), nullptr);
        EquationsGameController* c = EquationsController();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(screen->adapter(), static_cast<Kestrova::ILogicGameAdapter*>(c));
        generated = c->generatedLevel();
        host.StepSeconds(1);
        auto solution = SolveEquationsLevel(c->level());
        ASSERT_TRUE(solution);
        PlaySolution(host, c, *solution);
        // The reference is tested before each use, so the wait also ends if the screen goes away,
        // and the ASSERT below then fails.
        engine::Ref<Shell::GameSC> screenRef(screen);
        host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
        ASSERT_TRUE(screenRef && screenRef->completed());
        // Two more seconds pass before the log is counted, so a late second report would show up
        // as 2.
        host.StepSeconds(2);
        EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
        EXPECT_EQ(host.LogCount("AbstractGameController : Match!"), 1u);
    }
};

TEST_F(EquationsGameScreenTest, TheFirstLevelPlaysThroughTheGameScreenAndCompletesOnce) {
    PlayFirstLevelToCompletion();
    EXPECT_FALSE(generated);
}

TEST_F(EquationsGameScreenTest, AGeneratedLevelPlaysThroughTheGameScreenAndIsStoredUnderItsKey) {
    // The rotation must be replaced before the helper loads the level, because that is when the
    // kind's generating flag matters.
    GameScripts::LevelRotationManager::SetAssetForTests(RotationWithRandomEquations());
    PlayFirstLevelToCompletion();
    EXPECT_TRUE(generated);
    // The level is requested by index 0 but stored by number, hence "e1".
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("e1"));
}

TEST_F(EquationsGameScreenTest, TheRestartButtonReloadsTheLevelClean) {
    StartToMenu(true);
    Shell::GameSC::Load({Kestrova::LogicGameType::Equations, 0}, false);
    ASSERT_NE(WaitGame(), nullptr);
    EquationsGameController* c = EquationsController();
    ASSERT_NE(c, nullptr);
    host.StepSeconds(1);
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    PlayInto(host, c, 0, solution->front());
    ASSERT_FALSE(c->DigitPlaces().front()->IsEmpty());
    ASSERT_TRUE(app_flow::TapNamed(host, "RestartButton"));
    host.Step(2);
    EXPECT_TRUE(host.LogContains("GameSC : RestartLevelBtnTapped"));
    ASSERT_NE(WaitGame(), nullptr);
    // The controller is looked up again because the reload builds the scene anew, and the earlier
    // pointer belonged to the old one.
    c = EquationsController();
    ASSERT_NE(c, nullptr);
    host.StepSeconds(1);
    EXPECT_TRUE(c->DigitPlaces().front()->IsEmpty());
    for (EquationsItem* tile : c->Tiles()) EXPECT_EQ(tile->CurrentPlace(), tile->DefaultPlace());
    int scenes = 0;
    // Each comparison adds 0 or 1, so an old scene left beside the new one would give 2.
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        scenes += engine::SceneManager::GetSceneAt(i)->name() == "GameEquations";
    EXPECT_EQ(scenes, 1);
    // The solution found before the restart is reused, so this also relies on the reload bringing
    // back the same level.
    PlaySolution(host, c, *solution);
    engine::Ref<Shell::GameSC> screen(app_flow::FindComponent<Shell::GameSC>());
    host.StepUntil([&] { return !screen || screen->completed(); }, 240);
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
}

}  // namespace
