// The random labyrinth levels over many seeds, the staircase fallback, and the depth-first maze
// generator with its grid graph.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"
#include "quendle/games/labyrinth/labyrinth_model.h"

namespace {

using namespace GameScripts;
using namespace GameScripts::Labyrinth;

// Lists every block from 0 to one less than the number of tiles, so tile k counts as lying on
// block k. A level of 3 tiles per side gives 0 to 8.
std::vector<int> AllBlocks(const LabyrinthLevelJSON& level) {
    std::vector<int> all(static_cast<size_t>(level.parts.size()));
    for (size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
    return all;
}

// Compares whole matrices, so a tile that differs from every pattern in a single cell returns
// false.
bool IsPattern(const IntMatrix& tile) {
    for (const IntMatrix& p : LabMazeGeneratorSecond::Patterns())
        if (p == tile) return true;
    return false;
}

// Every generated level is playable and solved by its own tiling, on any seed and difficulty.
TEST(LabyrinthGeneratorTest, ManySeedsEndWithinTheBoundWithASolvableLevel) {
    engine::testing::TestHost host;
    int fallbacks = 0;
    // The 40 asks for 42 tiles per side, far above the limit, so the two bounds on m below meet
    // and force exactly c_maxTilesPerSide.
    for (int difficulty : {0, 1, 2, 4, 8, 40}) {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            SCOPED_TRACE(testing::Message() << "difficulty " << difficulty << " seed " << seed);
            // Seeding comes before the generator is built, so each draw it makes belongs to the
            // traced seed and a failing pair can be replayed alone.
            engine::Random::InitState(seed);
            LabMazeGeneratorSecond generator(difficulty);
            generator.GenerateMaze();
            ASSERT_LE(generator.Tilings(), LabMazeGeneratorSecond::c_maxAttempts);
            fallbacks += generator.UsedFallback() ? 1 : 0;
            const int m = generator.TilesPerSide();
            // difficulty + 2 is only the lower bound, since the side may come out larger:
            // difficulty 2 gives at least 4.
            EXPECT_GE(m, std::clamp(difficulty + 2, 2, LabMazeGeneratorSecond::c_maxTilesPerSide));
            EXPECT_LE(m, LabMazeGeneratorSecond::c_maxTilesPerSide);
            const LabyrinthLevelJSON level = generator.Level();
            // An empty string means the level is accepted; any other text is the reason for
            // refusal, which the failed assertion then prints.
            ASSERT_EQ(level.Validate(), "");
            EXPECT_EQ(level.amountOfPlaces, m * m);
            EXPECT_EQ(level.levelType, "Labyrinth");
            const std::vector<Cell> open = level.Openings();
            ASSERT_EQ(open.size(), 2u);
            // Openings on opposite sides already differ in one coordinate. Asking for both to
            // differ also rules out a pair facing each other, such as (0, 1) and (8, 1), which
            // straight corridors alone would join.
            EXPECT_NE(open[0].row, open[1].row);
            EXPECT_NE(open[0].column, open[1].column);
            const int last = 3 * m - 1;
            // Either opening may come first in the list, so both orders are tried. With m = 3 the
            // last row or column is 8.
            const bool vertical = (open[0].row == 0 && open[1].row == last) || (open[1].row == 0 && open[0].row == last);
            const bool horizontal =
                (open[0].column == 0 && open[1].column == last) || (open[1].column == 0 && open[0].column == last);
            EXPECT_TRUE(vertical || horizontal) << "the openings lie on opposite sides";
            // The two comparisons add up as 0 or 1 each. For (0, 4), 0 % 3 is 0 and 4 % 3 is 1, so
            // the sum is 1; a corner such as (0, 0) gives 0 and the centre of a tile gives 2.
            for (const Cell& c : open) EXPECT_EQ((c.row % 3 == 1) + (c.column % 3 == 1), 1) << "the middle of a tile side";
            for (const IntMatrix& tile : level.parts) ASSERT_TRUE(IsPattern(tile));
            // A valid record may still have no solution, so the path test is run with each tile on
            // the block of its own index.
            EXPECT_TRUE(LabPathTest::Solves(level.matrix, level.parts, AllBlocks(level)));
        }
    }
    // 6 * 150 is the number of runs, so this fails only if every one of them fell back.
    EXPECT_LT(fallbacks, 6 * 150) << "random tilings are found, not only the laid route";
}

TEST(LabyrinthGeneratorTest, WithNoAttemptsLeftTheLaidRouteStillJoinsTheOpenings) {
    engine::testing::TestHost host;
    // Column pairs of the entrance and the exit; equal pairs collapse, so the size counts
    // different routes rather than runs.
    std::set<std::pair<int, int>> exits;
    for (int difficulty : {0, 3, 6}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(seed);
            LabMazeGeneratorSecond generator(difficulty);
            // Has to be set before GenerateMaze(): with no attempt allowed, the laid route is the
            // only way to a level.
            generator.SetMaxAttempts(0);
            generator.GenerateMaze();
            EXPECT_TRUE(generator.UsedFallback());
            const LabyrinthLevelJSON level = generator.Level();
            ASSERT_EQ(level.Validate(), "");
            ASSERT_TRUE(LabPathTest::Solves(level.matrix, level.parts, AllBlocks(level)));
            // With different columns the route has to turn sideways somewhere and cannot be one
            // straight corridor.
            EXPECT_NE(generator.enter.column, generator.exit.column);
            exits.insert({generator.enter.column, generator.exit.column});
        }
    }
    // 120 runs feed the set, and more than 5 different pairs must remain.
    EXPECT_GT(exits.size(), 5u) << "the routes differ";
    EXPECT_TRUE(host.LogContains("a descending route is laid"));
    // Starts at a single tile, below the 2 per side that the generator's own bound begins with, so
    // the smallest joining level is covered too.
    for (int m = 1; m <= LabMazeGeneratorSecond::c_maxTilesPerSide; ++m) {
        const LabyrinthLevelJSON level = LabMazeGeneratorSecond::JoiningLevel(m);
        EXPECT_EQ(level.Validate(), "") << m;
        EXPECT_TRUE(LabPathTest::Solves(level.matrix, level.parts, AllBlocks(level))) << m;
    }
}

