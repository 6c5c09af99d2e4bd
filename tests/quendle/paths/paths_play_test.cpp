// The paths kind through the real game screen, by touches only: level 1 drawn line by line to one
// completion, lines crossed and cleared with cells and segments agreeing, the tutorial arrow
// tracing level 1's first line, a second finger that draws nothing while one draws, a missing level
// loaded as no board, and pictures mid-drawing.

#include "tests/app/app_flow_support.h"

#include <cstdlib>
#include <filesystem>

#include "app/quendle_paths_scene.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "quendle/framework/level_routing.h"
#include "tests/quendle/paths/paths_support.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace GameScripts::Paths;
using GameScripts::Cell;

// Looks the controller up by name on each call, so it can be polled while a scene loads and gives
// the new controller after a reload. The result is null until the object exists.
PathsGameController* Game() {
    engine::GameObject* go = engine::GameObject::Find("PathsGame");
    return go ? go->GetComponent<PathsGameController>() : nullptr;
}

class PathsGameScreenTest : public app_flow::AppFlowFixture {
protected:
    // The level tracker and the rotation manager hold static state, which other tests here change
    // (a cycle of 11, a swapped rotation asset), so both are reset before each test.
    void SetUp() override {
        AppFlowFixture::SetUp();
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
    }
    // Opens a level by its 0-based index, while StoredSolution counts from 1: Open(0) goes with
    // StoredSolution("Paths", 1). Null means that the screen or its controller did not come up, so
    // callers check it before touching a cell.
    Shell::GameSC* Open(int index) {
        StartAnswered();
        Shell::GameSC::Load({Kestrova::LogicGameType::Paths, index}, false);
        Shell::GameSC* screen = WaitGame();
        if (!screen || !Game()) return nullptr;
        // The rules can come later than the controller. The condition calls Game() afresh at each
        // check and does not hold on to an earlier pointer.
        host.StepUntil([] { return Game() && Game()->Rules(); }, 60);
        host.StepSeconds(0.5f);
        return screen;
    }
    // World positions of a line's cells, to be turned into touches. A count of 0 takes the whole
    // line; a larger count takes that many cells from the start, cut at the line's end. The board
    // must be built, since each cell is dereferenced.
    std::vector<engine::Vector3> PointsOf(const std::vector<Cell>& line, size_t count = 0) {
        std::vector<engine::Vector3> points;
        for (size_t i = 0; i < line.size() && (count == 0 || i < count); ++i)
            points.push_back(Game()->CellAt(line[i])->transform()->position());
        return points;
    }
    // A failed assertion here leaves only this helper, so the calling test still goes on to lift
    // its finger.
    void Shot(const char* name) { ASSERT_TRUE(quendle_test::SaveScreenshot(host, name)); }
};

TEST_F(PathsGameScreenTest, LevelOneDrawnByTouchCompletesOnce) {
    Shell::GameSC* screen = Open(0);
    ASSERT_NE(screen, nullptr);
    // The screen may go away while frames run, so it is watched through a Ref. If it does, the
    // wait below ends early and the assertion after it fails, with no stale pointer read.
    engine::Ref<Shell::GameSC> ref(screen);
    const auto solution = paths_test::StoredSolution("Paths", 1);
    for (size_t k = 0; k < solution.size(); ++k) {
        DrawThrough(PointsOf(solution[k]));
        host.Step(2);
        // The last line is left out, because it is the one that wins: with five lines, the check
        // runs after the first four.
        if (k + 1 < solution.size()) {
            EXPECT_FALSE(ref->completed()) << "line " << k + 1 << " alone does not win";
        }
    }
    host.StepUntil([&] { return !ref || ref->completed(); }, 240);
    ASSERT_TRUE(ref && ref->completed());
    // Another second of frames gives a repeated completion time to show up in the log before both
    // counts are compared with exactly one.
    host.StepSeconds(1);
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
}

