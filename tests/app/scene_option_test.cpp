// `game --scene NAME` for the scenes that open on their own without the shell: the depth-first
// maze print is accepted and runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/scenes.h"

namespace {

// Runs the built game through the shell with stderr folded into stdout, so errors can be searched
// too. The new temporary data directory keeps saves of earlier runs out. The exit status is
// dropped and a failed popen gives an empty string, so callers must judge by the text.
std::string RunGame(const std::string& arguments) {
    const std::string command = "XDG_DATA_HOME=\"$(mktemp -d)\" ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(PUZZLE_GAME_BINARY) + "' " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    return output;
}

TEST(SceneOptionTest, TheMazePrintSceneIsAcceptedAndPrintsOneMaze) {
    const app::CommandLine line =
        app::ParseCommandLine({"--scene", "GameLabyrinthMazeTest"}, app::SceneNames(), app::FirstScene());
    ASSERT_TRUE(line.ok) << line.error;
    EXPECT_EQ(line.scene, "GameLabyrinthMazeTest");

    const std::string output = RunGame("--scene GameLabyrinthMazeTest --headless 3");
    // Empty output would pass this line as well; the three searches that follow prove that the
    // game ran and printed.
    EXPECT_EQ(output.find("unknown scene"), std::string::npos) << output;
    EXPECT_NE(output.find("-------------"), std::string::npos) << output;
    EXPECT_NE(output.find("* "), std::string::npos) << "the symbolic rows\n" << output;
    EXPECT_NE(output.find("ran 3 frames headless, active scene 'GameLabyrinthMazeTest'"), std::string::npos) << output;
}

}  // namespace
