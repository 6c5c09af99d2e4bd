#pragma once
// The catalogue of puzzle kinds: the registry that ties each kind to its data getter and loader,
// the level-list entries, and the two level plans that build the fixed list of levels.
//
// Registry and plans are JSON configuration files; the registry names its data getters and
// loaders, which each puzzle family registers by name in LogicGameAssets at start-up.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "contract/contract.h"
#include "core/localization/system_language.h"

namespace Shell {

using Kestrova::LogicGameType;

inline constexpr int c_logicGameTypesCount = 16;

// The member name ("Puzzle"); "Unknown" outside the enumeration.
std::string LogicGameTypeName(LogicGameType type);
// Exact member name; false (and Puzzle) otherwise.
bool TryParseLogicGameType(std::string_view name, LogicGameType& out);
// Value 0..15; false (and Puzzle) otherwise.
bool TryGetLogicGameType(long long value, LogicGameType& out);

// One entry of the level list. Entries are compared by identity, never by value.
class LevelData {
public:
    LevelData(LogicGameType logicGameType, int indexInTheListOfThisTypeOfGame)
        : _logicGameType(logicGameType), _indexInTheListOfThisTypeOfGame(indexInTheListOfThisTypeOfGame) {}

    LogicGameType logicGameType() const { return _logicGameType; }
    int indexInTheListOfThisTypeOfGame() const { return _indexInTheListOfThisTypeOfGame; }
    // "Game {0} index = {1}"
    std::string ToString() const;

private:
    LogicGameType _logicGameType;
    int _indexInTheListOfThisTypeOfGame;
};

using LevelDataPtr = std::shared_ptr<LevelData>;
using LevelDatas = std::vector<LevelDataPtr>;

class LogicGameTypeData : public Kestrova::CommonLogicGameTypeData {
public:
    LogicGameTypeData(LogicGameType gameType, int gamesCount)
        : Kestrova::CommonLogicGameTypeData(gamesCount), _logicGameType(gameType) {}
    LogicGameType gameType() const { return _logicGameType; }

private:
    LogicGameType _logicGameType;
};

class InputLogicGameData : public Kestrova::CommonInputLogicGameData {
public:
    InputLogicGameData(LogicGameType gameType, int index, std::shared_ptr<Kestrova::IOffsetContainer> offsetContainer)
        : Kestrova::CommonInputLogicGameData(index, std::move(offsetContainer)), _gameType(gameType) {}
    LogicGameType gameType() const { return _gameType; }

private:
    LogicGameType _gameType;
};

// Named data-getter and loader assets the registry refers to.
class LogicGameAssets {
public:
    struct Asset {
        std::string name;
        std::shared_ptr<void> holder;
        Kestrova::ICommonDataGetterOfLogicGameType* dataGetter = nullptr;
        Kestrova::ILogicGameLoader* loader = nullptr;
    };

    // Replaces an asset of the same name; the asset may offer either interface, both or none.
    template <class T>
    static void Register(std::string name, std::shared_ptr<T> asset) {
        Asset entry{std::move(name), asset, nullptr, nullptr};
        if constexpr (std::is_convertible_v<T*, Kestrova::ICommonDataGetterOfLogicGameType*>)
            entry.dataGetter = asset.get();
        if constexpr (std::is_convertible_v<T*, Kestrova::ILogicGameLoader*>) entry.loader = asset.get();
        if (asset) Add(std::move(entry));
    }
    static void Unregister(std::string_view name);
    static void Clear();
    // Null when no asset of that name exists.
    static std::shared_ptr<const Asset> Find(std::string_view name);

private:
    static void Add(Asset entry);
};

using LoadingFinishCallback = Kestrova::LoadingFinishCallback;

// The registry: per kind, in authored order, the names of its data getter and loader.
class ExternalLogicGameDatasContainer {
public:
    struct ExternalLogicGameData {
        std::string _logicGameDataGetter;
        std::string _logicGameLoader;
        const std::string& dataGetter() const { return _logicGameDataGetter; }
        const std::string& gameLoader() const { return _logicGameLoader; }
    };
    using Entries = std::vector<std::pair<LogicGameType, ExternalLogicGameData>>;

    static constexpr const char* c_defaultPath = "Configs/ExternalLogicGameDatasContainer";

    // The shared registry at `path`; null (logged) when it cannot be read.
    static std::shared_ptr<ExternalLogicGameDatasContainer> Load(std::string_view path);

    // One record per usable entry, in registry order.
    std::vector<LogicGameTypeData> GetLogicGameTypeDatas() const;
    // Hands the input to the kind's loader; when that cannot be done it logs and calls back at
    // once with an empty adapter.
    void LoadLogicGame(std::shared_ptr<InputLogicGameData> inputLogicGameData,
                       LoadingFinishCallback loadingFinishCallback) const;

