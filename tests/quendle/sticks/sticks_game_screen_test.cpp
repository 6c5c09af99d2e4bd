// A move level and a remove level of matchstick figures from the real game screen: the menu's
// Play opens the first unsolved entry of the level plan through the shell's registry, the solver's
// moves are dragged by touch, and the shell hears the completion once.

#include "tests/app/app_flow_support.h"

namespace {

using namespace app_flow;
using GameScripts::SticksFigures::SticksFigureGameController;

struct ScreenCase {
    int index;
    Kestrova::SticksGameType variant;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << "index " << c.index; }
};

class SticksGameScreenTest : public AppFlowFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Every entry of the level list before (SticksFigures, index) marked completed.
    void CompleteEverythingBefore(int index) {
        Shell::GameDataManager* data = Shell::GameDataManager::Instance();
        for (const auto& entry : data->levelDatas()) {
            if (entry->logicGameType() == LogicGameType::SticksFigures && entry->indexInTheListOfThisTypeOfGame() == index) return;
            data->SetLogicGameComplete(entry->logicGameType(), entry->indexInTheListOfThisTypeOfGame());
        }
        FAIL() << "the level plan has no matchstick level " << index;
    }
};

TEST_P(SticksGameScreenTest, PlaysTheLevelByTouchAndTheShellHearsOneCompletion) {
    StartAnswered();
    CompleteEverythingBefore(GetParam().index);
    Shell::GameSC* game = Play();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    ASSERT_EQ(game->levelData()->logicGameType(), LogicGameType::SticksFigures);
    ASSERT_EQ(game->levelData()->indexInTheListOfThisTypeOfGame(), GetParam().index);
    auto* controller = Find("SticksFiguresGame")->GetComponent<SticksFigureGameController>();
    ASSERT_EQ(controller->level().Variant(), GetParam().variant);
    host.StepSeconds(1.0f);
    engine::Ref<Shell::GameSC> screen(game);
    Solve(game);
    ASSERT_TRUE(!screen || screen->completed()) << "not solved";
    host.StepSeconds(2.0f);
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("SticksFigureGameController : Match!"), 1u);
    EXPECT_TRUE(WaitReady("LevelCompleteScene")) << "at " << ActiveScene();
    EXPECT_EQ(RankScore(), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, SticksGameScreenTest,
                         ::testing::Values(ScreenCase{1, Kestrova::SticksGameType::Remove},
                                           ScreenCase{2, Kestrova::SticksGameType::Move}),
                         [](const auto& info) {
                             return info.param.variant == Kestrova::SticksGameType::Remove ? "Remove" : "Move";
                         });

}  // namespace
