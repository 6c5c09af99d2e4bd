// The single-path kind through the real game screen, by touches only: level 1 drawn in one slide
// to one completion, a slide that steps back and jumps, the tutorial arrow on level 1's first
// step, and pictures mid-drawing.

#include "tests/app/app_flow_support.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "quendle/framework/level_routing.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace GameScripts::PathsSingle;
using GameScripts::Cell;

// Finds the controller by object name on each call and gives null while no such object exists,
// which is how Open tells that the game did not come up.
PathSingleGameController* Game() {
    engine::GameObject* go = engine::GameObject::Find("PathsSingleGame");
    return go ? go->GetComponent<PathSingleGameController>() : nullptr;
}

class PathsSingleGameScreenTest : public app_flow::AppFlowFixture {
protected:
    void SetUp() override {
        AppFlowFixture::SetUp();
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        StartAnswered();
    }
    // Takes the level's index from 0, while StoredSolution counts from 1: Open(0) goes with
    // StoredSolution("PathsSingle", 1). Gives null when the screen or the controller did not come
    // up, so callers assert on it before they use Game().
    Shell::GameSC* Open(int index) {
        Shell::GameSC::Load({Kestrova::LogicGameType::PathsSingle, index}, false);
        Shell::GameSC* screen = WaitGame();
        if (!screen || !Game()) return nullptr;
        host.StepUntil([] { return Game() && Game()->Rules(); }, 60);
        host.StepSeconds(0.5f);
        return screen;
    }
    // World positions of the first count cells in path order; 0 takes the whole path, and a count
    // past the end stops at the last cell.
    std::vector<engine::Vector3> PointsOf(const std::vector<Cell>& path, size_t count = 0) {
        std::vector<engine::Vector3> points;
        for (size_t i = 0; i < path.size() && (count == 0 || i < count); ++i)
            points.push_back(Game()->CellAt(path[i])->transform()->position());
        return points;
    }
    // Presses on the first point, so points must not be empty, then moves through the rest. With
    // release false the finger stays down and the caller has to lift it.
    void Slide(const std::vector<engine::Vector3>& points, bool release) {
        engine::testing::Press(host, app_flow::ScreenOf({points[0].x, points[0].y}));
        for (size_t i = 1; i < points.size(); ++i) {
            const engine::Vector2 from = app_flow::ScreenOf({points[i - 1].x, points[i - 1].y});
            const engine::Vector2 to = app_flow::ScreenOf({points[i].x, points[i].y});
            // Three moves per stretch: from x 100 to x 160 the finger stops at 120, 140 and 160,
            // so it ends on the cell's centre itself.
            for (int step = 1; step <= 3; ++step)
                engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(step) / 3.0f));
        }
        if (release) engine::testing::Release(host);
    }
    // The start cell is not counted: a path of three cells, start included, gives 2.
    int Filled() {
        int n = 0;
        for (auto* s : Game()->Rules()->Squares()) n += s->IsFilled;
        return n;
    }
};

TEST_F(PathsSingleGameScreenTest, LevelOneDrawnInOneSlideCompletesOnce) {
    Shell::GameSC* screen = Open(0);
    ASSERT_NE(screen, nullptr);
    engine::Ref<Shell::GameSC> ref(screen);
    const auto path = paths_test::StoredSolution("PathsSingle", 1).front();
    // a release one cell short clears the path
    Slide(PointsOf(path, path.size() - 1), true);
    host.Step(2);
    EXPECT_EQ(Filled(), 0);
    EXPECT_FALSE(ref->completed());
    Slide(PointsOf(path), true);
    host.StepUntil([&] { return !ref || ref->completed(); }, 240);
    ASSERT_TRUE(ref && ref->completed());
    // The extra second leaves time for a second completion, which the two log counts below would
    // show.
    host.StepSeconds(1);
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("Match!"), 1u);
}

TEST_F(PathsSingleGameScreenTest, SlidingBackUndoesAStepAndAJumpClearsThePath) {
    ASSERT_NE(Open(0), nullptr);
    const auto path = paths_test::StoredSolution("PathsSingle", 1).front();
    // The finger visits cells 0, 1, 2, 3 and then 2 again and stays down, so the path is back to
    // three cells when it is counted.
    std::vector<engine::Vector3> points = PointsOf(path, 4);
    points.push_back(points[2]);
    Slide(points, false);
    host.Step(1);
    EXPECT_EQ(Filled(), 2) << "the fourth cell was given back";
    EXPECT_FALSE(Game()->CellAt(path[3])->IsFilled);
    // on to a cell two steps away: a jump
    const engine::Vector3 far = Game()->CellAt(path[4])->transform()->position();
    // One move straight to the centre, without the stops Slide makes, so the finger does not enter
    // path[3] on the way.
    engine::testing::MoveTo(host, app_flow::ScreenOf({far.x, far.y}));
    host.Step(1);
    EXPECT_EQ(Filled(), 0);
    engine::testing::Release(host);
    host.Step(2);
    EXPECT_FALSE(Game()->levelCompleted());
}

TEST_F(PathsSingleGameScreenTest, TheTutorialArrowShowsLevelOnesFirstStep) {
    ASSERT_NE(Open(0), nullptr);
    PathSingleGameController* c = Game();
    bool answered = false;
    c->StartTutorialIfExist([&](bool) { answered = true; });
    ASSERT_TRUE(c->tutorial());
    const auto path = paths_test::StoredSolution("PathsSingle", 1).front();
    ASSERT_EQ(c->tutorial()->waypoints().size(), 2u);
    EXPECT_EQ(c->tutorial()->waypoints()[0], c->CellAt(path[0])->transform()->position());
    EXPECT_EQ(c->tutorial()->waypoints()[1], c->CellAt(path[1])->transform()->position());
    host.StepSeconds(1);
    engine::testing::Tap(host, app_flow::ScreenOf({c->tutorial()->waypoints()[0].x, c->tutorial()->waypoints()[0].y}));
    EXPECT_TRUE(answered);
}

TEST_F(PathsSingleGameScreenTest, PicturesOfLevelOneAndAHardLevelMidDrawing) {
    for (const auto& [index, file] : {std::pair{0, "quendle_paths_single_level1_phone.png"},
                                      std::pair{19, "quendle_paths_single_hard_phone.png"}}) {
        SCOPED_TRACE(file);
        ASSERT_NE(Open(index), nullptr);
        const auto path = paths_test::StoredSolution("PathsSingle", index + 1).front();
        // Half the path plus one cell: a path of 23 cells would give 12. The finger stays down for
        // the picture because lifting it on an unfinished path clears the drawing.
        Slide(PointsOf(path, path.size() / 2 + 1), false);
        host.StepSeconds(0.3f);
        ASSERT_TRUE(quendle_test::SaveScreenshot(host, file));
        engine::testing::Release(host);
        host.Step(2);
    }
}

}  // namespace
