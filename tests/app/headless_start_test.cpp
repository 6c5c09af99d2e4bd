// The game binary run headless, as `game --headless N` is: a returning player's start reaches the
// main menu; a first start waits on the splash for the privacy question, which only a player
// answers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "engine/platform/application.h"

namespace {

namespace fs = std::filesystem;

struct HeadlessRun {
    std::string output;
    std::string lastLine;
};

// Runs the binary with its data under `dataHome` (and its assets from `assets` when given) and
// returns what it printed.
HeadlessRun RunHeadless(const fs::path& dataHome, int frames, const fs::path& assets = {}) {
    const std::string assetsVariable = assets.empty() ? "" : "PUZZLE_ASSETS='" + assets.string() + "' ";
    const std::string command = "XDG_DATA_HOME='" + dataHome.string() + "' " + assetsVariable +
                                "ASAN_OPTIONS=detect_leaks=0 '" + PUZZLE_GAME_BINARY + "' --headless " +
                                std::to_string(frames) + " 2>&1";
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

    void AnswerConsent() {
        std::ofstream(data / "prefs.json") << R"({"VTR_appPolicyAccepted": {"t": "int", "v": 1},
                                                   "VTR_userAge": {"t": "int", "v": 30}})";
    }
    static void WriteFile(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(HeadlessStart, AReturningPlayersStartReachesTheMainMenu) {
    AnswerConsent();
    const HeadlessRun run = RunHeadless(home, 600);
    EXPECT_NE(run.lastLine.find("ran 600 frames headless, active scene 'MainMenuScene'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Firebase is initialized"), std::string::npos);
    EXPECT_EQ(run.output.find("FirebaseManagerInitializer : no answer within"), std::string::npos);
}

// Progress and player files nested 200,000 lists deep (400 KB) crashed every launch: they were
// written whole into the log, and quoting them overflowed the stack. Both are set aside.
TEST_F(HeadlessStart, DeeplyNestedProgressFilesAreSetAsideAndTheMenuOpens) {
    AnswerConsent();
    const std::string nest = std::string(200000, '[') + std::string(200000, ']');
    const fs::path progress = data / "GameData" / "GameProgressFile" / "gamedata.json";
    const fs::path player = data / "PlayerData" / "player.json";
    WriteFile(progress, R"({"levelsPassed":)" + nest + "}");
    WriteFile(player, R"({"rankIndex":)" + nest + "}");
    const HeadlessRun run = RunHeadless(home, 600);
    EXPECT_NE(run.lastLine.find("active scene 'MainMenuScene'"), std::string::npos) << run.output.substr(0, 4000);
    EXPECT_TRUE(fs::exists(progress.string() + ".bad"));
    EXPECT_TRUE(fs::exists(player.string() + ".bad"));
    EXPECT_NE(run.output.find(R"(Decoding GameProgressData error decodedText {"levelsPassed":[[[[)"), std::string::npos);
    EXPECT_NE(run.output.find(R"(Decoding PlayerData error decodedText {"rankIndex":[[[[)"), std::string::npos);
    EXPECT_LT(run.output.size(), nest.size());
}

// A ranks or app configuration that is no JSON left the ranks without a rank, and the menu
// divided by their number; the start reaches the menu with one rank.
TEST_F(HeadlessStart, AnUnreadableRanksOrAppConfigStillOpensTheMenu) {
    for (const char* file : {"Ranks/RanksConfig.json", "Configs/AppConfigData.json"}) {
        SCOPED_TRACE(file);
        fs::remove_all(home);
        fs::create_directories(data);
        AnswerConsent();
        const fs::path assets = home / "assets";
        fs::copy(engine::Application::AssetsPath(), assets, fs::copy_options::recursive);
        WriteFile(assets / file, "x");
        const HeadlessRun run = RunHeadless(home, 600, assets);
        EXPECT_NE(run.lastLine.find("active scene 'MainMenuScene'"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(std::string("Resources : cannot parse '") + file + "'"), std::string::npos);
    }
}

TEST_F(HeadlessStart, AFirstStartWaitsForThePrivacyAnswerOnTheSplash) {
    const HeadlessRun run = RunHeadless(home, 600);
    EXPECT_NE(run.lastLine.find("active scene 'SplashScene'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ShowPolicyAndAgesPopupsInitializer : TryShowPolicyAndAgesPopups"), std::string::npos);
    EXPECT_EQ(run.output.find("StartupManager : OnInitializationFinished"), std::string::npos);
}

// Each file the game keeps, replaced by a folder, a named pipe or a link to /dev/zero: the start
// neither aborts, nor hangs (a pipe opened to be read or written blocked until the test runner's
// time-out), nor reads without end; one line names the file and what stands there.
enum class Stand { Folder, Pipe, DeviceLink };

struct KeptFile {
    const char* path;
    // What the log says: for files that are read, the file layer's line; else the writer's.
    const char* logged;
    // The file is the preference store itself, so the consent questions come back.
    bool prefs = false;
};

const KeptFile kKeptFiles[] = {
    {"prefs.json", "Files : {path} is {stand}, not a file; read as missing", true},
    {"pending_notifications.json", "Files : {path} is {stand}, not a file; read as missing"},
    {"remote_config.json", "Files : {path} is {stand}, not a file; read as missing"},
    {"GameData/GameProgressFile/gamedata.json", "Files : {path} is {stand}, not a file; read as missing"},
    {"PlayerData/player.json", "Files : {path} is {stand}, not a file; read as missing"},
    {"saveddata.sd", "Files : {path} is {stand}, not a file; read as missing"},
    {"analytics_cloud.jsonl", "JsonLinesFile : Cannot write {path}"},
    {"analytics_metrics.jsonl", "JsonLinesFile : Cannot write {path}"},
    // A save's temporary file is replaced, and the save goes through.
    {"PlayerData/player.json.tmp", nullptr},
    {"pending_notifications.json.tmp", nullptr},
    {"prefs.json.tmp", nullptr, true},
};

class KeptFileStart : public HeadlessStart, public ::testing::WithParamInterface<std::tuple<int, Stand>> {};

TEST_P(KeptFileStart, StartsWhateverStandsUnderTheName) {
    const KeptFile& kept = kKeptFiles[std::get<0>(GetParam())];
    const Stand stand = std::get<1>(GetParam());
    if (!kept.prefs) AnswerConsent();
    const fs::path file = data / kept.path;
    fs::create_directories(file.parent_path());
    const char* standName = "";
    switch (stand) {
        case Stand::Folder:
            fs::create_directories(file);
            standName = "a folder";
            break;
        case Stand::Pipe:
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
            standName = "a named pipe";
            break;
        case Stand::DeviceLink:
            fs::create_symlink("/dev/zero", file);
            standName = "a device";
            break;
    }
    const HeadlessRun run = RunHeadless(home, 600);
    const std::string scene = kept.prefs ? "SplashScene" : "MainMenuScene";
    EXPECT_NE(run.lastLine.find("ran 600 frames headless, active scene '" + scene + "'"), std::string::npos)
        << run.output.substr(0, 6000);
    if (kept.logged) {
        std::string line = kept.logged;
        line.replace(line.find("{path}"), 6, file.string());
        if (const size_t at = line.find("{stand}"); at != std::string::npos) line.replace(at, 7, standName);
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output.substr(0, 6000);
    } else {
        // The temporary file was made anew and renamed into place.
        std::string real = file.string();
        real.erase(real.size() - 4);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real))) << real;
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    }
    if (kept.prefs) {
        EXPECT_NE(run.output.find("ShowPolicyAndAgesPopupsInitializer : TryShowPolicyAndAgesPopups"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(EachKeptFile, KeptFileStart,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kKeptFiles))),
                                            ::testing::Values(Stand::Folder, Stand::Pipe, Stand::DeviceLink)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Stand>>& info) {
                             std::string name = kKeptFiles[std::get<0>(info.param)].path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             const Stand stand = std::get<1>(info.param);
                             return name + (stand == Stand::Folder ? "_Folder" : stand == Stand::Pipe ? "_Pipe" : "_DeviceLink");
                         });

}  // namespace
