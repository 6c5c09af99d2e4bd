/*
 * Runs the game data manager against real files in a test host and checks level order, completion,
 * ranks and the import of older saves. A test may first write a legacy or progress file, then
 * Start builds the plan, the ranks and the manager and steps the host until initialization ends.
 * Files must therefore be in place before Start, because import and conversion happen during it.
 * Assertions look at both the manager's memory and the files left on disk. A few tests call the
 * legacy save classes directly, without a manager.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/testing/test_host.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/safe_file.h"
#include "tests/shell/support/shell_fixtures.h"

using namespace Shell;
using engine::testing::TestHost;
using Shell::UtilityScripts::SaveSystem::SaveData;
using Shell::UtilityScripts::SaveSystem::SaveSystem;
using shell_test::ReadFile;
using shell_test::SaveDataWriter;
using shell_test::WriteTextFile;
using LGT = LogicGameType;

namespace {

class GameDataManagerTest : public ::testing::Test {
protected:
    // Both settings are static and would leak into the next test. A value of -1 lifts the limit on
    // file steps, which matters when a test stops early while saving is still blocked.
    void TearDown() override {
        SafeFile::StopAfterSteps(-1);
        LogicGameAssets::Clear();
    }

    // Loop plan over `sequence`; every kind has `levels` levels; thresholds 0, 3, 6.
    GameDataManager* Start(std::vector<LGT> sequence, int levels = 4, int loops = 4) {
        // The counts are collected before the sequence is moved into the plan below.
        std::vector<std::pair<LGT, int>> counts;
        for (LGT k : sequence) counts.emplace_back(k, levels);
        auto plan = std::make_shared<OldGameConfigData>();
        plan->SetExternalLogicGameDatasContainer(shell_test::MakeRegistry(counts));
        // The plan walks the sequence once per loop: two kinds and 4 loops give 8 levels, with the
        // index of each kind rising by one per loop.
        plan->_loopsCount = loops;
        plan->_sequence = std::move(sequence);
        // Three ranks go with the three thresholds, so a score of 3 lands on rank index 1 and a
        // score below 3 on index 0.
        std::vector<RanksConfig::Rank> ranks{{1, "", ""}, {2, "", ""}, {3, "", ""}};
        shell_test::MakeSettingsWithRanks(std::make_shared<RanksConfig>(std::vector<int>{0, 3, 6}, ranks));
        auto* manager = engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
        // The plan is handed over before the routine starts, since initialization builds the level
        // list from it.
        manager->SetGameConfigData(plan);
        manager->StartRoutine(manager->Initialize());
        // EXPECT is used because ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(host.StepUntil([manager] { return manager->IsInitialized(); }, 10));
        return manager;
    }

    // The current level is the one still to be played, so a number of 5 stands for 4 passed
    // levels. The id list is filler that the import tests never check.
    void WriteLegacy(int currentLevelNumber, int rankLevel) {
        SaveData old;
        old.currentLevelNumber = currentLevelNumber;
        old.rankLevel = rankLevel;
        old.completedLevelIds = std::vector<int32_t>{1, 2, 3};
        SaveDataWriter::WriteFile(SaveSystem::PATH(), SaveDataWriter().Write(old));
    }

    static std::string Describe(const LevelDataPtr& level) { return level ? level->ToString() : "none"; }

    TestHost host;
};

TEST_F(GameDataManagerTest, FreshInstallPlaysThePlanInOrder) {
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory});
    EXPECT_TRUE(host.LogContains("GameDataManager Initialized"));
    EXPECT_EQ(m->GetLevelsCount(), 8);
    LevelDataPtr next;
    ASSERT_TRUE(m->TryGetNextToPlayLevelData(next));
    EXPECT_EQ(Describe(next), "Game Puzzle index = 0");
    m->SetLogicGameComplete(LGT::Puzzle, 0);
    ASSERT_TRUE(m->TryGetNextToPlayLevelData(next));
    EXPECT_EQ(Describe(next), "Game Memory index = 0");
    // The file is read right after the completion, with no explicit save or host step, so
    // completing a level has to write it at once.
    EXPECT_TRUE(ReadFile(GameProgressDataProvider::FilePath()).find("\"Puzzle\"") != std::string::npos);
    EXPECT_TRUE(m->IsHaveNotCompletedLogicGames());
}

TEST_F(GameDataManagerTest, LevelNumbersStayInRange) {
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory}, 2, 2);
    // With two loops the list is Puzzle 0, Memory 0, Puzzle 1, Memory 1, numbered 1 to 4.
    const LevelDatas& list = m->levelDatas();
    // A number outside 1 to 4 gives the first level, also when it is too large; it is not clamped
    // to the last one.
    for (int number : {0, -5, 5, 1000}) EXPECT_EQ(m->GetLevelDataByLevelNumber(number), list.front()) << number;
    EXPECT_EQ(m->GetLevelDataByLevelNumber(4), list.back());
    EXPECT_EQ(m->GetLevelNumber(list[2]), 3);
    // This level equals list[2] in kind and index but is another object, and it gets 0. Level
    // numbers are found by the pointer from the list, not by content.
    EXPECT_EQ(m->GetLevelNumber(std::make_shared<LevelData>(LGT::Puzzle, 1)), 0);
    // The level before number 1 wraps round to 4. Memory 1 is number 4, so its predecessor is 3. A
    // kind that is not in the plan also yields the last number.
    EXPECT_EQ(m->TryGetPrevLevelNumber(LGT::Puzzle, 0), 4);
    EXPECT_EQ(m->TryGetPrevLevelNumber(LGT::Memory, 1), 3);
    EXPECT_EQ(m->TryGetPrevLevelNumber(LGT::Sort, 0), 4);
    int count = -1;
    EXPECT_TRUE(m->TryGetLogicGameCountByGameType(LGT::Memory, count));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(m->TryGetLogicGameCountByGameType(LGT::Sort, count));
    // The failed lookup overwrites the 2 left by the previous call, so callers cannot keep a stale
    // count.
    EXPECT_EQ(count, 0);
}

TEST_F(GameDataManagerTest, EmptyListAnswersWithoutIndexing) {
    // No kinds and no loops give an empty list; here the wrap-around and the fallback to the first
    // level have nothing to point at, so they answer 0 and null.
    GameDataManager* m = Start({}, 0, 0);
    LevelDataPtr level;
    EXPECT_EQ(m->GetLevelDataByLevelNumber(1), nullptr);
    EXPECT_FALSE(m->TryGetNextToPlayLevelData(level));
    EXPECT_FALSE(m->IsHaveNotCompletedLogicGames());
    EXPECT_EQ(m->TryGetPrevLevelNumber(LGT::Puzzle, 0), 0);
    EXPECT_FALSE(m->TryGetFirstNotCompletedLevelDataForLogicGameType(LGT::Puzzle, level));
}

TEST_F(GameDataManagerTest, NextLevelOfAKindFollowsItsLargestCompletedIndex) {
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory}, 4, 4);
    LevelDataPtr level;
    ASSERT_TRUE(m->TryGetFirstNotCompletedLevelDataForLogicGameType(LGT::Memory, level));
    EXPECT_EQ(Describe(level), "Game Memory index = 0");
    m->SetLogicGameComplete(LGT::Memory, 0);
    // Index 1 is left out on purpose. The next level is the largest completed index plus one, so
    // the gap is not offered and index 3 follows.
    m->SetLogicGameComplete(LGT::Memory, 2);
    ASSERT_TRUE(m->TryGetFirstNotCompletedLevelDataForLogicGameType(LGT::Memory, level));
    EXPECT_EQ(Describe(level), "Game Memory index = 3");
    m->SetLogicGameComplete(LGT::Memory, 3);
    EXPECT_FALSE(m->TryGetFirstNotCompletedLevelDataForLogicGameType(LGT::Memory, level));  // no index 4
    // The out parameter still held index 3 from the call before; a failure clears it.
    EXPECT_EQ(level, nullptr);

    // Completing levels does not set the last played kind; that takes its own call.
    EXPECT_FALSE(m->TryGetLastPlayedLogicGameLevelData(level));
    m->SetLastPlayedLogicGameType(LGT::Puzzle);
    ASSERT_TRUE(m->TryGetLastPlayedLogicGameLevelData(level));
    EXPECT_EQ(Describe(level), "Game Puzzle index = 0");
}

TEST_F(GameDataManagerTest, LegacyImportWithTwoKindsIsConvertedAgainWithoutChange) {
    // Level number 5 becomes 4 passed levels and rank level 4 becomes score 3, which just reaches
    // the second threshold.
    WriteLegacy(5, 4);
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory});
    for (auto [kind, index] : std::vector<std::pair<LGT, int>>{{LGT::Puzzle, 0}, {LGT::Memory, 0}, {LGT::Puzzle, 1}, {LGT::Memory, 1}})
        EXPECT_TRUE(m->IsCompleted(kind, index));
    // The import and the later conversion of the counter mark the same four levels, so the total
    // is 4 and not 8.
    EXPECT_EQ(m->GetTotalCompletedLevelsCount(), 4);
    EXPECT_EQ(m->playerData().rankScore(), 3);
    EXPECT_EQ(m->playerData().rankIndex(), 1);
    // The counter is zero once it has been turned into completed levels; otherwise the next start
    // would convert it again.
    EXPECT_EQ(m->GetOldLevelsPassedCount(), 0);
    EXPECT_TRUE(ReadFile(GameProgressDataProvider::FilePath()).find("\"levelsPassed\": 0") != std::string::npos);
    EXPECT_TRUE(host.LogContains("GameDataManager : completed Puzzle 2 "));
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::PATH()));
}

TEST_F(GameDataManagerTest, LegacyImportWithFourKindsKeepsCounterInMemory) {
    WriteLegacy(5, 0);
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory, LGT::Pipes, LGT::Lasers});
    EXPECT_EQ(m->GetTotalCompletedLevelsCount(), 4);
    // With four kinds the counter is not converted and keeps its 4, yet the total does not add it
    // to the completed levels.
    EXPECT_EQ(m->GetOldLevelsPassedCount(), 4);
    EXPECT_EQ(m->playerData().rankScore(), 0);  // rankLevel 0 never gives a negative score
    EXPECT_FALSE(host.LogContains("GameDataManager : completed"));
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::PATH()));
}

TEST_F(GameDataManagerTest, LegacyImportOfTheSmallestRankLevelGivesScoreZeroWithALogLine) {
    // Subtracting one from the smallest 32-bit value would overflow, so the negative rank level
    // has to be read as 0 first. The level number 3 is still imported as 2 passed levels.
    WriteLegacy(3, std::numeric_limits<int32_t>::min());
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory});
    EXPECT_EQ(m->GetTotalCompletedLevelsCount(), 2);
    EXPECT_EQ(m->playerData().rankScore(), 0);
    EXPECT_EQ(m->playerData().rankIndex(), 0);
    EXPECT_TRUE(host.LogContains("OldSavedDataGetterHelper : rankLevel -2147483648 is below 0; read as 0"));
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::PATH()));
}

TEST_F(GameDataManagerTest, LegacyFileStaysWhenTheImportCannotBeSaved) {
    WriteLegacy(3, 2);
    const std::string legacy = ReadFile(SaveSystem::PATH());
    // No file step may succeed during Start, so the import reaches memory but not the disk. The
    // legacy file is then the only lasting copy and must stay unchanged.
    SafeFile::StopAfterSteps(0);
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory});
    SafeFile::StopAfterSteps(-1);
    EXPECT_EQ(ReadFile(SaveSystem::PATH()), legacy);
    EXPECT_TRUE(host.LogContains("saveddata kept"));
    EXPECT_EQ(m->GetTotalCompletedLevelsCount(), 2);

    // The restart drops the state held in memory, and the second start imports the kept file
    // again: 2 levels, and rank level 2 gives score 1. Only then may the file go.
    host.Restart();
    GameDataManager* again = Start({LGT::Puzzle, LGT::Memory});
    EXPECT_EQ(again->GetTotalCompletedLevelsCount(), 2);
    EXPECT_EQ(again->playerData().rankScore(), 1);
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::PATH()));
}

TEST_F(GameDataManagerTest, LegacyFilesWithNothingToImport) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool keptAside;
    };
    SaveData zero;
    SaveDataWriter otherClass;
    otherClass.className = "UtilityScripts.SaveSystem.Other";
    SaveData five;
    five.currentLevelNumber = 5;
    std::vector<uint8_t> truncated = SaveDataWriter().Write(five);
    truncated.resize(truncated.size() - 6);
    std::vector<uint8_t> hugeArray = SaveDataWriter().Write([] {
        SaveData d;
        d.currentLevelNumber = 2;
        d.completedLevelIds = std::vector<int32_t>{7};
        return d;
    }());
    // The offset counts back from the end of this exact record, so a change to its contents or to
    // the writer moves the target.
    hugeArray[hugeArray.size() - 10] = 0x7F;  // array length far beyond the stream
    // A file that is empty or holds level zero is simply removed. One that cannot be understood is
    // moved to a .bad name, so its bytes are not lost.
    for (const Case& c : {Case{"empty", {}, false}, Case{"level zero", SaveDataWriter().Write(zero), false},
                          Case{"other class", otherClass.Write(five), true}, Case{"truncated", truncated, true},
                          Case{"huge array", hugeArray, true}}) {
        SaveDataWriter::WriteFile(SaveSystem::PATH(), c.bytes);
        SaveData out;
        EXPECT_FALSE(UtilityScripts::SaveSystem::OldSavedDataGetterHelper::TryGetOldSavedData(out)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(SaveSystem::PATH())) << c.name;
        EXPECT_EQ(std::filesystem::exists(SaveSystem::PATH().string() + ".bad"), c.keptAside) << c.name;
        // Clears the way for the next row, whose check would otherwise find this copy. Removing a
        // missing file is no error.
        std::filesystem::remove(SaveSystem::PATH().string() + ".bad");
    }
    SaveData full;
    full.currentLevelNumber = 9;
    full.rankLevel = 3;
    full.rankDoubles = 1;
    full.completedLevelIds = std::vector<int32_t>{4, 5};
    // Parsing works on bytes alone and shows that the writer's format is accepted, so the
    // rejections above are not caused by the writer itself.
    auto parsed = UtilityScripts::SaveSystem::ParseSaveData(SaveDataWriter().Write(full));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->currentLevelNumber, 9);
    EXPECT_EQ(parsed->rankLevel, 3);
    EXPECT_EQ(parsed->completedLevelIds, full.completedLevelIds);
}

// The older version's own save writes an empty record that reads back as nothing to import.
TEST_F(GameDataManagerTest, SaveGameWritesAnEmptyRecordThatReadsBack) {
    ASSERT_TRUE(SaveSystem::SaveGame());
    ASSERT_TRUE(std::filesystem::exists(SaveSystem::PATH()));
    auto loaded = SaveSystem::LoadGame();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->currentLevelNumber, 0);
    EXPECT_EQ(loaded->rankLevel, 0);
    EXPECT_EQ(loaded->rankDoubles, 0);
    EXPECT_FALSE(loaded->completedLevelIds);
    UtilityScripts::SaveSystem::SaveData old;
    // This comes after LoadGame because it leaves no file behind, even though it reports nothing
    // to import.
    EXPECT_FALSE(UtilityScripts::SaveSystem::OldSavedDataGetterHelper::TryGetOldSavedData(old));
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::PATH()));
}

TEST_F(GameDataManagerTest, OldCounterIsConvertedAtStart) {
    // A progress file of the current format with an unconverted counter; the 2 becomes the first
    // two levels of the plan, Puzzle 0 and Memory 0.
    WriteTextFile(GameProgressDataProvider::FilePath(),
                  R"({"levelsPassed": 2, "completedLogicGamesDict": {}, "lastPlayedLogicGameType": null})");
    GameDataManager* m = Start({LGT::Puzzle, LGT::Memory});
    EXPECT_TRUE(m->IsCompleted(LGT::Puzzle, 0));
    EXPECT_TRUE(m->IsCompleted(LGT::Memory, 0));
    EXPECT_EQ(m->GetTotalCompletedLevelsCount(), 2);
    EXPECT_TRUE(ReadFile(GameProgressDataProvider::FilePath()).find("\"levelsPassed\": 0") != std::string::npos);
}

TEST_F(GameDataManagerTest, ResetsStartBothRecordsAfresh) {
    GameDataManager* m = Start({LGT::Puzzle});
    m->SetLogicGameComplete(LGT::Puzzle, 0);
    m->IncreaseRankScore(5);
    GameDataManager::ResetProgress();
    GameDataManager::ResetPlayerData();
    // The resets are static calls, but the running manager must see the new records too, without
    // another Start.
    EXPECT_EQ(m->GetTotalCompletedLevelsCount(), 0);
    EXPECT_EQ(m->playerData().rankScore(), 0);
    EXPECT_TRUE(host.LogContains("ResetProgress FROM PATH = "));
    EXPECT_FALSE(std::filesystem::exists(GameProgressDataProvider::FilePath()));
}

}  // namespace
