// The game binary run headless, as `game --headless N` is: a returning player's start reaches the
// main menu; a first start waits on the splash for the privacy question, which only a player
// answers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/application.h"

namespace {

namespace fs = std::filesystem;

struct HeadlessRun {
    std::string output;
    std::string lastLine;
};

// Runs the binary with its data under `dataHome` and returns what it printed.
HeadlessRun RunHeadless(const fs::path& dataHome, int frames) {
    const std::string command = "XDG_DATA_HOME='" + dataHome.string() + "' ASAN_OPTIONS=detect_leaks=0 '" +
                                PUZZLE_GAME_BINARY + "' --headless " + std::to_string(frames) + " 2>&1";
    HeadlessRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        run.output += buffer;
        std::string line = buffer;
        if (line.find("Game : ran") != std::string::npos) run.lastLine = line;
    }
    ::pclose(pipe);
    return run;
}

class HeadlessStart : public ::testing::Test {
protected:
    fs::path home = fs::temp_directory_path() /
                    ("headless_start_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path data = home / engine::Application::ProductName();

    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(home); }
};

TEST_F(HeadlessStart, AReturningPlayersStartReachesTheMainMenu) {
    std::ofstream(data / "prefs.json") << R"({"VTR_appPolicyAccepted": {"t": "int", "v": 1},
                                               "VTR_userAge": {"t": "int", "v": 30}})";
    const HeadlessRun run = RunHeadless(home, 600);
    EXPECT_NE(run.lastLine.find("ran 600 frames headless, active scene 'MainMenuScene'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Firebase is initialized"), std::string::npos);
    EXPECT_EQ(run.output.find("FirebaseManagerInitializer : no answer within"), std::string::npos);
}

TEST_F(HeadlessStart, AFirstStartWaitsForThePrivacyAnswerOnTheSplash) {
    const HeadlessRun run = RunHeadless(home, 600);
    EXPECT_NE(run.lastLine.find("active scene 'SplashScene'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ShowPolicyAndAgesPopupsInitializer : TryShowPolicyAndAgesPopups"), std::string::npos);
    EXPECT_EQ(run.output.find("StartupManager : OnInitializationFinished"), std::string::npos);
}

}  // namespace
