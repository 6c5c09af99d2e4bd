// What stands in the data folder never keeps a player from the menu: a bad preference costs only
// itself, damaged files are each kept under a name of their own, and a disk that takes nothing
// still lets a first run through the consent questions.

#include <filesystem>
#include <string>

#include "engine/platform/files.h"
#include "shell/core/progress_data.h"
#include "tests/app/app_flow_support.h"
#include "tests/shell/support/shell_fixtures.h"

namespace app_flow {
namespace {

namespace fs = std::filesystem;

using shell_test::ReadFile;
using shell_test::WriteTextFile;

class StoredFilesFlow : public AppFlowFixture {
protected:
    void TearDown() override {
        engine::Files::SimulateDisk(engine::Files::Disk::Normal);
        AppFlowFixture::TearDown();
    }
    fs::path Prefs() const { return host.dataDir() / "prefs.json"; }
    // A restart over the data folder as it now stands, as a relaunch would.
    void Relaunch() {
        host.Restart();
        app::RegisterAll();
    }
};

TEST_F(StoredFilesFlow, OneBadPreferenceAmongGoodOnesCostsOnlyItself) {
    WriteTextFile(Prefs(), "{\"VTR_appPolicyAccepted\": {\"t\": \"int\", \"v\": 1},\n"
                       " \"musicEnabled\": {\"t\": \"string\", \"v\": \"\\udc00\"},\n"
                       " \"VTR_userAge\": {\"t\": \"int\", \"v\": 30},\n"
                       " \"numberOfStarts\": {\"t\": \"int\", \"v\": 7}}");
    Relaunch();
    StartToMenu(false);
    EXPECT_TRUE(host.LogContains("PlayerPrefs : entry musicEnabled dropped ("));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("numberOfStarts"), 8);
    EXPECT_FALSE(fs::exists(Prefs().string() + ".bad"));
}

// Each damaged file is kept under a name of its own: a second one never replaces the first
// copy, and a copy's name taken by a folder only moves the copy to the next name.
TEST_F(StoredFilesFlow, TwoDamagedFilesInARowAreBothKept) {
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    const fs::path progress = Shell::GameProgressDataProvider::FilePath();
    const fs::path player = Shell::PlayerDataProvider::FilePath();
    fs::create_directories(player.string() + ".bad");
    for (const char* text : {"{\"levelsPassed\": ", "[\"second\"]"}) {
        SCOPED_TRACE(text);
        WriteTextFile(progress, text);
        WriteTextFile(player, text);
        Relaunch();
        StartToMenu(false);
    }
    EXPECT_EQ(ReadFile(progress.string() + ".bad"), "{\"levelsPassed\": ");
    EXPECT_EQ(ReadFile(progress.string() + ".bad.2"), "[\"second\"]");
    EXPECT_TRUE(fs::is_directory(player.string() + ".bad"));
    EXPECT_EQ(ReadFile(player.string() + ".bad.2"), "{\"levelsPassed\": ");
    EXPECT_EQ(ReadFile(player.string() + ".bad.3"), "[\"second\"]");
    EXPECT_EQ(host.LogCount("SafeFile : unreadable " + progress.string() + " kept as"), 2u);
}

// A first run on a disk that takes nothing: the answers hold for the run, the log says once
// that nothing can be saved, and the first save after the disk takes writes again stores them.
TEST_F(StoredFilesFlow, AFirstRunOnAFullOrReadOnlyDiskReachesTheMenu) {
    for (engine::Files::Disk disk : {engine::Files::Disk::Full, engine::Files::Disk::ReadOnly}) {
        SCOPED_TRACE(disk == engine::Files::Disk::Full ? "full" : "read-only");
        fs::remove_all(host.dataDir());
        fs::create_directories(host.dataDir());
        Relaunch();
        host.ClearLog();
        engine::Files::SimulateDisk(disk);
        StartToMenu(true);
        // More saves while the disk still refuses: the log has said it already.
        for (int i = 0; i < 2; ++i) {
            Shell::GameDataManager::Instance()->IncreaseRankScore(1);
            engine::PlayerPrefs::SetInt("numberOfStarts", 10 + i);
            engine::PlayerPrefs::Save();
            host.Step();
        }
        EXPECT_FALSE(fs::exists(Prefs()));
        EXPECT_EQ(host.LogCount("PlayerPrefs : cannot save preferences"), 1u);
        EXPECT_EQ(host.LogCount("progress cannot be saved"), 1u);

        engine::Files::SimulateDisk(engine::Files::Disk::Normal);
        host.engine().SetApplicationPaused(true);
        host.engine().SetApplicationPaused(false);
        EXPECT_TRUE(fs::exists(Prefs()));
        Relaunch();
        StartToMenu(false);
    }
}

// A damaged file that cannot be set aside stays as it is and is never written over; once the
// disk takes changes again, the next save sets it aside first.
TEST_F(StoredFilesFlow, ADamagedFileThatCannotBeSetAsideIsNotWrittenOver) {
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    engine::PlayerPrefs::Save();
    const fs::path player = Shell::PlayerDataProvider::FilePath();
    WriteTextFile(player, "{\"rankIndex\": 1, \"rankScore\": ");
    Relaunch();
    engine::Files::SimulateDisk(engine::Files::Disk::ReadOnly);
    StartToMenu(false);
    EXPECT_TRUE(host.LogContains("it stays in place and is not written over"));
    EXPECT_EQ(ReadFile(player), "{\"rankIndex\": 1, \"rankScore\": ");

    engine::Files::SimulateDisk(engine::Files::Disk::Normal);
    Shell::GameDataManager::Instance()->IncreaseRankScore(1);
    EXPECT_EQ(ReadFile(player.string() + ".bad"), "{\"rankIndex\": 1, \"rankScore\": ");
    EXPECT_EQ(ReadFile(player), "{\n  \"rankIndex\": 0,\n  \"rankScore\": 1\n}");
}

}  // namespace
}  // namespace app_flow