TEST_F(PathsGameScreenTest, AStrokeBegunAsSoonAsTheBoardIsOnScreenDrawsItsLine) {
    // Open() is not used here, because it waits for the rules and then half a second more. This
    // stroke starts as soon as the screen and its controller are there.
    StartAnswered();
    Shell::GameSC::Load({Kestrova::LogicGameType::Paths, 0}, false);
    ASSERT_NE(WaitGame(), nullptr);
    ASSERT_NE(Game(), nullptr);
    const auto solution = paths_test::StoredSolution("Paths", 1);
    DrawThrough(PointsOf(solution[0]));
    host.Step(2);
    EXPECT_TRUE(Game()->CellAt(solution[0].front())->MakesLine);
    EXPECT_TRUE(Game()->CellAt(solution[0].back())->MakesLine);
}

TEST_F(PathsGameScreenTest, CrossingAndClearingLinesByTouchKeepsCellsAndSegmentsInAgreement) {
    ASSERT_NE(Open(0), nullptr);
    PathsGameController* c = Game();
    const auto solution = paths_test::StoredSolution("Paths", 1);
    // line 3 made, then line 2 drawn into it: line 2 goes, line 3 stays
    DrawThrough(PointsOf(solution[2]));
    host.Step(2);
    ASSERT_TRUE(c->CellAt(solution[2].front())->MakesLine);
    std::vector<engine::Vector3> into = PointsOf(solution[1], 4);
    into.push_back(c->CellAt(solution[2][1])->transform()->position());
    DrawThrough(into);
    host.StepSeconds(0.5f);
    EXPECT_TRUE(c->CellAt(solution[2].front())->MakesLine);
    // Index 1 is the first cell after the end. Ends show their state through MakesLine and are not
    // counted as filled, so an inner cell has to be asked.
    EXPECT_FALSE(c->CellAt(solution[1][1])->IsFilled);
    paths_test::ExpectCellsAndSegmentsAgree(*c->Rules());
    // a tap on a cell of the made line clears it
    engine::testing::Tap(host, app_flow::ScreenOf({c->CellAt(solution[2][2])->transform()->position().x,
                                                   c->CellAt(solution[2][2])->transform()->position().y}));
    host.StepSeconds(0.5f);
    EXPECT_FALSE(c->CellAt(solution[2].front())->MakesLine);
    for (PathSquare* cell : c->Rules()->Squares()) EXPECT_FALSE(cell->IsFilled);
    EXPECT_TRUE(c->Rules()->Lines().empty());
    // a diagonal slide clears what it drew
    const Cell a = solution[0][0], b = solution[0][1];
    // Turns at a right angle after the first step: from a (0,0) and b (0,1) it gives (1,1), which
    // is diagonal to a.
    const Cell diagonal{b.row + (b.column != a.column ? 1 : 0), b.column + (b.row != a.row ? 1 : 0)};
    // The computed cell may lie off the board or carry a colour of its own. The slide is skipped
    // then, and only the closing checks apply.
    if (c->CellAt(diagonal) && c->CellAt(diagonal)->Representation == 0) {
        DrawThrough({c->CellAt(a)->transform()->position(), c->CellAt(b)->transform()->position(),
                     c->CellAt(diagonal)->transform()->position()});
        host.StepSeconds(0.5f);
        EXPECT_TRUE(c->Rules()->Lines().empty());
    }
    paths_test::ExpectCellsAndSegmentsAgree(*c->Rules());
    EXPECT_FALSE(c->levelCompleted());
}

