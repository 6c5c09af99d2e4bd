/*
 * Keeps the player and progress records and the ordered level list, answers queries on them and
 * writes changes to disk. Initialize loads the records, takes the levels from the game config,
 * brings in older saves and then waits before scheduling notifications. Changes are made in memory
 * first, then marked pending and saved; a failed write stays pending and is tried again on the
 * next save, pause or quit. Level numbers are positions in the list counted from 1, while progress
 * is kept by game type and index within that type. Rank thresholds come from the SettingsManager.
 */
#include "shell/core/game_data_manager.h"

#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "shell/core/settings_manager.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
namespace Legacy = UtilityScripts::SaveSystem;
}  // namespace

// Gives x as a percentage of span: 30 of 40 is 0.75, so 75. Results too large for an int are held
// at the int limit of the same sign.
int RankPercents(long long x, long long span) {
    const float value = static_cast<float>(x) / static_cast<float>(span) * 100.0f;
    const double widened = static_cast<double>(value);
    // A span of 0 divides to infinity or NaN. Both give the lowest int, which TryIncreaseRank
    // reads as below 100, so no rank is gained from it.
    if (!std::isfinite(widened)) return std::numeric_limits<int32_t>::min();
    int32_t out = 0;
    if (Kestrova::TryRoundToInt32(widened, out)) return out;
    return widened > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// ---- lifecycle ----

GameDataManager::GameDataManager()
    : _notificationsService(std::make_shared<GameNotificationsManager>(),
                            engine::Resources::LoadConfig<NotificationsConfigData>(NotificationsConfigData::c_defaultPath)) {}

engine::Routine GameDataManager::Initialize() {
    _dataPreparingFinished = false;
    // Unsaved changes are written before new providers replace the ones holding them. With nothing
    // pending this returns true without touching a provider, so it also works before any exist.
    if (SavePendingData()) {
        _playerDataProvider = std::make_unique<PlayerDataProvider>();
        _gameProgressDataProvider = std::make_unique<GameProgressDataProvider>();
        LoadPlayerAndProgressData();
    } else {
        // Reloading would drop what the disk did not take.
        Log::Warning("GameDataManager : Saves still pending; the records in memory are kept");
    }

    // A config that is not set casts to null as well and ends here, leaving _dataPreparingFinished
    // false.
    auto* levelsGetter = dynamic_cast<ILevelsDataGetter*>(_gameConfigData.get());
    if (!levelsGetter) {
        Log::Error("GameDataManager : no level plan offering ILevelsDataGetter is set; the level list cannot be built "
                   "(set OldGameConfigData or SplitedByGoodAndBadGamesGameConfigData)");
        co_return;
    }
    const auto& registry = _gameConfigData->externalLogicGameDatasContainer();
    std::vector<LogicGameTypeData> records = registry ? registry->GetLogicGameTypeDatas() : std::vector<LogicGameTypeData>{};
    Log::Info("GameDataManager : PrepareData");
    Log::Info("GameDataManager : SetLogicGamesData");
    _logicGameTypeDatas = std::move(records);
    _levelDatas = levelsGetter->GetLevelDatas();
    // Needs _levelDatas filled, because old saves only hold a level count that is matched against
    // the list.
    ImportAndConvert();
    _dataPreparingFinished = true;

    co_await WaitForInitialized();
    _notificationsService.Initialize();
    // The reminder is scheduled only while some level is still open.
    if (IsHaveNotCompletedLogicGames())
        _notificationsService.ScheduleNotifications(NotificationsConfigData::NotificationName::ComeBackToTheGame);
    Log::Info("GameDataManager Initialized");
    DebugActions();
}

void GameDataManager::OnApplicationPause(bool paused) {
    // Going into the background may be the last chance to write, so pending changes are tried
    // here; coming back does nothing.
    if (paused) SavePendingData();
}

void GameDataManager::OnApplicationQuit() { SavePendingData(); }

// Writes progress first, then the player. A failed progress write ends the pass, so a pending
// player file waits for the next call too. True means neither flag is left set.
bool GameDataManager::SavePendingData() {
    if (_progressSavePending) {
        if (!_gameProgressDataProvider->SaveData()) {
            Log::Error("GameDataManager : The progress file could not be saved; it stays pending");
            return false;
        }
        // Cleared only after the write succeeded, which is what makes a later call try again.
        _progressSavePending = false;
    }
    if (_playerSavePending) {
        if (!_playerDataProvider->SaveData()) {
            Log::Error("GameDataManager : The player file could not be saved; it stays pending");
            return false;
        }
        _playerSavePending = false;
    }
    return true;
}

// The result is not returned; a failure shows only in the log and in the flag that stays set. A
// pending player record is written by the same pass.
void GameDataManager::SaveProgressData() {
    _progressSavePending = true;
    SavePendingData();
}

void GameDataManager::SavePlayerData() {
    _playerSavePending = true;
    SavePendingData();
}

engine::Routine GameDataManager::WaitForInitialized() {
    while (!IsInitialized()) co_await engine::NextFrame{};
}

// Both providers must exist. Initialize calls this on new ones, ResetPlayerData on the current
// ones.
void GameDataManager::LoadPlayerAndProgressData() {
    _playerDataProvider->LoadData(_playerConfig);
    _gameProgressDataProvider->LoadData();
}

// ---- import ----

void GameDataManager::MarkFirstLevelsCompleted(long long count) {
    // Limits the count to the list: 12 with 10 levels marks 10, and 0 or less marks none. Each
    // position is translated to the level's type and index, the form in which progress is stored.
    const long long reach = std::min<long long>(count, static_cast<long long>(_levelDatas.size()));
    for (long long i = 0; i < reach; ++i) {
        const LevelData& level = *_levelDatas[static_cast<size_t>(i)];
        gameProgressData().SetLogicGameComplete(level.logicGameType(), level.indexInTheListOfThisTypeOfGame());
    }
}

// Turns an old save into the current records. Level number 5 means the first 4 levels are done;
// rank level 7 becomes score 6, and 0 or 1 becomes score 0. The result tells whether everything
// reached the disk.
bool GameDataManager::ImportOldSavedData(const Legacy::SaveData& old) {
    // Widened before the subtraction so that the lowest int cannot overflow.
    MarkFirstLevelsCompleted(static_cast<long long>(old.currentLevelNumber) - 1);
    SaveProgressData();
    const int score = old.rankLevel > 1 ? old.rankLevel - 1 : 0;
    playerData().SetRank(GetRankIndexByScores(score));
    playerData().SetRankScore(score);
    SavePlayerData();
    return !HasPendingSaves();
}

void GameDataManager::ImportAndConvert() {
    Legacy::SaveData old;
    if (Legacy::OldSavedDataGetterHelper::TryGetOldSavedData(old)) {
        const bool saved = ImportOldSavedData(old);
        gameProgressData().SetLevelsPassed(old.currentLevelNumber - 1);
        if (saved) {
            // The old save goes only once the new records are on disk; otherwise it stays as the
            // source for another import at the next start.
            Legacy::OldSavedDataGetterHelper::DeleteOldSavedData();
        } else {
            Log::Error("GameDataManager : imported progress could not be saved; saveddata kept for the next start");
        }
    }
    // Editor-only switch that plants a passed-levels count, so the conversion below can be tried
    // without an old save.
    if (engine::Application::IsEditor() && _testConvertPrevGameProgressData) {
        gameProgressData().SetLevelsPassed(_testLevelsPassedCount);
        SaveProgressData();
    }
    int levelsPassed = 0;
    // Turns a bare count of passed levels into per-game marks. The marks are set and the count
    // zeroed before a single save, so both changes are written together.
    if (gameProgressData().NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(levelsPassed)) {
        MarkFirstLevelsCompleted(levelsPassed);
        gameProgressData().SetLevelsPassed(0);
        SaveProgressData();
        for (const auto& entry : gameProgressData().completedLogicGamesDict().entries()) {
            Log::Info(Format("GameDataManager : completed {0} {1} ", LogicGameTypeName(entry.type), entry.indices.size()));
        }
    }
}

// ---- level list ----

LevelDataPtr GameDataManager::GetLevelDataByLevelNumber(int levelNumber) const {
    if (_levelDatas.empty()) {
        Log::Error(Format("GameDataManager : no level {0}, the level list is empty", levelNumber));
        return nullptr;
    }
    // Out-of-range numbers fall back to the first level: with 10 levels, 10 gives the last entry
    // while 0 and 11 give the first. Testing for less than 1 first keeps a negative value away
    // from the unsigned cast.
    if (levelNumber < 1 || static_cast<size_t>(levelNumber - 1) >= _levelDatas.size()) return _levelDatas.front();
    return _levelDatas[static_cast<size_t>(levelNumber - 1)];
}

// Compares pointers, not contents, so the argument must come from this list. Null or an unlisted
// level gives 0, which is no valid level number.
int GameDataManager::GetLevelNumber(const LevelDataPtr& levelData) const {
    for (size_t i = 0; i < _levelDatas.size(); ++i)
        if (levelData && _levelDatas[i] == levelData) return static_cast<int>(i) + 1;
    return 0;
}

// The out value is written either way: the match, or null on a miss.
bool GameDataManager::TryGetLevelData(LogicGameType logicGameType, int index, LevelDataPtr& levelData) const {
    for (const auto& level : _levelDatas) {
        if (level->logicGameType() == logicGameType && level->indexInTheListOfThisTypeOfGame() == index) {
            levelData = level;
            return true;
        }
    }
    levelData = nullptr;
    return false;
}

bool GameDataManager::IndexOfLogicGameTypeIsExist(LogicGameType logicGameType, int index) const {
    LevelDataPtr found;
    return TryGetLevelData(logicGameType, index, found);
}

int GameDataManager::GetCountOfLevelsForLogicGameType(LogicGameType logicGameType) const {
    int count = 0;
    for (const auto& level : _levelDatas) count += level->logicGameType() == logicGameType ? 1 : 0;
    return count;
}

// Reads the count from the game type records, not from the level list that
// GetCountOfLevelsForLogicGameType counts.
bool GameDataManager::TryGetLogicGameCountByGameType(LogicGameType logicGameType, int& gamesCount) const {
    for (const auto& record : _logicGameTypeDatas) {
        if (record.gameType() == logicGameType) {
            gamesCount = record.GamesCount();
            return true;
        }
    }
    gamesCount = 0;
    return false;
}

// Walks in list order across all types, so a level skipped earlier is returned before later ones.
bool GameDataManager::TryGetFirstNotCompletedLevelData(LevelDataPtr& levelData) {
    for (const auto& level : _levelDatas) {
        if (!IsCompleted(level->logicGameType(), level->indexInTheListOfThisTypeOfGame())) {
            levelData = level;
            return true;
        }
    }
    levelData = nullptr;
    return false;
}

// Compares totals only and does not look at which levels are done.
bool GameDataManager::IsHaveNotCompletedLogicGames() {
    return static_cast<size_t>(GetTotalCompletedLevelsCount()) < _levelDatas.size();
}

// Picks the index after the highest completed one: with 0, 1 and 4 done it asks for 5. No entry or
// an empty one starts at 0, and a type with as many completed indices as levels gives false.
bool GameDataManager::TryGetFirstNotCompletedLevelDataForLogicGameType(LogicGameType logicGameType,
                                                                      LevelDataPtr& levelData) {
    levelData = nullptr;
    const auto* entry = gameProgressData().completedLogicGamesDict().Find(logicGameType);
    if (entry && static_cast<long long>(entry->indices.size()) >= GetCountOfLevelsForLogicGameType(logicGameType))
        return false;
    long long wanted = 0;
    if (entry && !entry->indices.empty()) {
        wanted = static_cast<long long>(*std::max_element(entry->indices.begin(), entry->indices.end())) + 1;
    }
    // The sum is kept in 64 bits, so an index at the int limit is caught here before the cast.
    if (wanted > std::numeric_limits<int>::max()) return false;
    return TryGetLevelData(logicGameType, static_cast<int>(wanted), levelData);
}

bool GameDataManager::TryGetLastPlayedLogicGameLevelData(LevelDataPtr& levelData) {
    // Holds no value until the call below succeeds, so it must not be read on the failure path.
    LogicGameType kind;
    if (!TryGetLastPlayedLogicGameType(kind)) {
        levelData = nullptr;
        return false;
    }
    return TryGetFirstNotCompletedLevelDataForLogicGameType(kind, levelData);
}

// Wraps round: the first level and an unknown one, whose number is 0, both give GetLevelsCount().
int GameDataManager::TryGetPrevLevelNumber(LogicGameType logicGameType, int index) const {
    LevelDataPtr level;
    TryGetLevelData(logicGameType, index, level);
    const int number = GetLevelNumber(level);
    return number <= 1 ? GetLevelsCount() : number - 1;
}

// ---- progress ----

void GameDataManager::SetLevelsPassed(int levelsPassed) {
    // Like the setters below, changes the record in memory first and then saves, so a failed write
    // loses nothing held in memory.
    gameProgressData().SetLevelsPassed(levelsPassed);
    SaveProgressData();
}

void GameDataManager::SetLogicGameComplete(LogicGameType logicGameType, int index) {
    gameProgressData().SetLogicGameComplete(logicGameType, index);
    SaveProgressData();
}

void GameDataManager::SetLastPlayedLogicGameType(LogicGameType logicGameType) {
    gameProgressData().SetLastPlayedLogicGameType(logicGameType);
    SaveProgressData();
}

int GameDataManager::GetOldLevelsPassedCount() { return gameProgressData().GetOldLevelsPassedCount(); }

bool GameDataManager::NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(int& oldLevelsPassed) {
    return gameProgressData().NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(oldLevelsPassed);
}

bool GameDataManager::IsCompleted(LogicGameType logicGameType, int gameIndex) {
    return gameProgressData().IsCompleted(logicGameType, gameIndex);
}

bool GameDataManager::TryGetLastPlayedLogicGameType(LogicGameType& logicGameType) {
    return gameProgressData().TryGetLastPlayedLogicGameType(logicGameType);
}

int GameDataManager::GetCompletedLevelsCount(LogicGameType logicGameType) {
    return gameProgressData().GetCompletedLevelsCount(logicGameType);
}

int GameDataManager::GetTotalCompletedLevelsCount() { return gameProgressData().GetTotalCompletedLevelsCount(); }

// ---- ranks ----

SettingsManager* GameDataManager::Settings(const char* operation) {
    // Looked up on each call. Without a manager the operation is logged and the callers fall back
    // to 0 or false.
    SettingsManager* settings = SettingsManager::Instance();
    if (!settings) Log::Error(Format("GameDataManager : {0} needs the SettingsManager's ranks", operation));
    return settings;
}

int GameDataManager::GetRankIndexByScores(int score) const {
    SettingsManager* settings = Settings("GetRankIndexByScores");
    return settings ? settings->GetRankIndexByScores(score) : 0;
}

bool GameDataManager::TryGetScoreForOpenRank(int index, int& scoreForOpenRank) const {
    scoreForOpenRank = 0;
    SettingsManager* settings = Settings("TryGetScoreForOpenRank");
    return settings && settings->TryGetScoreForOpenRank(index, scoreForOpenRank);
}

bool GameDataManager::TryGetRankByIndex(int index, RanksConfig::Rank& rank) const {
    rank = {};
    SettingsManager* settings = Settings("TryGetRankByIndex");
    return settings && settings->TryGetRankByIndex(index, rank);
}

int GameDataManager::GetLastRankIndex() const {
    SettingsManager* settings = Settings("GetLastRankIndex");
    return settings ? settings->GetLastRankIndex() : 0;
}

// Takes no rank step here; TryIncreaseRank is the separate call for that.
void GameDataManager::IncreaseRankScore(int rankScoreAmount) {
    playerData().ChangeRankScore(rankScoreAmount);
    SavePlayerData();
}

// Measures the score between the current rank's threshold and the next one. With thresholds 100
// and 200, a score of 150 gives 50 for toPercents and 49 for fromPercents, which stands one point
// back whatever the last gain was.
bool GameDataManager::TryGetCompletedPercentsInProgressRank(int& fromPercents, int& toPercents) const {
    fromPercents = 0;
    toPercents = 0;
    const PlayerData& player = _playerDataProvider->Data();
    // A negative rank index counts as the first rank, and the limit test below keeps index + 1
    // from overflowing.
    const int index = std::max(0, player.rankIndex());
    if (index == std::numeric_limits<int>::max()) return false;
    int cur = 0;
    int next = 0;
    // A miss here is accepted; only a missing next threshold ends the call with false.
    TryGetScoreForOpenRank(index, cur);
    if (!TryGetScoreForOpenRank(index + 1, next)) return false;
    // Widened so that the differences of large scores cannot overflow an int.
    const long long span = static_cast<long long>(next) - cur;
    const long long score = player.rankScore();
    toPercents = RankPercents(score - cur, span);
    fromPercents = RankPercents(score - 1 - cur, span);
    return true;
}

// Moves up one rank at most per call, so a score past two thresholds needs two calls. The score
// itself is not changed.
bool GameDataManager::TryIncreaseRank() {
    int from = 0;
    int to = 0;
    if (!TryGetCompletedPercentsInProgressRank(from, to) || to < 100) return false;
    playerData().SetRank(playerData().rankIndex() + 1);
    SavePlayerData();
    return true;
}

// An unknown rank index still returns a value, since TryGetRankByIndex resets the rank before
// looking.
RanksConfig::Rank GameDataManager::GetCurrentRank() const {
    RanksConfig::Rank rank;
    TryGetRankByIndex(_playerDataProvider->Data().rankIndex(), rank);
    return rank;
}

bool GameDataManager::TryGetNextRank(RanksConfig::Rank& rank) const {
    rank = {};
    SettingsManager* settings = Settings("TryGetNextRank");
    return settings && settings->TryGetNextRankByIndex(_playerDataProvider->Data().rankIndex(), rank);
}

// ---- resets and debug ----

void GameDataManager::ResetProgress() {
    // Works on the disk only: the records in memory stay until they are loaded again. The
    // error_code form keeps a failed delete from throwing.
    const auto folder = engine::Application::PersistentDataPath() / GameProgressData::FOLDER_NAME;
    Log::Info("ResetProgress FROM PATH = " + folder.string());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void GameDataManager::ResetPlayerData() {
    // The stored data is reset before the reload, so a live manager picks up the reset state.
    // Without one there is nothing to refresh.
    PlayerDataProvider::Reset();
    if (GameDataManager* manager = Instance()) manager->LoadPlayerAndProgressData();
}

void GameDataManager::DebugActions() {
    if (!engine::Application::IsEditor()) return;
    if (SettingsManager* settings = SettingsManager::Instance()) {
        const DebugConfig& debug = settings->GetDebugConfig();
        // Stays empty when neither switch is on, leaving the rank alone; the last rank wins when
        // both are.
        std::optional<int> index;
        if (debug.SetRankIndexToLast())
            index = GetLastRankIndex();
        else if (debug.SetRankIndexToPrevLast())
            index = GetLastRankIndex() - 1;
        if (index) {
            playerData().SetRank(*index);
            int threshold = 0;
            TryGetScoreForOpenRank(*index, threshold);
            // Also saves the player record, so the SetRank above needs no save of its own.
            IncreaseRankScore(threshold);
        }
    }
    // Outside the settings check, so it runs without a SettingsManager too. It goes through the
    // same import as a real old save but deletes nothing.
    if (_simulateExistenceOldSavedData) ImportOldSavedData(_simulatedOldSavedData);
}

}  // namespace Shell
