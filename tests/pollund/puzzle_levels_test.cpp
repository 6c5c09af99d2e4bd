// The shipped levels: the generator's output, their growth, their pictures, and that each one,
// once shuffled, is solved by swaps under the kind's own rules.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/resource_path.h"
#include "engine/render/texture.h"
#include "puzzle_support.h"

namespace {

using namespace puzzle_test;

// Binary mode keeps line endings as they are, which a byte-for-byte comparison needs. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PuzzleLevelsFileTest, TheGeneratorRewritesTheShippedFileByteForByte) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    const std::filesystem::path out = host.dataDir() / "puzzle_levels.json";
    // Both paths are quoted for the shell, so folders with spaces in their names work.
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/pollund_puzzle_levels.py\" \"" +
                            out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // A hand edit of the shipped file, or a change to the generator without running it again,
    // fails here. Change the levels through the script and ship its output.
    EXPECT_EQ(ReadFile(out), ReadFile(std::filesystem::path(PUZZLE_ASSETS_DIR) / "Puzzles/Levels/puzzle_levels.json"));
}

TEST(PuzzleLevelsFileTest, LevelsGrowFromATutorialBoardAndNameShippedPictures) {
    engine::testing::TestHost host;
    auto config = app::PollundPuzzleLevelsConfig();
    const int count = config->GetLevelsCount();
    ASSERT_GE(count, 40);
    int lastCells = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        auto state = Kestrova::PuzzleBoardState::DecodeData(config->GetLevelJson(i));
        ASSERT_TRUE(state);
        const int cells = state->BoardRows() * state->BoardCols();
        // Sizes may repeat but never shrink from one level to the next. Starting lastCells at 0
        // lets the first level pass, and its own floor is the 4 cells below.
        EXPECT_GE(cells, lastCells);
        EXPECT_GE(cells, 4);
        lastCells = cells;
        const std::string path = "Puzzles/" + state->SpriteName();
        ASSERT_TRUE(engine::ResolveAssetPath(path));
        EXPECT_TRUE(engine::LoadSprite(path));
    }
    EXPECT_GE(lastCells, 36) << "the last levels are hard";
}

class PuzzleWinnableFixture : public PuzzleSceneFixture {};

// Greedy solver: puts the tile of each home cell there by one swap through the board's rules.
TEST_F(PuzzleWinnableFixture, EveryShippedLevelIsWonBySwaps) {
    LoadLevel(0);
    auto config = app::PollundPuzzleLevelsConfig();
    PuzzleBoardController* board = Board();
    for (int i = 0; i < config->GetLevelsCount(); ++i) {
        SCOPED_TRACE(i);
        // A fixed seed per level makes a failure repeatable.
        engine::Random::InitState(100 + i);
        ASSERT_TRUE(board->SetupBoard(config->GetLevelJson(i)));
        board->ShufflePuzzle();
        auto& tiles = board->Tiles();
        // One pass is enough because a swap touches only the cell being filled and the cell where
        // its tile now lies, never an earlier, finished cell. If the cells hold tiles 2, 0, 1, the
        // first swap gives 0, 2, 1 and the second 0, 1, 2.
        for (size_t home = 0; home < tiles.size(); ++home) {
            PuzzleBoardTileData* onCell = board->TileDataAt(board->BoardData().Cells()[home].Coords());
            ASSERT_TRUE(onCell);
            if (onCell->Id() != static_cast<int>(home)) board->SwapTiles(*onCell, tiles[home].data, false);
        }
        EXPECT_TRUE(board->AllTilesHome());
        host.Step();
    }
    // The swaps went straight to the board without any touch, so the scene's check for a win is
    // called by hand. It runs once, after the last level, hence a single completion.
    Scene()->OnTouchFinishCallback();
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// Every shipped level, over many seeds, starts mixed; so does a two-tile board, which one pass
// often leaves solved.
TEST_F(PuzzleWinnableFixture, TheShuffleNeverLeavesALevelSolved) {
    LoadLevel(0);
    auto config = app::PollundPuzzleLevelsConfig();
    PuzzleBoardController* board = Board();
    // Two tiles have only two orders, one of them solved, so this board tests the shuffle hardest.
    // It takes index 0, which makes i in the failure message the shipped level's number counted
    // from 1.
    std::vector<std::string> levels{R"({"boardCols":2,"boardRows":1,"spriteName":"fish"})"};
    for (int i = 0; i < config->GetLevelsCount(); ++i) levels.push_back(config->GetLevelJson(i));
    for (size_t i = 0; i < levels.size(); ++i) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // The seed is set before SetupBoard, so setup and shuffle together replay the same way
            // for a reported seed.
            engine::Random::InitState(seed);
            board->SetupBoard(levels[i]);
            board->ShufflePuzzle();
            ASSERT_FALSE(board->AllTilesHome()) << "level " << i << " seed " << seed;
        }
        host.Step();
    }
}

}  // namespace