TEST(LabyrinthGeneratorTest, TheRandomLoaderGeneratesForTheTrackersDifficulty) {
    engine::testing::TestHost host;
    LevelTracker::Reset();
    // The loader generates its level while it is constructed, so the difficulty has to be in the
    // tracker by then.
    LevelTracker::SetDifficulty(1);
    LabyrinthRandomLevelLoader loader(nullptr);
    const int blocks = loader.LevelJSON().BlocksPerSide();
    // Difficulty 1 gives at least 1 + 2 = 3 blocks per side, and one more is allowed.
    EXPECT_TRUE(blocks == 3 || blocks == 4) << blocks;
    EXPECT_EQ(loader.AmountOfPlaces(), blocks * blocks);
    EXPECT_TRUE(loader.LevelFolder().empty());
    // Asserted rather than expected, because the next line reads through the pointer.
    ASSERT_TRUE(loader.placeConfig());
    EXPECT_EQ(loader.placeConfig()->itemPlace.name, "LabyrinthPanelPlace");
    // The tracker's state is static and outlives the test, so it is put back for whichever test
    // runs next.
    LevelTracker::Reset();
}

TEST(LabyrinthGeneratorTest, TheFullLoadGeneratesTooAndTakesItsFolderFromTheTracker) {
    engine::testing::TestHost host;
    LevelTracker::Reset();
    LevelTracker::SetCurrentType("Labyrinth");
    LevelTracker::SetDifficulty(2);
    // 7 and 9 both differ from the tracker's 2, so a folder ending in 2 cannot have come from the
    // arguments.
    LabyrinthRandomLevelLoader loader(nullptr, 7, 9);
    EXPECT_EQ(loader.LevelFolder(), "Levels/Labyrinth/2") << "the tracker's, not the numbers given";
    const int blocks = loader.LevelJSON().BlocksPerSide();
    EXPECT_TRUE(blocks == 4 || blocks == 5) << blocks;
    EXPECT_EQ(loader.AmountOfPlaces(), blocks * blocks);
    EXPECT_EQ(loader.LevelJSON().Validate(), "");
    EXPECT_FALSE(host.LogContains("No level text")) << "nothing is read";
    EXPECT_TRUE(loader.placeConfig());
    LevelTracker::Reset();
}

// ---- the depth-first generator ----

