// Matchstick figures played through the contract by touches only: routed by the kind's loader
// asset, the scene "GameSticksFigures" fitted by the shell's camera, sticks dragged and tapped,
// one completion per level, the budget reset when the moves run out, bad levels loaded as the
// empty board.

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>

#include "app/scenes.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "contract/game_events.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/level_routing.h"
#include "tests/quendle/test_kind.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/sticks/sticks_figure_controller.h"
#include "quendle/games/sticks/sticks_solver.h"
#include "sticks_support.h"
#include "tests/quendle/kind_stage.h"
#include "tests/quendle/screen_profiles.h"

namespace {

using namespace sticks_test;
using GameScripts::GameType;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;
using Kestrova::Runtime::Managers::Events::IntGameEvent;
using Kestrova::Runtime::Managers::Events::IntGameEventListener;

SticksFigureGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("SticksFiguresGame");
    return go ? go->GetComponent<SticksFigureGameController>() : nullptr;
}

class SticksPlayFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    std::vector<int> remaining;

    void SetUp() override {
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        app::RegisterAll();
    }

    void Load(int levelNumber, bool fit = true) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        auto* listener = engine::GameObject::Create("TurnsListener")->AddComponent<IntGameEventListener>();
        listener->SetEvent(engine::Resources::Shared<IntGameEvent>(Kestrova::kRemainingTurnsEventKey));
        listener->response.AddListener([this](int n) { remaining.push_back(n); });
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameType::SticksFigures;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, levelNumber - 1, 60));
        if (fit) {
            ASSERT_TRUE(shell->FitCamera());
        }
        host.Step(40);
        ASSERT_NE(Controller(), nullptr);
    }

    SticksFigurePlace* PlaceOf(const StickSpot& spot) {
        SticksFigureGameController* c = Controller();
        if (spot.IsPanel()) return c->_placeSpawnerW->Places()[static_cast<size_t>(spot.col)];
        return c->_interactivePlaceSpawner->PlaceAt(spot.row, spot.col);
    }
    engine::Vector2 ScreenOf(const StickSpot& spot) {
        return engine::testing::WorldToScreen(PlaceOf(spot)->GetPosition());
    }
    void DragStick(const StickMove& move, float settle = 0.8f) {
        engine::testing::Drag(host, ScreenOf(move.from), ScreenOf(move.to), 12);
        host.StepSeconds(settle);
    }
    int MinRemaining() const { return remaining.empty() ? 0 : *std::min_element(remaining.begin(), remaining.end()); }
};

class SticksPlayThroughTest : public SticksPlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SticksPlayThroughTest, TheSolverMovesPlayedByTouchWinTheLevelOnce) {
    Load(GetParam());
    SticksFigureGameController* c = Controller();
    EXPECT_EQ(shell->loadCallbacks(), 1);
    ASSERT_FALSE(remaining.empty());
    EXPECT_EQ(remaining.front(), c->level().turns) << "the full budget is announced first";
    auto moves = SolveSticksLevel(c->level());
    ASSERT_TRUE(moves);
    for (const StickMove& move : *moves) {
        ASSERT_FALSE(PlaceOf(move.from)->IsEmpty()) << ToText(move.from);
        DragStick(move);
        EXPECT_FALSE(PlaceOf(move.to)->IsEmpty()) << "the stick landed on " << ToText(move.to);
    }
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(remaining.back(), 0);
    EXPECT_EQ(host.LogCount("SticksFigureGameController : Match!"), 1u);
}

// every shipped level, the add, remove and move variants among them
INSTANTIATE_TEST_SUITE_P(Levels, SticksPlayThroughTest, ::testing::Range(1, 46));

