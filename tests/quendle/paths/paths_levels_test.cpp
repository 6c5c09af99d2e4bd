// The shipped paths levels: rewritten byte for byte by their script, growing in size, and each
// won by replaying its stored lines through the drawing rules on the board the spawner builds.

#include "paths_support.h"

#include <cstdlib>

#include "quendle/games/paths/paths_level.h"

namespace {

using namespace paths_test;

TEST(PathsLevelsFileTest, TheScriptRewritesEveryShippedLevelOfBothDrawingKindsByteForByte) {
    // The script needs an interpreter, so a machine without one skips the test and does not fail
    // it.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    // The script writes into the host's data folder, so the shipped files are only read.
    const std::filesystem::path paths = host.dataDir() / "paths", single = host.dataDir() / "single";
    // The paths are quoted for the shell, so a folder name with spaces stays one argument.
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/paths_levels.py\" \"" +
                            paths.string() + "\" \"" + single.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const auto& [out, type] : {std::pair{paths, "Paths"}, std::pair{single, "PathsSingle"}}) {
        int levels = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            ++levels;
            EXPECT_EQ(ReadFile(entry.path() / "levelJSON.json"),
                      ReadFile(ShippedFolder(type) / entry.path().filename() / "levelJSON.json"))
                << type << " " << entry.path().filename().string();
        }
        // The loop sees only what the script wrote; the count catches a shipped level that it left
        // out.
        EXPECT_EQ(levels, ShippedCount(type)) << type;
    }
}

class PathsLevelsTest : public KindFixture {};

TEST_F(PathsLevelsTest, EveryShippedLevelIsWonByItsStoredLinesThroughTheDrawingRules) {
    const int count = ShippedCount("Paths");
    ASSERT_GE(count, 40);
    // The scene is loaded once; each level's board is then built from its own matrix without
    // another load.
    ASSERT_TRUE(Load(GameScripts::GameType::Paths, 1));
    int previousCells = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        auto level = DecodePathsLevel(ReadFile(ShippedFolder("Paths") / std::to_string(n) / "levelJSON.json"), &error);
        ASSERT_TRUE(level) << error;
        EXPECT_TRUE(UnpairedEnds(level->Matrix).empty());
        const int cells = level->Matrix.Rows() * level->Matrix.Columns();
        // Equal sizes are allowed, so neighbouring levels may share a board size, but none may
        // have fewer cells than the one before.
        EXPECT_GE(cells, previousCells) << "levels grow";
        previousCells = cells;
        const auto solution = StoredSolution("Paths", n);
        TestBoard board(Calculator(), level->Matrix);
        PathSquareControllerNew rules(board.spawner->Squares(), board.spawner->_squareData, engine::Template{"PathsLine"});
        // Declared inside the loop, so the count starts at zero for each level.
        int made = 0;
        rules.SubscribeOnMadeLine([&] { ++made; });
        for (const auto& line : solution) {
            // The stroke enters and presses the line's first cell, then enters the others in
            // stored order. The loop starts at 1 because the first cell is already in the stroke,
            // and the release goes to the cell that was pressed, not to the last one entered.
            PathSquare* first = board.At(line.front().row, line.front().column);
            Enter(first);
            Press(first);
            for (size_t i = 1; i < line.size(); ++i) Enter(board.At(line[i].row, line[i].column));
            Release(first);
        }
        EXPECT_EQ(made, static_cast<int>(solution.size()));
        for (const auto& end : board.spawner->FixedSquares) EXPECT_TRUE(end->MakesLine) << end->Row << ", " << end->Column;
        // Two fixed squares to a made line: together with the check above, no end is left without
        // a line.
        EXPECT_EQ(static_cast<int>(board.spawner->FixedSquares.size()), 2 * made);
        ExpectCellsAndSegmentsAgree(rules);
        // The board goes at once and a frame passes before the next level, so that its squares do
        // not stay in the scene beside the new ones.
        engine::DestroyImmediate(board.spawner->gameObject());
        host.Step(1);
    }
}

}  // namespace
