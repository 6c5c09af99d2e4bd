#pragma once
// Keeper of the player's game state: the level list built by the level plan, the progress and
// player files, the import of the older save, and the rank logic.
//
// Made once at start-up; its fields (plan, player config) are set before Initialize runs. The
// rank lookups go to the ranks asset of the settings manager's configuration bundle. A save that
// fails stays pending and is tried again at the next change, at pause and at quit; the player
// file is written only once the progress file is, so the two always agree on disk.

#include <memory>

#include "shell/core/legacy_save.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/notifications.h"
#include "shell/core/progress_data.h"
#include "shell/core/ranks_config.h"
#include "shell/core/singleton_stagelet.h"

namespace Shell {

class GameDataManager : public SingletonStagelet<GameDataManager>,
                        public IGameProgressDataSetter,
                        public IGameProgressDataGetter {
public:
    // ---- editor-set fields ----
    void SetPlayerConfig(PlayerConfig config) { _playerConfig = config; }
    // Must offer ILevelsDataGetter; its registry gives the per-kind level counts.
    void SetGameConfigData(std::shared_ptr<BaseGameConfigData> plan) { _gameConfigData = std::move(plan); }
    // The come-back notifications; made with this machine's notification service and the
    // "Configs/NotificationsConfigData" asset.
    NotificationsService& notificationsService() { return _notificationsService; }

    // Debug fields; used only inside the editor.
    bool _simulateExistenceOldSavedData = false;
    UtilityScripts::SaveSystem::SaveData _simulatedOldSavedData;
    bool _testConvertPrevGameProgressData = false;
    int _testLevelsPassedCount = 0;

    GameDataManager();

    // ---- lifecycle ----
    engine::Routine Initialize() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    bool IsInitialized() override { return _dataPreparingFinished; }
    engine::Routine WaitForInitialized() override;

    PlayerDataProvider& playerDataProviderService() { return *_playerDataProvider; }
    GameProgressDataProvider& gameProgressDataProviderService() { return *_gameProgressDataProvider; }
    PlayerData& playerData() { return _playerDataProvider->Data(); }
    GameProgressData& gameProgressData() { return _gameProgressDataProvider->Data(); }
    const LevelDatas& levelDatas() const { return _levelDatas; }

    // ---- level list; level numbers are 1-based positions ----
    int GetLevelsCount() const { return static_cast<int>(_levelDatas.size()); }
    // A number outside 1..count gives the first entry; null for an empty list.
    LevelDataPtr GetLevelDataByLevelNumber(int levelNumber) const;
    // By identity; 0 when the entry is not in the list.
    int GetLevelNumber(const LevelDataPtr& levelData) const;
    bool TryGetLevelData(LogicGameType logicGameType, int index, LevelDataPtr& levelData) const;
    bool IndexOfLogicGameTypeIsExist(LogicGameType logicGameType, int index) const;
    int GetCountOfLevelsForLogicGameType(LogicGameType logicGameType) const;
    bool TryGetLogicGameCountByGameType(LogicGameType logicGameType, int& gamesCount) const;
    bool TryGetFirstNotCompletedLevelData(LevelDataPtr& levelData);
    bool TryGetNextToPlayLevelData(LevelDataPtr& levelData) { return TryGetFirstNotCompletedLevelData(levelData); }
    bool IsHaveNotCompletedLogicGames();
    // One above the kind's largest completed index (0 without any); false when that entry does
    // not exist or the kind is done.
    bool TryGetFirstNotCompletedLevelDataForLogicGameType(LogicGameType logicGameType, LevelDataPtr& levelData);
    bool TryGetLastPlayedLogicGameLevelData(LevelDataPtr& levelData);
    // Number of the entry before (kind, index); the last one for the first or a missing entry.
    int TryGetPrevLevelNumber(LogicGameType logicGameType, int index) const;

    // ---- progress; each change is saved at once ----
    void SetLevelsPassed(int levelsPassed) override;
    void SetLogicGameComplete(LogicGameType logicGameType, int index) override;
    void SetLastPlayedLogicGameType(LogicGameType logicGameType) override;
    int GetOldLevelsPassedCount() override;
    bool NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(int& oldLevelsPassed) override;
    bool IsCompleted(LogicGameType logicGameType, int gameIndex) override;
    bool TryGetLastPlayedLogicGameType(LogicGameType& logicGameType) override;
    int GetCompletedLevelsCount(LogicGameType logicGameType) override;
    int GetTotalCompletedLevelsCount() override;

    // ---- player and ranks ----
    void LoadPlayerAndProgressData();
    void IncreaseRankScore(int rankScoreAmount);
    // The bar of the current rank before and after the latest point, in percent; false with 0
    // and 0 at the last rank that has a threshold.
    bool TryGetCompletedPercentsInProgressRank(int& fromPercents, int& toPercents) const;
    // Raises the rank by one when the bar is full.
    bool TryIncreaseRank();
    RanksConfig::Rank GetCurrentRank() const;
    bool TryGetNextRank(RanksConfig::Rank& rank) const;

    // Rank lookups over the settings manager's ranks asset; without a settings manager, logged,
    // the first rank and false.
    int GetRankIndexByScores(int score) const;
    bool TryGetScoreForOpenRank(int index, int& scoreForOpenRank) const;
    bool TryGetRankByIndex(int index, RanksConfig::Rank& rank) const;
    int GetLastRankIndex() const;

    // Deletes the "GameData" folder; the records in memory stay.
    static void ResetProgress();
    // Deletes the player file, then reloads both files on the instance when there is one.
    static void ResetPlayerData();
    void DebugActions();

    // Writes the files whose save is pending, the progress file first; false while one fails.
    bool SavePendingData();
    bool HasPendingSaves() const { return _progressSavePending || _playerSavePending; }

private:
    void SaveProgressData();
    void SavePlayerData();
    static class SettingsManager* Settings(const char* operation);
    // Marks entries [0, count) completed, as far as the list reaches.
    void MarkFirstLevelsCompleted(long long count);
    // Levels, rank index and score from the older save; true when both files were saved.
    bool ImportOldSavedData(const UtilityScripts::SaveSystem::SaveData& old);
    void ImportAndConvert();

    PlayerConfig _playerConfig;
    std::shared_ptr<BaseGameConfigData> _gameConfigData;
    NotificationsService _notificationsService;
    bool _progressSavePending = false;
    bool _playerSavePending = false;
    std::unique_ptr<PlayerDataProvider> _playerDataProvider = std::make_unique<PlayerDataProvider>();
    std::unique_ptr<GameProgressDataProvider> _gameProgressDataProvider = std::make_unique<GameProgressDataProvider>();
    std::vector<LogicGameTypeData> _logicGameTypeDatas;
    LevelDatas _levelDatas;
    bool _dataPreparingFinished = false;
};

// The rank bar's step: 100 * x / span in single precision, rounded half to even; an infinite
// or NaN result gives the smallest 32-bit integer, a finite one beyond the range is clamped.
int RankPercents(long long x, long long span);

}  // namespace Shell