TEST_F(SticksPlayFixture, TappingAnEmptyPlaceBringsTheFirstPanelStickAndTheArrowShowsItOnTheFirstLevel) {
    Load(1);
    SticksFigureGameController* c = Controller();
    bool tutorialAnswer = false;
    c->StartTutorialIfExist([&](bool ran) { tutorialAnswer = ran; });
    ASSERT_TRUE(c->tutorial()) << "the first level has its arrow";
    EXPECT_EQ(c->tutorial()->waypoints().back(), PlaceOf({0, 0})->GetPosition());
    engine::testing::Tap(host, ScreenOf({0, 1}));  // a hidden place takes nothing
    host.StepSeconds(0.8f);
    EXPECT_TRUE(PlaceOf({0, 1})->IsEmpty());
    engine::testing::Tap(host, ScreenOf({0, 0}));
    host.Step(2);
    c->TryCompleteLevel();  // as a stick landing during the completion step
    host.StepSeconds(2.0f);
    EXPECT_EQ(host.LogCount("SticksFigureGameController : Match!"), 1u);
    EXPECT_FALSE(PlaceOf({0, 0})->IsEmpty());
    EXPECT_TRUE(tutorialAnswer) << "the first touch ends the arrow";
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// SetPos turns a stick by its place's horizontal flag alone, an angled panel place among them
// upright, and puts it on the place at once.
TEST_F(SticksPlayFixture, SetPosTurnsAStickLevelOrUprightByItsPlaceAndPutsItThereAtOnce) {
    Load(1);
    SticksFigureGameController* c = Controller();
    std::vector<SticksItem*> sticks = c->_interactivePlaceSpawner->ItemsOnField();
    const std::vector<SticksItem*> panel = c->PanelSticks();
    ASSERT_FALSE(panel.empty());
    sticks.push_back(panel.front());
    bool level = false, upright = false, angled = false;
    for (SticksItem* stick : sticks) {
        auto* place = dynamic_cast<SticksFigurePlace*>(stick->CurrentPlace());
        ASSERT_NE(place, nullptr);
        stick->transform()->SetPosition(place->GetPosition() + engine::Vector3{1, 1, 0});
        stick->transform()->SetEulerAngles({0, 0, 30});
        stick->SetPos();
        EXPECT_EQ(stick->transform()->position(), place->GetPosition());
        const float expected = place->IsHorizontal ? 0.0f : -90.0f;
        EXPECT_LT(engine::Quaternion::Angle(stick->transform()->rotation(), engine::Quaternion::Euler({0, 0, expected})), 0.1f)
            << (place->IsAngled ? "angled" : place->IsHorizontal ? "horizontal" : "vertical");
        (place->IsHorizontal ? level : upright) = true;
        angled = angled || place->IsAngled;
    }
    EXPECT_TRUE(level && upright && angled) << "level 1 has horizontal, vertical and angled places";
}

TEST_F(SticksPlayFixture, RunningOutOfMovesPutsTheFigureBackAndTheCounterNeverGoesNegative) {
    Load(4);  // an add level of one move
    SticksFigureGameController* c = Controller();
    ASSERT_EQ(c->level().turns, 1);
    auto moves = SolveSticksLevel(c->level());
    ASSERT_TRUE(moves);
    const StickMove solution = moves->front();
    ASSERT_TRUE(solution.from.IsPanel());
    // a wrong move: a stick of the figure to the solution's place
    StickSpot wrong{-2, 0};
    for (SticksFigurePlace* place : c->_interactivePlaceSpawner->AllPlaces()) {
        if (!place->IsEmpty()) {
            wrong = {place->Coord.x, place->Coord.y};
            break;
        }
    }
    ASSERT_NE(wrong.row, -2);
    DragStick({wrong, solution.to}, 0.2f);
    EXPECT_EQ(remaining.back(), 0);
    EXPECT_EQ(c->turns()->CurrentTurns(), 1);
    // spent: the panel stick at home is frozen (all within the 1.5 s before the reset)
    DragStick({solution.from, wrong}, 0.2f);
    EXPECT_TRUE(PlaceOf(wrong)->IsEmpty());
    // the away stick picked up (which makes every stick movable again) and put back where it
    // lay: no move is counted, so only the freeze after the enabling keeps the panel stick home
    const engine::Vector2 away = ScreenOf(solution.to);
    engine::testing::Press(host, away);
    engine::testing::MoveTo(host, away + engine::Vector2{60, 60});
    engine::testing::MoveTo(host, away + engine::Vector2{90, 90});
    engine::testing::MoveTo(host, away);
    engine::testing::Release(host);
    host.StepSeconds(0.3f);
    EXPECT_FALSE(PlaceOf(solution.to)->IsEmpty());
    engine::testing::Tap(host, ScreenOf(wrong));
    host.StepSeconds(0.3f);
    EXPECT_TRUE(PlaceOf(wrong)->IsEmpty()) << "a tap brings no frozen panel stick";
    EXPECT_GE(MinRemaining(), 0) << "the budget is never overrun";
    EXPECT_EQ(c->turns()->CurrentTurns(), 1);
    // left alone, the level resets 1.5 s after the last drop
    host.StepSeconds(2.5f);
    EXPECT_EQ(c->turns()->CurrentTurns(), 0);
    EXPECT_EQ(remaining.back(), 1) << "the budget is back";
    EXPECT_FALSE(PlaceOf(wrong)->IsEmpty()) << "the figure is back";
    EXPECT_TRUE(shell->completions().empty());
    EXPECT_GE(MinRemaining(), 0);
    // and the level is still winnable
    DragStick(solution);
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(SticksPlayFixture, AMissingLevelLoadsAsTheEmptyBoardAndStillReachesTheShell) {
    Load(99, false);  // a board of no size gives the shell's camera nothing to fit
    SticksFigureGameController* c = Controller();
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("No level text at Levels/SticksFigures/99/levelJSON"));
    EXPECT_EQ(c->_interactivePlaceSpawner->AllPlaces().size(), 0u);
    EXPECT_TRUE(c->PanelSticks().empty());
    EXPECT_FALSE(c->CheckForMatch()) << "the empty board is never won";
}

TEST_F(SticksPlayFixture, ALatticeOfOneCellIsScaledToAFiniteSize) {
    Load(1);
    auto* calculator = Controller()->cameraCalculator();
    ASSERT_NE(calculator, nullptr);
    auto* field = engine::GameObject::Create("OneCell")->AddComponent<InteractivePlaceSpawner>();
    field->_horizontal = engine::Template{"SticksHorizontalPlace"};
    field->_vertical = engine::Template{"SticksVerticalPlace"};
    field->_cameraCalculator = calculator;
    SticksItemSpawner spawner(engine::Template{"SticksItem"}, {}, nullptr, "");
    SticksFiguresLevelJSON lvl = Level(Kestrova::SticksGameType::Move, Matrix{{1}}, 0, 1);
    field->Initialize(lvl, &spawner);
    const engine::Vector3 scale = field->Scale();
    EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y));
    EXPECT_GT(scale.x, 0.0f);
    ASSERT_EQ(field->ItemsOnField().size(), 1u);
    EXPECT_TRUE(std::isfinite(field->ItemsOnField()[0]->transform()->position().x));
}

