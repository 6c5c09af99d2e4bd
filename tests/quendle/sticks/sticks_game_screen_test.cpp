// Matchstick levels from the real game screen: the menu's Play opens the first unsolved entry of
// the level plan through the shell's registry. A move level and a remove level are won by the
// solver's moves dragged by touch, the shell hearing the completion once; a wrong move runs the
// budget out, the figure and the toolbar's counter come back, and the level is still won.

#include "tests/app/app_flow_support.h"

#include "core/persistence/player_prefs_helper.h"
#include "shell/ui/like_game_prompt.h"

namespace {

using namespace app_flow;
using GameScripts::SticksFigures::SticksFigureGameController;

// The tests go the player's way: earlier entries of the level plan are marked completed, Play
// opens the next one, and sticks are dragged by touch on the real screen. The outcome is read from
// the shell's log, its scenes and the rank score as well as from the game's controller. One
// parameterised test wins a remove level and a move level; the other spends the budget of an add
// level on a wrong move and then wins it after the reset.
struct ScreenCase {
    int index;
    Kestrova::SticksGameType variant;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << "index " << c.index; }
};

// Shared by the parameterised test and the plain one. It turns the solver's spots into touches on
// the places they stand for.
class SticksGameScreenFixture : public AppFlowFixture {
protected:
    void SetUp() override {
        AppFlowFixture::SetUp();
        // the like question of every N-th level is answered already
        Kestrova::Runtime::Utils::PlayerPrefsHelper::SetBool(Shell::PopupsControllerExtension::k_reviewPopupAlreadyShown, true);
    }
    // Every entry of the level list before (SticksFigures, index) marked completed.
    void CompleteEverythingBefore(int index) {
        Shell::GameDataManager* data = Shell::GameDataManager::Instance();
        for (const auto& entry : data->levelDatas()) {
            // The list is walked in plan order and left at the wanted entry, which stays unsolved
            // and so is the one Play opens.
            if (entry->logicGameType() == LogicGameType::SticksFigures && entry->indexInTheListOfThisTypeOfGame() == index) return;
            data->SetLogicGameComplete(entry->logicGameType(), entry->indexInTheListOfThisTypeOfGame());
        }
        // Ends this helper but not the test, which then stops at its own checks on the opened
        // level.
        FAIL() << "the level plan has no matchstick level " << index;
    }
    // Looked up afresh on each call and null when the game's object is not in the scene.
    static SticksFigureGameController* Controller() {
        engine::GameObject* go = Find("SticksFiguresGame");
        return go ? go->GetComponent<SticksFigureGameController>() : nullptr;
    }
    GameScripts::SticksFigures::SticksFigurePlace* PlaceOf(const GameScripts::SticksFigures::StickSpot& spot) {
        SticksFigureGameController* c = Controller();
        // For a panel spot the column is the index in the panel's list of places and the row is
        // not used.
        if (spot.IsPanel()) return c->_placeSpawnerW->Places()[static_cast<size_t>(spot.col)];
        return c->_interactivePlaceSpawner->PlaceAt(spot.row, spot.col);
    }
    void Drag(const GameScripts::SticksFigures::StickSpot& from, const GameScripts::SticksFigures::StickSpot& to) {
        // Start and target are places, not sticks, so a drag from an empty place is possible and
        // simply picks nothing up.
        const engine::Vector3 a = PlaceOf(from)->GetPosition(), b = PlaceOf(to)->GetPosition();
        engine::testing::Drag(host, ScreenOf({a.x, a.y}), ScreenOf({b.x, b.y}), 12);
        host.StepSeconds(0.3f);
    }
};

