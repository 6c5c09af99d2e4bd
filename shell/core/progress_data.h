#pragma once
// The player's state in two JSON files under the persistent data directory: the progress file
// "GameData/GameProgressFile/gamedata.json" and the player file "PlayerData/player.json".
// Files are read through engine::Files::ReadStored and replaced whole through SafeFile; a file
// that exists but does not decode is set aside under a name of its own ("<file>.bad",
// "<file>.bad.2", ...) when it is read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shell/core/logic_games_catalogue.h"

namespace Shell {

class IGameProgressDataSetter {
public:
    virtual ~IGameProgressDataSetter() = default;
    virtual void SetLevelsPassed(int levelsPassed) = 0;
    virtual void SetLogicGameComplete(LogicGameType logicGameType, int index) = 0;
    virtual void SetLastPlayedLogicGameType(LogicGameType logicGameType) = 0;
};

class IGameProgressDataGetter {
public:
    virtual ~IGameProgressDataGetter() = default;
    virtual int GetOldLevelsPassedCount() = 0;
    virtual bool NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(int& oldLevelsPassed) = 0;
    virtual bool IsCompleted(LogicGameType logicGameType, int gameIndex) = 0;
    virtual bool TryGetLastPlayedLogicGameType(LogicGameType& logicGameType) = 0;
    virtual int GetCompletedLevelsCount(LogicGameType logicGameType) = 0;
    virtual int GetTotalCompletedLevelsCount() = 0;
};

// Completed level indices per kind, both in first-completion order.
class CompletedLogicGamesDict {
public:
    struct Entry {
        LogicGameType type;
        std::vector<int> indices;
        std::unordered_set<int> lookup;
    };

    // False when the index was already there.
    bool Add(LogicGameType type, int index);
    bool Contains(LogicGameType type, int index) const;
    // Null when the kind has no completed level.
    const Entry* Find(LogicGameType type) const;
    const std::vector<Entry>& entries() const { return _entries; }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

private:
    std::vector<Entry> _entries;
};

class GameProgressData : public IGameProgressDataSetter, public IGameProgressDataGetter {
public:
    static constexpr const char* FOLDER_NAME = "GameData";

    GameProgressData() = default;
    GameProgressData(int levelsPassed, CompletedLogicGamesDict completed, std::optional<LogicGameType> lastPlayed)
        : _levelsPassed(levelsPassed), _completedLogicGamesDict(std::move(completed)), _lastPlayedLogicGameType(lastPlayed) {}

    static GameProgressData CreateDefaultGameProgressData() { return {}; }
    // The file text, indented by two blanks.
    std::string GenerateJsonAndEncodeData() const;
    // None for an empty text (silently) or one that does not decode (logged). Entries of unknown
    // kinds and values of the wrong type are skipped with an error; the rest is kept.
    static std::optional<GameProgressData> DecodeJsonAndGenerateGameData(std::string_view text);

    const CompletedLogicGamesDict& completedLogicGamesDict() const { return _completedLogicGamesDict; }

    void SetLevelsPassed(int levelsPassed) override;
    void SetLogicGameComplete(LogicGameType logicGameType, int index) override;
    void SetLastPlayedLogicGameType(LogicGameType logicGameType) override;

    int GetOldLevelsPassedCount() override { return _levelsPassed; }
    bool NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(int& oldLevelsPassed) override;
    bool IsCompleted(LogicGameType logicGameType, int gameIndex) override;
    bool TryGetLastPlayedLogicGameType(LogicGameType& logicGameType) override;
    int GetCompletedLevelsCount(LogicGameType logicGameType) override;
    int GetTotalCompletedLevelsCount() override;

private:
    int _levelsPassed = 0;
    CompletedLogicGamesDict _completedLogicGamesDict;
    std::optional<LogicGameType> _lastPlayedLogicGameType;
};

// Read by nothing; handed through to the default player record.
struct PlayerConfig {};

class PlayerData {
public:
    PlayerData(int rankIndex, int rankScore);

    static PlayerData CreateDefaultPlayerData(const PlayerConfig& playerConfig);
    std::string GenerateJsonAndEncodeData() const;
    // None for an empty text (silently) or one that does not decode (logged). A negative rank
    // index or score is raised to 0 with a warning.
    static std::optional<PlayerData> DecodeJsonAndGenerateGameData(std::string_view text);

    const std::string& deviceName() const { return _deviceName; }
    int rankIndex() const { return _rankIndex; }
    int rankScore() const { return _rankScore; }

    // A negative index is stored as 0.
    void SetRank(int rankIndex);
    void SetRankScore(int score) { _rankScore = score; }
    // Saturates at the 32-bit limits.
    void ChangeRankScore(int amount);

private:
    std::string _deviceName;
    int _rankIndex = 0;
    int _rankScore = 0;
};

template <class T>
class DataProvider {
public:
    virtual ~DataProvider() = default;
    virtual T& Data() = 0;
    // False (logged) when the file could not be written.
    virtual bool SaveData() = 0;
    virtual bool ChangeData(T data) = 0;
};

class IDataLoader {
public:
    virtual ~IDataLoader() = default;
    virtual void LoadData() = 0;
};

template <class P>
class IDataLoaderByParameters {
public:
    virtual ~IDataLoaderByParameters() = default;
    virtual void LoadData(const P& parameter) = 0;
};

class IGameProgressDataProvider {
public:
    virtual ~IGameProgressDataProvider() = default;
};

class IPlayerDataProvider {
public:
    virtual ~IPlayerDataProvider() = default;
};

class GameProgressDataProvider : public DataProvider<GameProgressData>,
                                 public IDataLoader,
                                 public IGameProgressDataProvider {
public:
    static constexpr const char* c_folderName = "GameProgressFile";
    static constexpr const char* c_commonFileName = "gamedata";
    static constexpr const char* c_fileFormat = ".json";

    static std::filesystem::path FilePath();

    GameProgressData& Data() override { return _gameProgressData; }
    bool SaveData() override;
    bool ChangeData(GameProgressData data) override;
    // Never writes the file.
    void LoadData() override;
    void ResetProgress();

private:
    GameProgressData _gameProgressData;
};

class PlayerDataProvider : public DataProvider<PlayerData>,
                           public IDataLoaderByParameters<PlayerConfig>,
                           public IPlayerDataProvider {
public:
    static constexpr const char* c_playerDataFolderName = "PlayerData";
    static constexpr const char* c_playerDataFileName = "player.json";

    static std::filesystem::path FilePath();

    PlayerData& Data() override { return _playerData; }
    bool SaveData() override;
    bool ChangeData(PlayerData data) override;
    // Reads the file or makes a default record, then saves at once.
    void LoadData(const PlayerConfig& playerConfig) override;
    static void Reset();
    static bool playerDataNotExist();

private:
    PlayerData _playerData{0, 0};
    PlayerConfig _playerConfig;
};

}  // namespace Shell