struct ShotCase {
    int level;
    const char* file;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class SticksScreenshotTest : public SticksPlayFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(SticksScreenshotTest, DrawsTheFieldAndItsSticksAtPhoneSize) {
    Load(GetParam().level);
    host.Step(30);
    auto shot = quendle_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    // every start stick is drawn in the wood colour, inside the screen
    for (SticksItem* stick : Controller()->_interactivePlaceSpawner->ItemsOnField()) {
        const engine::Vector2 p = engine::testing::WorldToScreen(stick->transform()->position() - stick->transform()->right() * 0.1f);
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920);
        const engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
        EXPECT_GT(c.r, c.b + 60) << "a stick at " << p.x << ", " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SticksScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_sticks_level1_phone.png"},
                                           ShotCase{44, "quendle_sticks_hard_phone.png"}));

class SticksPanelFitTest : public ::testing::TestWithParam<kind_test::ScreenProfile> {};

// Every panel place of every shipped level lies wholly inside the safe area once the shell's
// camera has fitted the board, remove levels (an empty panel) included.
TEST_P(SticksPanelFitTest, EveryPanelPlaceOfEveryLevelLiesInsideTheSafeArea) {
    const kind_test::ScreenProfile& profile = GetParam();
    const engine::Rect safe = profile.Safe();
    const std::filesystem::path shipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "SticksFigures";
    int panels = 0;
    for (int n = 1; std::filesystem::exists(shipped / std::to_string(n) / "levelJSON.json"); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // A stage of its own for every level, as the game screen is: no earlier level's scene,
        // controller or shell camera is left to be read.
        kind_test::KindStage stage(profile.Options());
        ASSERT_TRUE(stage.Load(GameType::SticksFigures, n));
        stage.host.Step(2);
        SticksFigureGameController* c = Controller();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(LevelTracker::LevelToLoad(), n);
        SticksPlaceSpawner* panel = c->_placeSpawnerW.get();
        if (!panel || !panel->gameObject()->activeInHierarchy() || panel->Places().empty()) continue;
        ASSERT_EQ(static_cast<int>(panel->Places().size()), c->level().amountOfPlaces) << "the panel read is this level's";
        ++panels;
        const float half = panel->PlaceWidth() / 2;
        for (SticksFigurePlace* place : panel->Places()) {
            const engine::Vector3 p = place->GetPosition();
            const engine::Vector2 lo = engine::testing::WorldToScreen({p.x - half, p.y - half, 0});
            const engine::Vector2 hi = engine::testing::WorldToScreen({p.x + half, p.y + half, 0});
            EXPECT_GE(lo.x, safe.xMin() - 1) << "a place centred at x " << (lo.x + hi.x) / 2;
            EXPECT_LE(hi.x, safe.xMax() + 1) << "a place centred at x " << (lo.x + hi.x) / 2;
            EXPECT_GE(lo.y, safe.yMin() - 1);
            EXPECT_LE(hi.y, safe.yMax() + 1);
        }
    }
    EXPECT_GT(panels, 20) << "the shipped levels with a panel";
}

INSTANTIATE_TEST_SUITE_P(Profiles, SticksPanelFitTest, ::testing::ValuesIn(kind_test::kScreenProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
