// The equations kind through the real game screen, by touches only: routed by the shell's
// registry, its scene loaded beside the game screen, digit tiles dragged into the grid, the win
// reported once; and a generated level the same way.

#include "tests/app/app_flow_support.h"

#include "equations_play_support.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/equations/equations_solver.h"

namespace {

using namespace equations_test;

class EquationsGameScreenTest : public app_flow::AppFlowFixture {
protected:
    bool generated = false;

    void SetUp() override {
        AppFlowFixture::SetUp();
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        GameScripts::Abstractions::AbstractGameController::ClearStoredSceneParameters();
    }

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
        engine::Ref<Shell::GameSC> screenRef(screen);
        host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
        ASSERT_TRUE(screenRef && screenRef->completed());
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
    GameScripts::LevelRotationManager::SetAssetForTests(RotationWithRandomEquations());
    PlayFirstLevelToCompletion();
    EXPECT_TRUE(generated);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("e1"));
}

}  // namespace