TEST(LabMazeGeneratorTest, CarvesAMazeWithoutOpenSquaresCutIntoTiles) {
    engine::testing::TestHost host;
    for (int difficulty : {0, 1, 3}) {
        // No seed is set here, so the checks below have to hold for whatever maze is drawn.
        LabMazeGenerator generator(difficulty);
        generator.GenerateMaze();
        const IntMatrix& maze = generator.Maze();
        // Difficulty 1 gives 3 tiles per side and so 9 cells.
        const int side = 3 * (difficulty + 2);
        ASSERT_EQ(maze.Rows(), side);
        ASSERT_EQ(maze.Columns(), side);
        EXPECT_EQ(generator.Parts.size(), static_cast<size_t>((difficulty + 2) * (difficulty + 2)));
        EXPECT_EQ(maze.Get(0, 0), 0);
        int passages = 0;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                passages += maze.Get(r, c) == 0;
                // Each 2 by 2 window is named by its top left cell. The guard keeps r + 1 and c +
                // 1 inside the maze, and the last row and column are still covered by the windows
                // before them.
                if (r + 1 < side && c + 1 < side) {
                    EXPECT_FALSE(maze.Get(r, c) == 0 && maze.Get(r + 1, c) == 0 && maze.Get(r, c + 1) == 0 &&
                                 maze.Get(r + 1, c + 1) == 0)
                        << r << ", " << c;
                }
            }
        EXPECT_GT(passages, side) << "the walk carves more than a line";
        for (const auto& row : generator.GetSymbolicMaze())
            for (char ch : row) EXPECT_TRUE(ch == '*' || ch == ' ');
        // tile k is the block of cells (3 (k / tiles), 3 (k % tiles))
        const IntMatrix& last = generator.Parts.back();
        // Pins both the order of the tiles and their offset: with difficulty 0 the last tile
        // starts at (3, 3), so its cell (2, 2) is the maze's (5, 5).
        EXPECT_EQ(last.Get(2, 2), maze.Get(side - 1, side - 1));
    }
    LabMazeGenerator generator(0);
    // A corner has two neighbours inside the grid. The vectors are compared in order, so this also
    // fixes which one comes first.
    const std::vector<LabRandNode> around = generator.FindNeighbors({0, 0});
    EXPECT_EQ(around, (std::vector<LabRandNode>{{1, 0}, {0, 1}}));
}

TEST(LabMazeGeneratorTest, TheTestComponentPrintsOneMaze) {
    engine::testing::TestHost host;
    engine::GameObject::Create("Gen")->AddComponent<TestLabMazeGen>();
    host.Step(2);
    EXPECT_EQ(host.LogCount("-------------"), 1u);
    // One line for each tile of a 2 by 2 maze, the size difficulty 0 gives.
    EXPECT_EQ(host.LogCount("PartAdded"), 4u);
}

TEST(LabyrinthGraphTest, TheShortestDistancesRunOverTheGrid) {
    engine::testing::TestHost host;
    auto* graph = engine::GameObject::Create("Graph")->AddComponent<Graph>();
    graph->_width = 4;
    graph->_height = 3;
    // The order matters: the map comes first, then the nodes over it, then the search over the
    // nodes.
    graph->GenerateMap();
    // The first index runs over the width, so a node is read as [x][y].
    EXPECT_EQ(graph->Tiles().Rows(), 4);
    graph->GenerateGraph();
    ASSERT_EQ(graph->Nodes().size(), 4u);
    EXPECT_EQ(graph->Nodes()[0][0].neighbours.size(), 2u);
    EXPECT_EQ(graph->Nodes()[1][1].neighbours.size(), 4u);
    EXPECT_EQ(graph->Nodes()[3][2].x, 3);
    EXPECT_EQ(graph->Nodes()[3][2].y, 2);
    graph->FindPath(0, 0, 0, 0);
    EXPECT_TRUE(graph->Distances().empty()) << "no turns and no length: no search";
    graph->FindPath(0, 0, 1, 1);
    ASSERT_FALSE(graph->Distances().empty());
    // The far corner is 3 steps along x and 2 along y away, so 5 along the grid, while the
    // straight line measured below is the root of 9 + 4.
    EXPECT_FLOAT_EQ(graph->Distances()[3][2], 5.0f);
    EXPECT_FLOAT_EQ(graph->Distances()[0][0], 0.0f);
    EXPECT_FLOAT_EQ(graph->Nodes()[0][0].DistanceTo(graph->Nodes()[3][2]), std::sqrt(13.0f));
}

}  // namespace
