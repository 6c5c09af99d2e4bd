/*
 * Checks that player and game progress survive being saved, loaded, damaged and interrupted. The
 * tests put exact text under the providers' file paths, let a provider load or save, and compare
 * the bytes on disk and the decoded values. Damage is treated on two levels: a bad entry inside a
 * readable file is dropped on its own, while a file that cannot be decoded is set aside under a
 * ".bad" name and replaced by defaults. The interruption test steps through a save by limiting how
 * far the writer may get.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/text.h"
#include "engine/testing/test_host.h"
#include "shell/core/progress_data.h"
#include "shell/core/safe_file.h"
#include "tests/shell/support/shell_fixtures.h"

using namespace Shell;
using engine::testing::TestHost;
using shell_test::ReadFile;
using shell_test::WriteTextFile;
using LGT = LogicGameType;

namespace {

// The order matters here: "Puzzle" stands before "Memory" and 2 before 0. The round trip holds
// only if neither the keys nor the indexes are sorted on the way.
constexpr const char* kProgressText = R"({
  "levelsPassed": 0,
  "completedLogicGamesDict": {
    "Puzzle": [
      1
    ],
    "Memory": [
      2,
      0
    ]
  },
  "lastPlayedLogicGameType": 1
})";

constexpr const char* kPlayerText = R"({
  "rankIndex": 2,
  "rankScore": 7
})";

class ProgressFilesTest : public ::testing::Test {
protected:
    // The step limit is static and would carry over into the next test if this one ended early.
    // Passing -1 lifts it.
    void TearDown() override { SafeFile::StopAfterSteps(-1); }
    TestHost host;
};

// Saving unchanged data must give back the same bytes, including the indentation. The player file
// is loaded but not saved by the test, so its check shows that loading leaves an intact file as it
// was.
TEST_F(ProgressFilesTest, FilesRoundTripByteForByteInIndentedForm) {
    WriteTextFile(GameProgressDataProvider::FilePath(), kProgressText);
    WriteTextFile(PlayerDataProvider::FilePath(), kPlayerText);
    GameProgressDataProvider progress;
    progress.LoadData();
    EXPECT_TRUE(progress.Data().IsCompleted(LGT::Memory, 2));
    ASSERT_TRUE(progress.SaveData());
    EXPECT_EQ(ReadFile(GameProgressDataProvider::FilePath()), kProgressText);

    PlayerDataProvider player;
    player.LoadData({});
    EXPECT_EQ(player.Data().rankIndex(), 2);
    EXPECT_EQ(ReadFile(PlayerDataProvider::FilePath()), kPlayerText);

    // An empty record still writes all three fields, with null standing for no last played game.
    EXPECT_EQ(GameProgressData().GenerateJsonAndEncodeData(),
              "{\n  \"levelsPassed\": 0,\n  \"completedLogicGamesDict\": {},\n  \"lastPlayedLogicGameType\": null\n}");
}

// A missing progress file stays missing after loading, whereas loading the player creates its file
// with zeros. The check for a missing player file therefore has to come before that load.
TEST_F(ProgressFilesTest, FirstStartWritesOnlyThePlayerFile) {
    GameProgressDataProvider progress;
    progress.LoadData();
    LGT last;
    EXPECT_FALSE(progress.Data().TryGetLastPlayedLogicGameType(last));
    EXPECT_FALSE(std::filesystem::exists(GameProgressDataProvider::FilePath()));
    PlayerDataProvider player;
    EXPECT_TRUE(PlayerDataProvider::playerDataNotExist());
    player.LoadData({});
    EXPECT_EQ(ReadFile(PlayerDataProvider::FilePath()), "{\n  \"rankIndex\": 0,\n  \"rankScore\": 0\n}");
}

// The old counter asks for conversion when it exceeds the levels in the record. Pipes 3, added
// twice, counts once and Puzzle 0 once, giving a total of 2: a counter of 2 needs nothing, while 3
// does and is handed back through the argument.
TEST_F(ProgressFilesTest, RecordKeepsEachIndexOnceAndAsksForConversion) {
    GameProgressData data;
    data.SetLogicGameComplete(LGT::Pipes, 3);
    data.SetLogicGameComplete(LGT::Pipes, 3);
    data.SetLogicGameComplete(LGT::Puzzle, 0);
    EXPECT_EQ(data.GetCompletedLevelsCount(LGT::Pipes), 1);
    EXPECT_EQ(data.GetTotalCompletedLevelsCount(), 2);
    int old = -1;
    data.SetLevelsPassed(2);
    EXPECT_FALSE(data.NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(old));
    data.SetLevelsPassed(3);
    EXPECT_TRUE(data.NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(old));
    EXPECT_EQ(old, 3);
}

// Each field is judged alone. A text in place of levelsPassed gives 0, an unknown game name and a
// value that is no list are dropped, and Sort keeps 4 and 5 from [4, "a", 4, 5], losing the text
// and the repeat.
TEST_F(ProgressFilesTest, DamagedEntriesAreSkippedAndTheRestKept) {
    auto decoded = GameProgressData::DecodeJsonAndGenerateGameData(
        R"({"levelsPassed": "x", "completedLogicGamesDict": {"Nope": [1], "Sort": [4, "a", 4, 5], "Maze": 3},
            "lastPlayedLogicGameType": 99, "extra": true})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetOldLevelsPassedCount(), 0);
    EXPECT_EQ(decoded->completedLogicGamesDict().size(), 1u);
    EXPECT_EQ(decoded->completedLogicGamesDict().Find(LGT::Sort)->indices, (std::vector<int>{4, 5}));
    LGT last;
    EXPECT_FALSE(decoded->TryGetLastPlayedLogicGameType(last));
    EXPECT_TRUE(host.LogContains("GameProgressData : unknown logic game type Nope skipped"));

    auto player = PlayerData::DecodeJsonAndGenerateGameData(R"({"rankIndex": -3, "rankScore": 4, "more": 1})");
    ASSERT_TRUE(player);
    // A negative rank index has a valid type but not a valid value, and becomes 0 while the score
    // beside it is kept.
    EXPECT_EQ(player->rankIndex(), 0);
    EXPECT_EQ(player->rankScore(), 4);
}

TEST_F(ProgressFilesTest, NumbersBeyondAnIntAreOfTheWrongTypeAndSkipped) {
    // 2^64 - 1 and 2^63 are unsigned in JSON; read through a signed type they became -1 and INT_MIN.
    auto decoded = GameProgressData::DecodeJsonAndGenerateGameData(
        R"({"levelsPassed": 18446744073709551615, "completedLogicGamesDict": {"Sort": [9223372036854775808, 2, 3.5]},
            "lastPlayedLogicGameType": 18446744073709551615})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetOldLevelsPassedCount(), 0);
    // Of the three entries just 2 is a 32-bit integer: 9223372036854775808 is too large and 3.5
    // has a fraction.
    EXPECT_EQ(decoded->completedLogicGamesDict().Find(LGT::Sort)->indices, (std::vector<int>{2}));
    LGT last;
    EXPECT_FALSE(decoded->TryGetLastPlayedLogicGameType(last));
    EXPECT_TRUE(host.LogContains("GameProgressData : levelsPassed is not a 32-bit integer"));

    auto player = PlayerData::DecodeJsonAndGenerateGameData(
        R"({"rankIndex": 18446744073709551615, "rankScore": 9223372036854775808})");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->rankIndex(), 0);
    EXPECT_EQ(player->rankScore(), 0);
    EXPECT_TRUE(host.LogContains("PlayerData : rankScore is not a 32-bit integer"));
}

// A nest of 60,000 lists (120 KB) crashed the start-up on every launch: quoting it overflowed
// the stack before the file could be set aside. The log quotes only the start of a file.
TEST_F(ProgressFilesTest, UndecodableFilesAreKeptAside) {
    // The brackets are balanced, so this text fails by its depth and the type of its value, unlike
    // the first sample, which is not JSON. The second sample is valid JSON but not an object.
    const std::string deep = "{\"levelsPassed\":" + std::string(60000, '[') + std::string(60000, ']') + "}";
    for (const std::string& text : {std::string("{ not json"), std::string("[1, 2]"), deep}) {
        SCOPED_TRACE(text.substr(0, 20));
        host.ClearLog();
        // Copies set aside in the round before are removed, so that the comparison below cannot
        // pass or fail because of an old file.
        std::filesystem::remove(GameProgressDataProvider::FilePath().string() + ".bad");
        std::filesystem::remove(PlayerDataProvider::FilePath().string() + ".bad");
        WriteTextFile(GameProgressDataProvider::FilePath(), text);
        WriteTextFile(PlayerDataProvider::FilePath(), text);
        GameProgressDataProvider progress;
        progress.LoadData();
        PlayerDataProvider player;
        player.LoadData({});
        EXPECT_TRUE(host.LogContains("DecodeData " + engine::TextPrefix(text)));
        EXPECT_TRUE(host.LogContains("Decoding GameProgressData error decodedText " + engine::TextPrefix(text)));
        EXPECT_TRUE(host.LogContains("Decoding PlayerData error decodedText " + engine::TextPrefix(text)));
        // Bounds each line of the log, so quoting the 120 KB sample in full anywhere would fail
        // here.
        for (const std::string& line : host.LogLines()) EXPECT_LT(line.size(), 1000u);
        EXPECT_EQ(ReadFile(GameProgressDataProvider::FilePath().string() + ".bad"), text);
        EXPECT_EQ(ReadFile(PlayerDataProvider::FilePath().string() + ".bad"), text);
        // The bad file is moved, not copied. The same is not asked of the player file, because
        // loading a player without a file writes a new one.
        EXPECT_FALSE(std::filesystem::exists(GameProgressDataProvider::FilePath()));
        EXPECT_EQ(player.Data().rankScore(), 0);
    }
}

// Stops the writer after every possible number of steps: the file under the real name is
// always the old text or the new one, never a partial one.
TEST_F(ProgressFilesTest, InterruptedSaveNeverLeavesAnUndecodableFile) {
    WriteTextFile(GameProgressDataProvider::FilePath(), kProgressText);
    GameProgressDataProvider progress;
    progress.LoadData();
    // Makes the new text differ from the old one; otherwise the loop could not tell which of the
    // two is on disk.
    progress.Data().SetLogicGameComplete(LGT::Ropes, 9);
    const std::string next = progress.Data().GenerateJsonAndEncodeData();

    bool saved = false;
    int steps = 0;
    // Raises the limit by one step until a save gets through. The cap of 1000 ends the loop if
    // none ever does. The increment also runs after the successful round, so steps ends one above
    // the limit that was enough.
    for (; !saved && steps < 1000; ++steps) {
        SafeFile::StopAfterSteps(steps, 8);
        saved = progress.SaveData();
        // Lifted right after the save, before any assertion can leave the test.
        SafeFile::StopAfterSteps(-1);
        const std::string onDisk = ReadFile(GameProgressDataProvider::FilePath());
        ASSERT_TRUE(onDisk == kProgressText || onDisk == next) << "after " << steps << " steps";
        // Goes further than a readable file: the new text must be there exactly when SaveData
        // reports success, so a failed save may not have replaced the old file.
        EXPECT_EQ(onDisk == next, saved) << "after " << steps << " steps";
        ASSERT_TRUE(GameProgressData::DecodeJsonAndGenerateGameData(onDisk));
    }
    EXPECT_TRUE(saved);
    // Guards the test itself. If the whole text were written in one step, the loop would end early
    // and no partial write would have been tried; with pieces of 8 bytes it takes more than size /
    // 8 steps.
    EXPECT_GT(steps, static_cast<int>(next.size() / 8));
}

}  // namespace