    const Entries& entries() const { return _externalLogicGameDatasDictionary; }
    // Later duplicates of a kind are ignored with an error.
    void SetEntries(Entries entries);
    const std::string& assetPath() const { return _assetPath; }
    void SetAssetPath(std::string path) { _assetPath = std::move(path); }

private:
    friend void from_json(const nlohmann::json& j, ExternalLogicGameDatasContainer& container);
    std::string LocationHint() const;

    Entries _externalLogicGameDatasDictionary;
    std::string _assetPath = c_defaultPath;
};

// {"externalLogicGameDatasDictionary": [{"logicGameType": "Puzzle", "logicGameDataGetter": "...",
//  "logicGameLoader": "..."}, ...]}; entries with an unknown kind are skipped with an error.
void from_json(const nlohmann::json& j, ExternalLogicGameDatasContainer& container);

class ILevelsDataGetter {
public:
    virtual ~ILevelsDataGetter() = default;
    virtual LevelDatas GetLevelDatas() = 0;
};

class BaseGameConfigData {
public:
    virtual ~BaseGameConfigData() = default;

    // The plan at `path`, of the type its "type" member names ("OldGameConfigData" or
    // "SplitedByGoodAndBadGamesGameConfigData"); null (logged) otherwise.
    static std::shared_ptr<BaseGameConfigData> Load(std::string_view path);

    const std::shared_ptr<ExternalLogicGameDatasContainer>& externalLogicGameDatasContainer() const {
        return _externalLogicGameDatasContainer;
    }
    void SetExternalLogicGameDatasContainer(std::shared_ptr<ExternalLogicGameDatasContainer> container) {
        _externalLogicGameDatasContainer = std::move(container);
    }
    const std::vector<LogicGameTypeData>& logicGameTypeDatas() const { return _logicGameTypeDatas; }
    // Loads the registry named by the "externalLogicGameDatasContainer" member.
    void ReadRegistry(const nlohmann::json& j);

protected:
    // The registry's records, stored; none (logged) without a registry.
    const std::vector<LogicGameTypeData>& RefreshLogicGameTypeDatas();
    const LogicGameTypeData* FindRecord(LogicGameType type) const;

    std::shared_ptr<ExternalLogicGameDatasContainer> _externalLogicGameDatasContainer;
    std::vector<LogicGameTypeData> _logicGameTypeDatas;
};

// A level plan per language, authored as {"English": "<plan path>", ...}; nothing reads it yet.
// Unknown language names and plans that do not load are logged and skipped.
class GameConfigDataDictionary {
public:
    using Language = Kestrova::Runtime::Localization::SystemLanguage;
    using Entries = std::vector<std::pair<Language, std::shared_ptr<BaseGameConfigData>>>;

    const Entries& entries() const { return _dictionary; }
    // The plan of that language; null without one.
    std::shared_ptr<BaseGameConfigData> Find(Language language) const;

    Entries _dictionary;
};

void from_json(const nlohmann::json& j, GameConfigDataDictionary& dictionary);

// The loop plan: level `loop` of each kind of the sequence, loop by loop.
class OldGameConfigData : public BaseGameConfigData, public ILevelsDataGetter {
public:
    LevelDatas GetLevelDatas() override;

    int _loopsCount = 0;
    std::vector<LogicGameType> _sequence;
    LevelDatas test;
};

// {"type": "OldGameConfigData", "externalLogicGameDatasContainer": "<registry path>",
//  "loopsCount": n, "sequence": ["Puzzle", ...]}
void from_json(const nlohmann::json& j, OldGameConfigData& plan);

// The good-then-bad plan: the good kinds in turn until their levels run out, then the bad ones.
class SplitedByGoodAndBadGamesGameConfigData : public BaseGameConfigData, public ILevelsDataGetter {
public:
    LevelDatas GetLevelDatas() override;
    bool goodAndBadListsIsCorrected() const;

    std::vector<LogicGameType> _goodGameSequence;
    std::vector<LogicGameType> _badGameSequence;
    LevelDatas _debugJustForLookResultLevels;

private:
    void Walk(const std::vector<LogicGameType>& sequence, long long count, LevelDatas& result) const;
};

// {"type": "SplitedByGoodAndBadGamesGameConfigData", "externalLogicGameDatasContainer": "...",
//  "goodGameSequence": [...], "badGameSequence": [...]}
void from_json(const nlohmann::json& j, SplitedByGoodAndBadGamesGameConfigData& plan);

}  // namespace Shell