// One finger draws at a time: a second finger sliding along another line meanwhile draws nothing
// and leaves the first finger's line whole.
TEST_F(PathsGameScreenTest, ASecondFingerNeitherDrawsNorBreaksTheLineBeingDrawn) {
    ASSERT_NE(Open(0), nullptr);
    PathsGameController* c = Game();
    const auto solution = paths_test::StoredSolution("Paths", 1);
    ASSERT_GE(solution.size(), 2u);
    const auto screen = [](const engine::Vector3& p) { return app_flow::ScreenOf({p.x, p.y}); };
    // Moves one finger from the point it already rests on, index from, through index to, in three
    // moves per cell at one third, two thirds and the full way. As from itself is not repeated, a
    // stroke can be paused and resumed at the same index.
    const auto slide = [&](const std::vector<engine::Vector3>& points, size_t from, size_t to, int finger) {
        for (size_t i = from + 1; i <= to; ++i)
            for (int step = 1; step <= 3; ++step)
                engine::testing::MoveTo(host, engine::Vector2::Lerp(screen(points[i - 1]), screen(points[i]), step / 3.0f), finger);
    };
    const std::vector<engine::Vector3> first = PointsOf(solution[0]), second = PointsOf(solution[1]);
    // For a line of five cells this is 2: the first finger covers indices 0 to 2, waits, and later
    // goes on to index 4.
    const size_t half = first.size() / 2;
    engine::testing::Press(host, screen(first.front()), 0);
    slide(first, 0, half, 0);
    engine::testing::Press(host, screen(second.front()), 1);
    slide(second, 0, second.size() - 1, 1);
    engine::testing::Release(host, 1);
    slide(first, half, first.size() - 1, 0);
    engine::testing::Release(host, 0);
    host.StepSeconds(0.5f);
    EXPECT_TRUE(c->CellAt(solution[0].front())->MakesLine);
    EXPECT_TRUE(c->CellAt(solution[0].back())->MakesLine);
    EXPECT_FALSE(c->CellAt(solution[1].front())->MakesLine);
    // Only the inner cells are looped over, from 1 to size - 2, as the ends are judged by
    // MakesLine.
    for (size_t i = 1; i + 1 < solution[1].size(); ++i) EXPECT_FALSE(c->CellAt(solution[1][i])->IsFilled) << "cell " << i;
    paths_test::ExpectCellsAndSegmentsAgree(*c->Rules());
    EXPECT_FALSE(c->levelCompleted());
}

TEST_F(PathsGameScreenTest, TheTutorialArrowTracesLevelOnesFirstLineAndThatDrawingMakesIt) {
    ASSERT_NE(Open(0), nullptr);
    PathsGameController* c = Game();
    bool answered = false;
    c->StartTutorialIfExist([&](bool) { answered = true; });
    ASSERT_TRUE(c->tutorial());
    const auto line = paths_test::StoredSolution("Paths", 1).front();
    // This is a reference into the tutorial's own list. It is copied into a fresh vector before
    // the drawing, because the first touch ends the tutorial.
    const auto& waypoints = c->tutorial()->waypoints();
    ASSERT_EQ(waypoints.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const engine::Vector3 p = c->CellAt(line[i])->transform()->position();
        EXPECT_NEAR(waypoints[i].x, p.x, 1e-3f) << i;
        EXPECT_NEAR(waypoints[i].y, p.y, 1e-3f) << i;
    }
    // With no touch for 2.2 seconds the finger must still be showing; only then does its absence
    // after the drawing mean that the touch hid it.
    host.StepSeconds(2.2f);
    EXPECT_TRUE(c->tutorial()->Finger()->activeSelf());
    DrawThrough(std::vector<engine::Vector3>(waypoints.begin(), waypoints.end()));
    host.Step(2);
    EXPECT_TRUE(answered) << "the first touch ends the tutorial";
    EXPECT_FALSE(c->tutorial()->Finger()->activeSelf());
    EXPECT_TRUE(c->CellAt(line.front())->MakesLine);
    EXPECT_TRUE(c->CellAt(line.back())->MakesLine);
}

