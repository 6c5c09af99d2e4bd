// The shipped maze levels: the script's output as committed, every level read strictly, and every
// level proven solvable by steering the ball out with the kind's own physics, turning no faster
// than the rotator allows, until the ball lands on the line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "maze_support.h"

namespace {

using namespace maze_test;

// The level number is the shared key: the growth loop and the parameterised proof both run from 1
// to 45, and the script's output and the assets must each hold 45 folders. The script test
// compares files alone, the growth test reads layouts without starting a game, and the proof loads
// a full game per level and lets a pilot component turn the maze while the host steps.
constexpr int kLevels = 45;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a
// difference from a written one.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MazeLevelsScript, RegeneratesTheCommittedLevels) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "maze_levels_check";
    // An earlier run that stopped at an assertion skips the cleanup at the end, and its leftover
    // folders would be counted here.
    std::filesystem::remove_all(out);
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/maze_levels.py\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::filesystem::path shipped = std::filesystem::path(PUZZLE_SOURCE_DIR) / "assets/Levels/Maze";
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++folders;
        EXPECT_EQ(ReadFile(entry.path() / "MazeSO.json"), ReadFile(shipped / entry.path().filename() / "MazeSO.json"))
            << entry.path().filename().string();
    }
    EXPECT_EQ(folders, kLevels);
    // The loop above walks only the folders just written, so a shipped folder the script no longer
    // writes is found by this count alone.
    int shippedFolders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) shippedFolders += entry.is_directory();
    EXPECT_EQ(shippedFolders, kLevels) << "no stale level folders";
    std::filesystem::remove_all(out);
}

TEST(MazeLevelsScript, LevelsGrowAndTheirWayOutGetsLonger) {
    engine::testing::TestHost host;
    int lastSize = 0, firstSteps = 0, lastSteps = 0;
    for (int level = 1; level <= kLevels; ++level) {
        std::optional<MazeSO> so = LoadMazeSO(MazeSOPath(level));
        ASSERT_TRUE(so) << level;
        const MazeLayout& l = so->layout;
        EXPECT_GE(l.size, lastSize) << level;
        lastSize = l.size;
        // Steps are stored row by row: with size 4, a start at row 1, column 2 is entry 6.
        const int steps = StepsToExit(l)[static_cast<size_t>(l.start.row * l.size + l.start.column)];
        if (level == 1) firstSteps = steps;
        lastSteps = steps;
    }
    EXPECT_GT(lastSteps, 3 * firstSteps);
    EXPECT_GE(lastSize, 10);
}

class MazeLevelProof : public MazeFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MazeLevelProof, ThePilotRollsTheBallOutOntoTheLineWithinTheTurnLimit) {
    Load(GetParam(), false);
    MazeGameController* c = Controller();
    ASSERT_NE(c->Maze(), nullptr);
    auto* driver = engine::GameObject::Create("Pilot")->AddComponent<PilotDriver>();
    driver->pilot = std::make_unique<MazePilot>(*c->layout());
    ASSERT_GT(StepLimit(), 2.0f);
    // The pilot is held to less than the rotator's own limit, asserted just above, so the proof
    // has some turning speed in hand.
    driver->limit = 2.0f;
    bool left = false;
    const bool done = host.StepUntil(
        [&] {
            if (!c->layout()->Contains(BallLocal(c))) left = true;
            return c->levelCompleted();
        },
        60 * 60);
    const GameScripts::Cell at = c->layout()->CellAt(BallLocal(c));
    EXPECT_TRUE(done) << "level " << GetParam() << " after " << driver->steps << " steps, the ball in cell " << at.row
                      << ", " << at.column << " at " << BallLocal(c).x << ", " << BallLocal(c).y;
    EXPECT_TRUE(left);
    // The extra time lets a second completion arrive; the list must still hold exactly one.
    host.StepSeconds(1.5f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(Levels, MazeLevelProof, ::testing::Range(1, kLevels + 1));

}  // namespace
