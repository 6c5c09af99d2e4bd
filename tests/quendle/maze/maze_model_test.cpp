// The maze's level record and layout: strict reading, the way out, the pilot's aim and the turn
// limit that keeps every wall point within a ball's radius per step.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/testing/test_host.h"
#include "quendle/games/maze/maze_level.h"
#include "quendle/games/maze/maze_pilot.h"

namespace {

using namespace GameScripts::Maze;
using GameScripts::Cell;

nlohmann::json Asset(nlohmann::json layout) {
    return {{"mazePrefab", "MazeBoard"}, {"ballPrefab", "MazeBall"}, {"linePrefab", "MazeBotLine"}, {"layout", layout}};
}

// A 2 x 2 maze: start top left, down, right, out through the bottom right cell's floor.
nlohmann::json GoodLayout() {
    return {{"size", 2}, {"wall", 0.2}, {"ballRadius", 0.1}, {"start", {0, 0}}, {"exit", {1, 1, 4}},
            {"cells", {{kTop | kLeft | kRight, kAllWalls}, {kLeft | kBottom, kTop | kRight}}}};
}

TEST(MazeLevel, AGoodAssetReadsWithItsTemplatesAndLayout) {
    engine::testing::TestHost host;
    std::optional<MazeSO> so = ReadMazeSO(Asset(GoodLayout()), "test");
    ASSERT_TRUE(so);
    EXPECT_EQ(so->mazePrefab.name, "MazeBoard");
    EXPECT_EQ(so->layout.size, 2);
    EXPECT_EQ(so->layout.exit, (Cell{1, 1}));
    EXPECT_EQ(StepsToExit(so->layout), (std::vector<int>{3, -1, 2, 1})) << "the top right cell is shut off";
}

struct BadCase {
    const char* name;
    const char* key;
    nlohmann::json value;
    const char* problem;
};

class MazeLevelBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(MazeLevelBad, IsRefusedWithALogLine) {
    engine::testing::TestHost host;
    nlohmann::json layout = GoodLayout();
    layout[GetParam().key] = GetParam().value;
    EXPECT_FALSE(ReadMazeSO(Asset(layout), "Levels/Maze/7/MazeSO"));
    EXPECT_TRUE(host.LogContains(GetParam().problem)) << GetParam().name;
    EXPECT_TRUE(host.LogContains("Levels/Maze/7/MazeSO"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MazeLevelBad,
    ::testing::Values(BadCase{"too big", "size", 40, "out of range"},
                      BadCase{"float size", "size", 2.5, "size"},
                      BadCase{"ragged", "cells", {{11, 15}, {12}}, "cells"},
                      BadCase{"not square", "cells", {{11, 15, 15}, {12, 3, 3}}, "is not size x size"},
                      BadCase{"one-sided wall", "cells", {{11, 15}, {12, 2}}, "neighbours disagree"},
                      BadCase{"open border", "cells", {{3, 15}, {12, 3}}, "outer wall open"},
                      BadCase{"exit inward", "exit", {1, 1, 1}, "outward side"},
                      BadCase{"start outside", "start", {2, 0}, "outside the grid"},
                      BadCase{"start shut off", "start", {0, 1}, "not joined to the exit"},
                      BadCase{"fat ball", "ballRadius", 0.3, "does not fit a corridor"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(MazeLevel, CellsAndCentresMatchRowZeroOnTop) {
    MazeLayout l;
    l.size = 4;
    EXPECT_EQ(l.CellAt(l.CenterOf({0, 3})), (Cell{0, 3}));
    EXPECT_GT(l.CenterOf({0, 0}).y, l.CenterOf({3, 0}).y);
    EXPECT_EQ(l.CellAt({-2, 2}), (Cell{0, 0})) << "clamped into the grid";
}

TEST(MazePilot, TurnsGravityTowardsTheNextCellTheSafeWayAndNoFasterThanAsked) {
    std::optional<MazeSO> so = ReadMazeSO(Asset(GoodLayout()), "test");
    ASSERT_TRUE(so);
    MazePilot pilot(so->layout);
    const auto start = so->layout.CenterOf({0, 0});
    // Down to the cell below, leaning right into the turn after it (this cell's right is walled).
    const float down = pilot.TargetAngle(start, 0);
    EXPECT_LT(down, 0);
    EXPECT_GT(down, -45);
    EXPECT_FLOAT_EQ(pilot.NextTurn(start, 0, 2), -2);
    EXPECT_NEAR(pilot.NextTurn(start, down + 1, 2), -1, 1e-4);
    // From the lower left cell the way is right (gravity right: the maze at -90 degrees), leaning
    // down towards the exit below the next cell.
    const float right = pilot.TargetAngle(so->layout.CenterOf({1, 0}), 0);
    EXPECT_LT(right, -45);
    EXPECT_GT(right, -90);
    // In the exit cell: straight down and out; of equal angles the one nearest the maze's.
    EXPECT_NEAR(pilot.TargetAngle(so->layout.CenterOf({1, 1}), 350), 360, 1e-3);
}

}  // namespace
