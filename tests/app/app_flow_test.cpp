// The game end to end, by injected touches only.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_flow_support.h"
#include "engine/platform/application.h"

namespace {

using namespace app_flow;

// StandIn installs no provider and leaves the start-up's own choice; the other two replace it
// before the splash loads.
enum class Adverts { StandIn, Instant, EveryOneFails };

// AppFlowFixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EndToEnd : public AppFlowFixture, public ::testing::WithParamInterface<Adverts> {};

// Fresh install → questions → menu → each kind's first level through the game screen, one rank
// point each, Continue between them; then a restart where Play opens the first unsolved level.
TEST_P(EndToEnd, FreshInstallPlaysEveryKindsFirstLevelAndARestartContinues) {
    // Shared between the test and the provider, so the shows can still be counted here after the
    // provider is handed over.
    auto shows = std::make_shared<RecordingAdsProvider::Shows>();
    if (GetParam() == Adverts::Instant) app::SetAdsProviderForStartup(std::make_shared<RecordingAdsProvider>(shows));
    if (GetParam() == Adverts::EveryOneFails) app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    StartToMenu(true);
    ASSERT_TRUE(TapNamed(host, "PlayButton"));

    // The order is part of the check: Continue must offer the kinds in this sequence, and the rank
    // and level totals are derived from the position in it.
    const LogicGameType kinds[] = {LogicGameType::Puzzle, LogicGameType::Memory, LogicGameType::Pipes,
                                   LogicGameType::Lasers, LogicGameType::Ropes, LogicGameType::SticksFigures,
                                   LogicGameType::Untangle, LogicGameType::Equations,
                                   LogicGameType::Sort, LogicGameType::Maze,
                                   LogicGameType::Unblock, LogicGameType::Paths,
                                   LogicGameType::PathsSingle,
                                   LogicGameType::Weights, LogicGameType::Figures,
                                   LogicGameType::Differences};
    const int kindCount = static_cast<int>(std::size(kinds));
    for (int i = 0; i < kindCount; ++i) {
        SCOPED_TRACE(i);
        // Fetched anew each round, since Continue opens another game screen.
        Shell::GameSC* game = WaitGame();
        ASSERT_TRUE(game) << "game screen not ready at " << ActiveScene();
        ASSERT_EQ(game->levelData()->logicGameType(), kinds[i]);
        ASSERT_EQ(game->levelData()->indexInTheListOfThisTypeOfGame(), 0);
        // A Pollund kind's first level plays the hand cursor over the game's own tutorial points.
        if (kinds[i] <= LogicGameType::Ropes) {
            // The condition compares enum values, so it relies on Puzzle to Ropes being numbered
            // ahead of the other kinds.
            EXPECT_TRUE(game->_logicGameTutorialController->IsPlaying());
        }
        if (i == 0) {
            host.StepSeconds(1.5f);
            EXPECT_TRUE(FindComponent<Shell::TutorialBubbleVC>()) << "the fresh install's toolbar bubbles";
        }
        // Solving can end with the game screen destroyed, which would leave the plain pointer
        // dangling. The Ref turns empty instead, and an empty one counts as solved; the wait for
        // the level-complete screen then confirms it.
        engine::Ref<Shell::GameSC> screen(game);
        Solve(game);
        ASSERT_TRUE(!screen || screen->completed()) << "not solved";
        // The tenth level asks whether the player likes the game; "No" leads on.
        if (i + 1 == 10) {
            // This is the round with i at 9, the Maze level. The question has to be answered
            // before the level-complete screen is awaited.
            ASSERT_TRUE(host.StepUntil([] { return Find("NoButton") != nullptr; }, 300)) << "no like question";
            host.StepSeconds(0.5f);
            ASSERT_TRUE(TapNamed(host, "NoButton"));
        }
        ASSERT_TRUE(WaitReady("LevelCompleteScene")) << "at " << ActiveScene();
        EXPECT_EQ(RankScore(), i + 1) << "one point per level";
        EXPECT_EQ(FindComponent<Shell::LevelCompleteSC>()->sceneParameters().totalLevelsComplete, i + 1);
        // A ready screen may still be growing its button from nothing, and TapNamed refuses an
        // object without size, so the wait is for a size above zero.
        ASSERT_TRUE(host.StepUntil([] { return Tappable("ContinueButton"); }, 300));
        ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    }
    // Continue after every kind's first level loads the picture puzzle's second level.
    Shell::GameSC* next = WaitGame();
    ASSERT_TRUE(next);
    // From the first completed level on, each Continue plays an interstitial.
    if (GetParam() == Adverts::Instant) {
        // Continue was tapped once per kind, so 16 interstitials are expected. The count is read
        // once the next game screen is ready, when the last advert is over.
        EXPECT_EQ(shows->Count(Kestrova::Runtime::Managers::Ads::AdType::Interstitial), kindCount);
    }
    EXPECT_EQ(next->levelData()->logicGameType(), LogicGameType::Puzzle);
    EXPECT_EQ(next->levelData()->indexInTheListOfThisTypeOfGame(), 1);

    // The host keeps its preferences in files, so the answers given earlier must survive. With
    // false, StartToMenu answers no questions, and a policy question asked again would keep the
    // menu from being reached.
    host.Restart();
    app::RegisterAll();
    StartToMenu(false);
    EXPECT_EQ(RankScore(), kindCount);
    ASSERT_TRUE(TapNamed(host, "PlayButton"));
    Shell::GameSC* resumed = WaitGame();
    ASSERT_TRUE(resumed);
    // Index 0 of every kind is done, so the first unsolved level is Puzzle's index 1, the same one
    // Continue had led to before the restart.
    EXPECT_EQ(resumed->levelData()->logicGameType(), LogicGameType::Puzzle);
    EXPECT_EQ(resumed->levelData()->indexInTheListOfThisTypeOfGame(), 1);
    // The same wait after which the bubbles were seen on the fresh install, so their absence now
    // is not just a matter of looking too early.
    host.StepSeconds(1.5f);
    EXPECT_FALSE(resumed->_logicGameTutorialController->IsPlaying());
    EXPECT_FALSE(FindComponent<Shell::TutorialBubbleVC>()) << "bubbles only until a level is complete";
}

INSTANTIATE_TEST_SUITE_P(Adverts, EndToEnd, ::testing::Values(Adverts::StandIn, Adverts::Instant, Adverts::EveryOneFails),
                         [](const auto& info) {
                             return info.param == Adverts::StandIn   ? "StandInAdverts"
                                    : info.param == Adverts::Instant ? "InstantAdverts"
                                                                     : "EveryAdvertFails";
                         });

// A returning player's files, written where earlier versions keep them: read at the start and
// written back there.
class ReturningPlayer : public AppFlowFixture {
protected:
    static std::filesystem::path At(const char* relative) { return engine::Application::PersistentDataPath() / relative; }
    static void Write(const char* relative, const std::string& text) {
        // The folders are created first because opening a file for writing does not create them.
        // The temporary stream closes at the end of its statement, so the text is on disk before
        // the game starts.
        std::filesystem::create_directories(At(relative).parent_path());
        std::ofstream(At(relative)) << text;
    }
    // A file that cannot be opened gives an empty string, so the searches in the test fail with a
    // message instead of crashing.
    static std::string Read(const char* relative) {
        std::ifstream in(At(relative));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ReturningPlayer, ProgressAtItsDocumentedPlacesIsReadAndKeptThere) {
    constexpr const char* kProgress = "GameData/GameProgressFile/gamedata.json";
    constexpr const char* kPlayer = "PlayerData/player.json";
    // Both files must be written before StartAnswered, as the game reads them while starting.
    Write(kProgress, R"({"levelsPassed": 0, "completedLogicGamesDict": {"Puzzle": [0], "Memory": [0]},)"
                     R"( "lastPlayedLogicGameType": 1})");
    Write(kPlayer, R"({"rankIndex": 1, "rankScore": 4})");
    app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    StartAnswered();
    auto* data = Shell::GameDataManager::Instance();
    // The total comes from the completed lists, one level each for Puzzle and Memory, and not from
    // levelsPassed, which is 0 in the file.
    EXPECT_EQ(data->GetTotalCompletedLevelsCount(), 2);
    EXPECT_EQ(RankScore(), 4);
    EXPECT_EQ(data->playerData().rankIndex(), 1);
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->levelData()->logicGameType(), LogicGameType::Pipes) << "the first level not yet done";
    game->WinLevelBtnTapped();
    ASSERT_TRUE(WaitReady("LevelCompleteScene"));
    // Read only once the level-complete screen is ready, by which time the win must have been
    // saved.
    const std::string progress = Read(kProgress);
    EXPECT_NE(progress.find("\"Pipes\": ["), std::string::npos) << progress;
    // The older entry must remain beside the new one, so saving may not drop progress that was
    // read in. The searches match the exact spacing of the written JSON.
    EXPECT_NE(progress.find("\"Memory\": ["), std::string::npos) << progress;
    // The stored score of 4 plus one point for the level just won.
    EXPECT_NE(Read(kPlayer).find("\"rankScore\": 5"), std::string::npos) << Read(kPlayer);
}

}  // namespace
