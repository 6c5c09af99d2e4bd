// The shipped levels: the generator's output, their growth, and that each one is won by
// replaying its stored solution through the board's own moves and beams.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "laser_support.h"

namespace {

using namespace laser_test;

// Binary mode keeps line endings as stored, which the byte-for-byte comparison relies on. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path kLevelsDir = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Lasers/Levels";

TEST(LaserLevelsFileTest, TheGeneratorRewritesTheShippedFilesByteForByte) {
    // Probes for the interpreter first, so a machine without it skips the test instead of failing
    // it.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    const std::filesystem::path levels = host.dataDir() / "laser_levels.json";
    const std::filesystem::path solutions = host.dataDir() / "laser_solutions.json";
    // The script takes the levels path, then the solutions path. Both point into the host's data
    // folder, so the shipped files are only read; the quotes keep paths with spaces whole.
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/pollund_laser_levels.py\" \"" +
                            levels.string() + "\" \"" + solutions.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(levels), ReadFile(kLevelsDir / "laser_levels.json"));
    EXPECT_EQ(ReadFile(solutions), ReadFile(kLevelsDir / "laser_solutions.json"));
}

TEST(LaserLevelsFileTest, LevelsGrowFromATutorialBoardAndReadBackUnchanged) {
    engine::testing::TestHost host;
    auto config = app::PollundLaserLevelsConfig();
    const int count = config->GetLevelsCount();
    ASSERT_GE(count, 40);
    // Starts at 0 so the first board passes; later boards may equal the previous size but not
    // shrink.
    int lastCells = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const std::string json = config->GetLevelJson(i);
        Kestrova::LaserBoardState state(json);
        // Comparing parsed JSON ignores whitespace and key order, so only the values must survive
        // the round trip.
        EXPECT_EQ(nlohmann::json::parse(state.EncodeData()), nlohmann::json::parse(json));
        const int cells = state.BoardRows() * state.BoardCols();
        EXPECT_GE(cells, lastCells);
        EXPECT_FALSE(state.TargetsCfg().empty());
        lastCells = cells;
    }
    // Holds the last level's cell count here, so an 8 × 8 board just passes.
    EXPECT_GE(lastCells, 64) << "the last levels are hard";
}

TEST_F(LaserSceneFixture, EveryShippedLevelIsWonByItsStoredSolution) {
    LoadLevel(0);
    auto config = app::PollundLaserLevelsConfig();
    const auto solutions = nlohmann::json::parse(ReadFile(kLevelsDir / "laser_solutions.json"));
    ASSERT_EQ(static_cast<int>(solutions.size()), config->GetLevelsCount());
    Kestrova::LaserBoardController* board = Board();
    for (int i = 0; i < config->GetLevelsCount(); ++i) {
        SCOPED_TRACE(i);
        Build(config->GetLevelJson(i));
        EXPECT_FALSE(board->AllTargetsHit()) << "solved before any move";
        // Each move is a pair of indexes into Cells(), from then to. Order matters: a mirror may
        // enter a cell that an earlier move emptied.
        for (const auto& move : solutions[static_cast<size_t>(i)]) {
            const auto& cells = board->BoardData().Cells();
            const auto& from = cells.at(move[0].get<size_t>());
            const auto& to = cells.at(move[1].get<size_t>());
            Kestrova::LaserObstacle* mirror = board->ObstacleAt(from.Coords());
            ASSERT_NE(mirror, nullptr);
            ASSERT_EQ(board->ObstacleAt(to.Coords()), nullptr);
            board->MoveObstacleToDiffCell(mirror, to);
        }
        // Traces the beams for the final layout, so targets are judged after all moves, not
        // between them.
        Relaunch();
        EXPECT_TRUE(board->AllTargetsHit());
    }
}

}  // namespace