// `WithParamInterface` adds the parameter to the common fixture, which itself stays usable with
// plain `TEST_F`.
class SticksGameScreenTest : public SticksGameScreenFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SticksGameScreenTest, PlaysTheLevelByTouchAndTheShellHearsOneCompletion) {
    StartAnswered();
    // Has to come before `Play`, which opens the first entry not yet completed.
    CompleteEverythingBefore(GetParam().index);
    Shell::GameSC* game = Play();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    ASSERT_EQ(game->levelData()->logicGameType(), LogicGameType::SticksFigures);
    ASSERT_EQ(game->levelData()->indexInTheListOfThisTypeOfGame(), GetParam().index);
    SticksFigureGameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->level().Variant(), GetParam().variant);
    host.StepSeconds(1.0f);
    // The screen may be gone once the level is won, so it is watched through a `Ref`. The check
    // below takes a vanished screen as solved and asks `completed()` only while it exists.
    engine::Ref<Shell::GameSC> screen(game);
    Solve(game);
    ASSERT_TRUE(!screen || screen->completed()) << "not solved";
    host.StepSeconds(2.0f);
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("SticksFigureGameController : Match!"), 1u);
    EXPECT_TRUE(WaitReady("LevelCompleteScene")) << "at " << ActiveScene();
    // One point for the level played; the entries marked completed beforehand add nothing.
    EXPECT_EQ(RankScore(), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, SticksGameScreenTest,
                         ::testing::Values(ScreenCase{1, Kestrova::SticksGameType::Remove},
                                           ScreenCase{2, Kestrova::SticksGameType::Move}),
                         [](const auto& info) {
                             return info.param.variant == Kestrova::SticksGameType::Remove ? "Remove" : "Move";
                         });

TEST_F(SticksGameScreenFixture, AWrongMoveRunsTheBudgetOutAndTheFigureAndTheCounterComeBack) {
    using GameScripts::SticksFigures::StickSpot;
    StartAnswered();
    CompleteEverythingBefore(3);  // an add level of one move
    Shell::GameSC* game = Play();
    ASSERT_NE(game, nullptr) << "at " << ActiveScene();
    SticksFigureGameController* c = Controller();
    ASSERT_NE(c, nullptr);
    // With a budget of one, a single wrong move is enough to use it up.
    ASSERT_EQ(c->level().turns, 1);
    host.StepSeconds(1.0f);
    EXPECT_EQ(host.LogCount("UpdateRemainingTurnsTextView 1"), 1u) << "the toolbar shows the budget";
    auto moves = GameScripts::SticksFigures::SolveSticksLevel(c->level());
    ASSERT_TRUE(moves);
    const auto solution = moves->front();
    // Row -2 means that no filled place was found; the assertion after the loop catches that.
    StickSpot wrong{-2, 0};
    for (auto* place : c->_interactivePlaceSpawner->AllPlaces()) {
        if (!place->IsEmpty()) {
            wrong = {place->Coord.x, place->Coord.y};
            break;
        }
    }
    ASSERT_NE(wrong.row, -2);
    // Moves a stick of the figure to the spot where the solution wants an added one, so the target
    // is filled but the figure now lacks a stick.
    Drag(wrong, solution.to);
    EXPECT_EQ(host.LogCount("UpdateRemainingTurnsTextView 0"), 1u);
    // The budget is spent and the reset has not happened yet, so even the solution's own stick
    // must not move to the gap.
    Drag(solution.from, wrong);  // frozen at home: nothing moves
    EXPECT_TRUE(PlaceOf(wrong)->IsEmpty());
    host.StepSeconds(2.5f);
    // `CurrentTurns` counts the moves made, so it is back at 0, while the toolbar shows the moves
    // left and returns to 1.
    EXPECT_EQ(c->turns()->CurrentTurns(), 0) << "the level was put back";
    EXPECT_FALSE(PlaceOf(wrong)->IsEmpty());
    // Once when the level opened and once more after the reset.
    EXPECT_EQ(host.LogCount("UpdateRemainingTurnsTextView 1"), 2u) << "the toolbar shows the budget again";
    EXPECT_EQ(host.LogCount("UpdateRemainingTurnsTextView -"), 0u) << "never a negative counter";
    EXPECT_FALSE(game->completed());
    engine::Ref<Shell::GameSC> screen(game);
    // Solving now shows that the reset left a playable level, with its sticks free and its budget
    // whole.
    Solve(game);
    ASSERT_TRUE(!screen || screen->completed());
    host.StepSeconds(2.0f);
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
}

}  // namespace
