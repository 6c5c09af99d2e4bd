// Each screen `game --scene` opens without the splash starts the app itself and becomes
// interactive: the game screen on the next level of the plan, the level-complete screen on the
// last completed one.

#include <fstream>

#include "app/settings_screen.h"
#include "shell/core/progress_data.h"
#include "shell/screens/settings_sc.h"
#include "tests/app/app_flow_support.h"

namespace app_flow {
namespace {

class DirectOpen : public AppFlowFixture {
protected:
    // Consent answered and, from an older save, the first `levelsPassed` levels done.
    void Returning(int levelsPassed) {
        engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
        engine::PlayerPrefs::SetInt("VTR_userAge", 30);
        const auto path = Shell::GameProgressDataProvider::FilePath();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "{\"levelsPassed\": " << levelsPassed << ", \"completedLogicGamesDict\": {}}";
    }

    static Shell::LevelDataPtr Level(int number) {
        return Shell::GameDataManager::Instance()->GetLevelDataByLevelNumber(number);
    }
};

TEST_F(DirectOpen, TheMainMenuStartsAndItsSettingsButtonOpensTheSettings) {
    Returning(0);
    host.LoadScene("MainMenuScene");
    ASSERT_TRUE(WaitReady("MainMenuScene")) << "at " << ActiveScene();
    ASSERT_TRUE(TapNamed(host, "SettingsButton"));
    EXPECT_TRUE(WaitReady(app::kSettingsSceneName)) << "at " << ActiveScene();
}

TEST_F(DirectOpen, TheGameScreenPlaysTheNextLevelOfThePlanAndPauses) {
    Returning(3);
    host.LoadScene("GameScene");
    Shell::GameSC* game = WaitGame();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    const Shell::LevelDataPtr next = Level(4);
    EXPECT_EQ(game->sceneParameters().logicGameType, next->logicGameType());
    EXPECT_EQ(game->sceneParameters().levelIndex, next->indexInTheListOfThisTypeOfGame());
    host.StepSeconds(1);
    ASSERT_TRUE(TapNamed(host, "PauseButton"));
    EXPECT_TRUE(host.StepUntil([] { return Find("PausePopup") != nullptr; }, 120));
}

TEST_F(DirectOpen, TheLevelCompleteScreenShowsTheLastCompletedLevelAndContinuesToTheNext) {
    Returning(3);
    host.LoadScene("LevelCompleteScene");
    ASSERT_TRUE(host.StepUntil([] { return Ready("LevelCompleteScene") && Find("ContinueButton"); }, 900))
        << "at " << ActiveScene();
    auto* screen = FindComponent<Shell::LevelCompleteSC>();
    ASSERT_NE(screen, nullptr);
    const Shell::LevelDataPtr last = Level(3);
    EXPECT_EQ(screen->sceneParameters().logicGameType, last->logicGameType());
    EXPECT_EQ(screen->sceneParameters().indexOfLogicGameType, last->indexInTheListOfThisTypeOfGame());
    EXPECT_EQ(screen->sceneParameters().totalLevelsComplete, 3);
    EXPECT_EQ(screen->sceneParameters().currentInProgressRankIndex,
              Shell::GameDataManager::Instance()->playerData().rankIndex() + 1);
    host.StepSeconds(2);
    ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    Shell::GameSC* game = WaitGame();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    EXPECT_EQ(game->sceneParameters().logicGameType, Level(4)->logicGameType());
}

}  // namespace
}  // namespace app_flow