TEST_F(PathsGameScreenTest, PicturesOfLevelOneAndAHardLevelMidDrawing) {
    for (const auto& [index, file] : {std::pair{0, "quendle_paths_level1_phone.png"},
                                      std::pair{19, "quendle_paths_hard_phone.png"}}) {
        SCOPED_TRACE(file);
        if (index == 0) {
            ASSERT_NE(Open(index), nullptr);
        } else {
            // The app is already running after the first picture, so the second level is loaded
            // directly and the start steps inside Open() are not repeated.
            Shell::GameSC::Load({Kestrova::LogicGameType::Paths, index}, false);
            ASSERT_NE(WaitGame(), nullptr);
            host.StepUntil([] { return Game() && Game()->Rules(); }, 60);
            host.StepSeconds(0.5f);
        }
        const auto solution = paths_test::StoredSolution("Paths", index + 1);
        DrawThrough(PointsOf(solution[0]));
        // Half the line plus one cell: a line of seven cells gives four points, so the stroke
        // stops short of the partner end.
        std::vector<engine::Vector3> half = PointsOf(solution[1], solution[1].size() / 2 + 1);
        // Pressed and moved by hand, because the finger has to stay down while the picture is
        // taken. It is lifted afterwards so that the next level starts with no touch held.
        engine::testing::Press(host, app_flow::ScreenOf({half[0].x, half[0].y}));
        for (size_t i = 1; i < half.size(); ++i) engine::testing::MoveTo(host, app_flow::ScreenOf({half[i].x, half[i].y}));
        host.StepSeconds(0.4f);
        Shot(file);
        engine::testing::Release(host);
        host.Step(2);
    }
}

}  // namespace

namespace {

class PathsStandInTest : public paths_test::KindFixture {};

TEST_F(PathsStandInTest, AMissingLevelBuildsNoBoardAndStillReachesTheShell) {
    // The last argument turns the camera fit off, so the result tells only whether the scene
    // reached the shell.
    ASSERT_TRUE(Load(GameScripts::GameType::Paths, 99, false));
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("No level text at Levels/Paths/99/levelJSON"));
    EXPECT_TRUE(host.LogContains("PathsFieldSpawner : The level has no cells; no board is built"));
    host.StepSeconds(0.3f);
    PathsGameController* c = Game();
    // The rules exist even without a board, with an empty list of squares, so code that walks the
    // squares needs no special case.
    ASSERT_TRUE(c && c->Rules());
    EXPECT_TRUE(c->Rules()->Squares().empty());
    c->StartTutorialIfExist(nullptr);
    EXPECT_FALSE(c->tutorial()) << "no board, no tutorial";
    c->DiscardLevel();
}

TEST_F(PathsStandInTest, TheTutorialIsBuiltOnLevelsUpToTheCycleOnly) {
    GameScripts::LevelTracker::SetLevelsCycle(11);
    ASSERT_TRUE(Load(GameScripts::GameType::Paths, 12));
    // Shows that level 12 itself was loaded and not wrapped into the cycle, so the missing
    // tutorial comes from the limit. The limit is inclusive: with a cycle of 11, level 11 still
    // has one.
    EXPECT_EQ(GameScripts::LevelTracker::LevelToLoad(), 12);
    Game()->StartTutorialIfExist(nullptr);
    EXPECT_FALSE(Game()->tutorial());
    ASSERT_TRUE(Load(GameScripts::GameType::Paths, 11, false));
    Game()->StartTutorialIfExist(nullptr);
    EXPECT_TRUE(Game()->tutorial());
}

TEST_F(PathsStandInTest, ARandomLevelComesFromTheGeneratorWhenTheKindIsFlaggedRandom) {
    // Works on a copy of the loaded config, so that setting the flag does not alter the asset
    // other tests load. It must be installed before Load(), which is when the level is chosen.
    auto rotation = std::make_shared<GameScripts::LevelRotationSO>(
        *engine::Resources::LoadConfig<GameScripts::LevelRotationSO>(GameScripts::LevelRotationManager::c_assetPath));
    for (auto& entry : rotation->levelTypeDatas)
        if (entry.type == "Paths") entry.randomImplemented = true;
    GameScripts::LevelRotationManager::SetAssetForTests(rotation);
    ASSERT_TRUE(Load(GameScripts::GameType::Paths, 2));
    // A generated level has no fixed content to compare, so its properties are checked: six rows,
    // and no end without a partner.
    EXPECT_EQ(Game()->Level().Matrix.Rows(), 6);
    EXPECT_TRUE(UnpairedEnds(Game()->Level().Matrix).empty());
    EXPECT_FALSE(host.LogContains("No level text"));
}

}  // namespace
