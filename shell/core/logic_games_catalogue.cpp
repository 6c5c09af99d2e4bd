/*
 * Turns JSON level plans into ordered lists of levels, and starts games through loaders found by
 * name. A plan reads its registry while it is parsed; building a list asks that registry for fresh
 * level counts, which come from the data getters registered in a process-wide, mutex-guarded
 * table. Getters and loaders must therefore be registered before a list is built or a game is
 * loaded, not before the JSON is read. The counts are stored in the plan, and the list builders
 * look them up there. Bad configuration is mostly logged and skipped, so callers must expect short
 * or empty lists.
 */
#include "shell/core/logic_games_catalogue.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Shell {

namespace {

using engine::Format;
using engine::Log;

// A function-local static is built on first use, so code that registers assets during static
// initialization in another source file still finds a constructed mutex.
std::mutex& AssetsMutex() {
    static std::mutex m;
    return m;
}

// Hold AssetsMutex() for as long as the returned reference is used. The transparent std::less<>
// lets find() take a string_view without building a std::string.
std::map<std::string, std::shared_ptr<const LogicGameAssets::Asset>, std::less<>>& AssetsTable() {
    static std::map<std::string, std::shared_ptr<const LogicGameAssets::Asset>, std::less<>> table;
    return table;
}

// Kinds of a JSON array of names; unknown names are skipped with an error.
std::vector<LogicGameType> ReadKinds(const nlohmann::json& j, const char* key, const char* owner) {
    std::vector<LogicGameType> out;
    // A missing key or a value that is no array gives an empty list without a message; only bad
    // items inside an array are logged.
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& item : *it) {
        LogicGameType type;
        if (item.is_string() && TryParseLogicGameType(item.get<std::string>(), type)) {
            out.push_back(type);
        } else {
            Log::Error(Format("{0} : unknown logic game type {1} in {2} skipped", owner, engine::json::Quote(item), key));
        }
    }
    return out;
}

// Keeps the first occurrence of each kind.
void DropRepeats(std::vector<LogicGameType>& kinds) {
    // Order matters to the plans, so the list is rebuilt in sequence instead of being sorted: A,
    // B, A, C becomes A, B, C.
    std::vector<LogicGameType> unique;
    for (LogicGameType k : kinds) {
        if (std::find(unique.begin(), unique.end(), k) != unique.end()) {
            Log::Error(Format("LogicGametype {0} is listed twice in one sequence list! Later entry ignored.",
                              LogicGameTypeName(k)));
        } else {
            unique.push_back(k);
        }
    }
    kinds = std::move(unique);
}

}  // namespace

// The range check comes before ToText, so a value cast from outside the enumeration still gives
// printable text for the log messages.
std::string LogicGameTypeName(LogicGameType type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value >= c_logicGameTypesCount) return "Unknown";
    return std::string(Kestrova::ToText(type));
}

// Searches the names that LogicGameTypeName gives, so parsing and printing cannot drift apart. On
// failure out holds a real kind, Puzzle, so only the return value tells a failure from a parsed
// "Puzzle".
bool TryParseLogicGameType(std::string_view name, LogicGameType& out) {
    for (int i = 0; i < c_logicGameTypesCount; ++i) {
        auto type = static_cast<LogicGameType>(i);
        if (LogicGameTypeName(type) == name) {
            out = type;
            return true;
        }
    }
    out = LogicGameType::Puzzle;
    return false;
}

// Takes a long long so that the range is tested before narrowing: 4294967296 is refused here,
// while a 32-bit int could have turned it into 0, a valid kind.
bool TryGetLogicGameType(long long value, LogicGameType& out) {
    out = LogicGameType::Puzzle;
    if (value < 0 || value >= c_logicGameTypesCount) return false;
    out = static_cast<LogicGameType>(value);
    return true;
}

std::string LevelData::ToString() const {
    return Format("Game {0} index = {1}", LogicGameTypeName(_logicGameType), _indexInTheListOfThisTypeOfGame);
}

// ---- named assets ----

void LogicGameAssets::Add(Asset entry) {
    std::lock_guard lock(AssetsMutex());
    // Copied before the move: the right side of the assignment is evaluated first and empties
    // entry, so entry.name could no longer serve as the key.
    std::string name = entry.name;
    AssetsTable()[name] = std::make_shared<const Asset>(std::move(entry));
}

void LogicGameAssets::Unregister(std::string_view name) {
    // If the table holds the last reference, the asset is destroyed while the lock is held. Its
    // destructor must not call LogicGameAssets, because std::mutex is not recursive. The same
    // holds for Clear and for replacing an asset through Add.
    std::lock_guard lock(AssetsMutex());
    auto& table = AssetsTable();
    if (auto it = table.find(name); it != table.end()) table.erase(it);
}

void LogicGameAssets::Clear() {
    std::lock_guard lock(AssetsMutex());
    AssetsTable().clear();
}

// The result shares ownership, and its holder keeps the registered object alive, so the raw
// dataGetter and loader pointers stay usable while the caller keeps it, even after Unregister.
// Either pointer may be null and must be tested.
std::shared_ptr<const LogicGameAssets::Asset> LogicGameAssets::Find(std::string_view name) {
    // Registry entries with a missing getter or loader name carry "", which must count as not
    // found whatever is registered.
    if (name.empty()) return nullptr;
    std::lock_guard lock(AssetsMutex());
    auto& table = AssetsTable();
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

// ---- registry ----

std::shared_ptr<ExternalLogicGameDatasContainer> ExternalLogicGameDatasContainer::Load(std::string_view path) {
    auto container = engine::Resources::LoadConfig<ExternalLogicGameDatasContainer>(path);
    if (!container) {
        Log::Error(Format("ExternalLogicGameDatasContainer : cannot read the registry at {0}", path));
        return nullptr;
    }
    // The path is stored so that later messages about this registry can point to its file through
    // LocationHint.
    container->SetAssetPath(std::string(path));
    return container;
}

// Replaces the whole registry and keeps the given order. Each kind ends up at most once, which the
// first-match lookups rely on and which lets the good-then-bad plan add up level counts without
// counting a kind twice.
void ExternalLogicGameDatasContainer::SetEntries(Entries entries) {
    _externalLogicGameDatasDictionary.clear();
    for (auto& entry : entries) {
        const LogicGameType type = entry.first;
        auto& data = entry.second;
        bool repeated = std::any_of(_externalLogicGameDatasDictionary.begin(), _externalLogicGameDatasDictionary.end(),
                                    [type](const auto& e) { return e.first == type; });
        if (repeated) {
            Log::Error(Format("ExternalLogicGameDatasContainer : {0} is listed twice; later entry ignored{1}",
                              LogicGameTypeName(type), LocationHint()));
            continue;
        }
        _externalLogicGameDatasDictionary.emplace_back(type, std::move(data));
    }
}

std::string ExternalLogicGameDatasContainer::LocationHint() const { return " (path is " + _assetPath + ")"; }

std::vector<LogicGameTypeData> ExternalLogicGameDatasContainer::GetLogicGameTypeDatas() const {
    std::vector<LogicGameTypeData> out;
    for (const auto& [type, data] : _externalLogicGameDatasDictionary) {
        // Names are resolved on every call, so an asset registered or replaced since the last call
        // is picked up. The local pointer keeps the getter alive while it is asked for its count.
        auto asset = LogicGameAssets::Find(data.dataGetter());
        if (!asset) {
            Log::Error(Format("No asset offering ICommonDataGetterOfLogicGameType is set for {0} logic game "
                              "in the editor (data getter \"{1}\" not found){2}",
                              LogicGameTypeName(type), data.dataGetter(), LocationHint()));
            continue;
        }
        if (!asset->dataGetter) {
            Log::Error(Format("Interface ICommonDataGetterOfLogicGameType not realized for {0} logic game data "
                              "getter (name of obg is {1})!",
                              LogicGameTypeName(type), asset->name) +
                       LocationHint());
            break;
        }
        out.emplace_back(type, asset->dataGetter->GetCommonLogicGameTypeData().GamesCount());
    }
    return out;
}

void ExternalLogicGameDatasContainer::LoadLogicGame(std::shared_ptr<InputLogicGameData> inputLogicGameData,
                                                     LoadingFinishCallback loadingFinishCallback) const {
    // A load that cannot start calls back with no game, as the kinds' loaders do.
    auto fail = [&loadingFinishCallback] {
        if (loadingFinishCallback) loadingFinishCallback(Kestrova::LogicGameAdapterRef());
    };
    if (!inputLogicGameData) {
        Log::Error("ExternalLogicGameDatasContainer : LoadLogicGame without input data");
        return fail();
    }
    // Read now, because inputLogicGameData is moved into the loader at the end.
    const LogicGameType type = inputLogicGameData->gameType();
    auto it = std::find_if(_externalLogicGameDatasDictionary.begin(), _externalLogicGameDatasDictionary.end(),
                           [type](const auto& e) { return e.first == type; });
    if (it == _externalLogicGameDatasDictionary.end()) {
        Log::Error(Format("LogicGameLoadersDictionary not included {0} logic game!", LogicGameTypeName(type)) +
                   LocationHint());
        return fail();
    }
    auto asset = LogicGameAssets::Find(it->second.gameLoader());
    if (!asset) {
        Log::Error(Format("No asset offering ILogicGameLoader is set for {0} logic game in the editor "
                          "(loader \"{1}\" not found){2}",
                          LogicGameTypeName(type), it->second.gameLoader(), LocationHint()));
        return fail();
    }
    if (!asset->loader) {
        Log::Error(Format("Interface ILogicGameLoader not realized for {0} logic game loader!", LogicGameTypeName(type)) +
                   LocationHint());
        return fail();
    }
    // The callback is moved only here, after the last failure exit, since fail refers to the same
    // object. From here on the loader is responsible for calling it. The local asset pointer keeps
    // the loader alive until this call returns, not beyond.
    asset->loader->LoadLogicGame(std::move(inputLogicGameData), std::move(loadingFinishCallback));
}

// Without an array under the key the registry becomes empty and nothing is logged here. Repeated
// kinds are passed on as they are, because SetEntries drops them.
void from_json(const nlohmann::json& j, ExternalLogicGameDatasContainer& container) {
    ExternalLogicGameDatasContainer::Entries entries;
    auto it = j.find("externalLogicGameDatasDictionary");
    if (it != j.end() && it->is_array()) {
        for (const auto& item : *it) {
            LogicGameType type;
            // value() throws on anything but an object, so other items are given an empty name
            // instead.
            std::string name = item.is_object() ? item.value("logicGameType", std::string()) : std::string();
            if (!TryParseLogicGameType(name, type)) {
                Log::Error(Format("ExternalLogicGameDatasContainer : unknown logic game type {0} skipped",
                                  engine::json::Quote(item)));
                continue;
            }
            entries.emplace_back(type, ExternalLogicGameDatasContainer::ExternalLogicGameData{
                                           item.value("logicGameDataGetter", std::string()),
                                           item.value("logicGameLoader", std::string())});
        }
    }
    container.SetEntries(std::move(entries));
}

// ---- plans ----

std::shared_ptr<BaseGameConfigData> BaseGameConfigData::Load(std::string_view path) {
    // The file is first read as plain JSON just to learn its type, since LoadConfig needs the
    // concrete class at compile time; the matching branch then loads the path again as that class.
    std::optional<nlohmann::json> j = engine::Resources::LoadJson(path);
    std::string type = j && j->is_object() ? j->value("type", std::string()) : std::string();
    if (type == "OldGameConfigData") return engine::Resources::LoadConfig<OldGameConfigData>(path);
    if (type == "SplitedByGoodAndBadGamesGameConfigData")
        return engine::Resources::LoadConfig<SplitedByGoodAndBadGamesGameConfigData>(path);
    Log::Error(Format("BaseGameConfigData : no level plan at {0} (set \"type\" to OldGameConfigData or "
                      "SplitedByGoodAndBadGamesGameConfigData)",
                      path));
    return nullptr;
}

std::shared_ptr<BaseGameConfigData> GameConfigDataDictionary::Find(Language language) const {
    for (const auto& entry : _dictionary)
        if (entry.first == language) return entry.second;
    return nullptr;
}

void from_json(const nlohmann::json& j, GameConfigDataDictionary& dictionary) {
    dictionary._dictionary.clear();
    if (!j.is_object()) {
        Log::Error("GameConfigDataDictionary : not an object; no plans");
        return;
    }
    // nlohmann::json keeps object members sorted by key, so the entries come out in the order of
    // the language names, not in the order they were written.
    for (const auto& [name, path] : j.items()) {
        GameConfigDataDictionary::Language language;
        if (!Kestrova::Runtime::Localization::TryParseSystemLanguage(name, language)) {
            Log::Error(Format("GameConfigDataDictionary : unknown language {0} skipped", name));
            continue;
        }
        // A value that is no string takes the same path as a plan that failed to load: the
        // language is logged and left out, so no stored plan is null.
        std::shared_ptr<BaseGameConfigData> plan =
            path.is_string() ? BaseGameConfigData::Load(path.get<std::string>()) : nullptr;
        if (!plan) {
            Log::Error(Format("GameConfigDataDictionary : no plan for {0} ({1}) skipped", name, engine::json::Quote(path)));
            continue;
        }
        dictionary._dictionary.emplace_back(language, std::move(plan));
    }
}

// An absent member selects the default registry path. A failed load leaves the pointer null, which
// is reported once more when the level counts are refreshed.
void BaseGameConfigData::ReadRegistry(const nlohmann::json& j) {
    std::string path = j.value("externalLogicGameDatasContainer", std::string(ExternalLogicGameDatasContainer::c_defaultPath));
    _externalLogicGameDatasContainer = ExternalLogicGameDatasContainer::Load(path);
}

// Overwrites the stored records, so references to them and pointers from FindRecord must not be
// kept across a call. Without a registry the old records are cleared, so that no list is built
// from outdated counts.
const std::vector<LogicGameTypeData>& BaseGameConfigData::RefreshLogicGameTypeDatas() {
    if (_externalLogicGameDatasContainer) {
        _logicGameTypeDatas = _externalLogicGameDatasContainer->GetLogicGameTypeDatas();
    } else {
        Log::Error("BaseGameConfigData : no ExternalLogicGameDatasContainer is set for the level plan");
        _logicGameTypeDatas.clear();
    }
    return _logicGameTypeDatas;
}

const LogicGameTypeData* BaseGameConfigData::FindRecord(LogicGameType type) const {
    for (const auto& record : _logicGameTypeDatas)
        if (record.gameType() == type) return &record;
    return nullptr;
}

LevelDatas OldGameConfigData::GetLevelDatas() {
    Log::Info(" GetLevelDatas");
    // Must come before the first FindRecord, which reads only the stored records.
    RefreshLogicGameTypeDatas();
    LevelDatas result;
    // Loops past the longest kind find no level: they are left out, so a huge count stays cheap.
    int longest = 0;
    // With kinds of 5 and 3 levels and loopsCount 10, longest is 5 and five loops run. Loops 3 and
    // 4 add only the first kind and log an error for the second, which gives 8 entries.
    for (LogicGameType type : _sequence)
        if (const LogicGameTypeData* record = FindRecord(type))
            longest = std::max(longest, record->GamesCount());
    int loops = _loopsCount;
    if (loops > longest) {
        Log::Error(Format(
            "OldGameConfigData : loopsCount {0} is more than the {1} levels of the longest kind; "
            "the loops past them are left out",
            _loopsCount, longest));
        loops = longest;
    }
    // Two kinds A and B over two loops give A0, B0, A1, B1. A kind without a record or without a
    // level for this loop is passed over, and the others keep their order.
    for (int loop = 0; loop < loops; ++loop) {
        for (LogicGameType type : _sequence) {
            const LogicGameTypeData* record = FindRecord(type);
            if (!record) {
                Log::Error(Format(" LogicGameData for game type {0} is not exist!", LogicGameTypeName(type)));
            } else if (loop < record->GamesCount()) {
                result.push_back(std::make_shared<LevelData>(type, loop));
            } else {
                Log::Error(Format(" Level for game type {0} index = {1} is not exist!", LogicGameTypeName(type), loop));
            }
        }
    }
    // The copy shares the LevelData objects with the result. Since entries are compared by
    // identity, those from another call never match these, even for the same kind and index.
    test = result;
    return result;
}

void from_json(const nlohmann::json& j, OldGameConfigData& plan) {
    plan.ReadRegistry(j);
    plan._loopsCount = engine::json::ValueOr(j, "loopsCount", 0);
    plan._sequence = ReadKinds(j, "sequence", "OldGameConfigData");
}

// Answers without logging. GetLevelDatas repeats the test itself so that it can name the shared
// kind.
bool SplitedByGoodAndBadGamesGameConfigData::goodAndBadListsIsCorrected() const {
    for (LogicGameType k : _goodGameSequence)
        if (std::find(_badGameSequence.begin(), _badGameSequence.end(), k) != _badGameSequence.end()) return false;
    return true;
}

// count must not exceed the levels that the kinds in sequence have together, and no kind may
// repeat. With a larger count the inner while would circle forever once every kind is used up;
// with a repeated kind, whose slots count separately, the same level would be listed twice.
void SplitedByGoodAndBadGamesGameConfigData::Walk(const std::vector<LogicGameType>& sequence, long long count,
                                                  LevelDatas& result) const {
    const size_t n = sequence.size();
    if (n == 0) return;
    std::vector<int> counters(n, 0);
    std::vector<int> levels(n, 0);
    // A kind without a record, or with a negative count, keeps 0 levels, so the search for a free
    // slot below steps over it.
    for (size_t p = 0; p < n; ++p)
        if (const LogicGameTypeData* record = FindRecord(sequence[p])) levels[p] = std::max(0, record->GamesCount());
    for (long long i = 0; i < count; ++i) {
        // The turn comes from i, not from the slot used last, so moving past a finished kind does
        // not shift later turns. For A, B, C with 1, 2 and 2 levels the order is A0, B0, C0, then
        // B1 in A's turn and C1 in B's turn.
        size_t p = static_cast<size_t>(i % static_cast<long long>(n));
        if (!FindRecord(sequence[p])) {
            Log::Error(Format("LogicGameData for game type {0} is not exist!", LogicGameTypeName(sequence[p])));
            continue;
        }
        while (counters[p] >= levels[p]) p = (p + 1) % n;
        result.push_back(std::make_shared<LevelData>(sequence[p], counters[p]));
        ++counters[p];
    }
}

LevelDatas SplitedByGoodAndBadGamesGameConfigData::GetLevelDatas() {
    LevelDatas result;
    // A kind in both lists ends the build with an empty list, before the records are refreshed and
    // with _debugJustForLookResultLevels left as it was.
    for (LogicGameType k : _goodGameSequence) {
        if (std::find(_badGameSequence.begin(), _badGameSequence.end(), k) != _badGameSequence.end()) {
            Log::Error(Format("LogicGametype {0} exist in good and in bad sequence lists! Remove from one of it!",
                              LogicGameTypeName(k)));
            return result;
        }
    }
    // Repeats are dropped from copies, so the authored sequences stay as they were read and the
    // error is logged again on each build.
    std::vector<LogicGameType> good = _goodGameSequence;
    std::vector<LogicGameType> bad = _badGameSequence;
    DropRepeats(good);
    DropRepeats(bad);

    long long total = 0;
    // The total is only logged, but this loop's header also refreshes the records that countOf and
    // Walk read, so it cannot be removed along with the message.
    for (const auto& record : RefreshLogicGameTypeDatas()) total += std::max(0, record.GamesCount());
    Log::Info(Format("totalGamesCount {0}", total));

    // Adds up records, not kinds, and treats negative counts as 0 just as Walk does. The sum
    // therefore equals the levels Walk can hand out, which is what lets its inner loop end.
    auto countOf = [this](const std::vector<LogicGameType>& kinds) {
        long long sum = 0;
        for (const auto& record : _logicGameTypeDatas)
            if (std::find(kinds.begin(), kinds.end(), record.gameType()) != kinds.end())
                sum += std::max(0, record.GamesCount());
        return sum;
    };
    const long long goodCount = countOf(good);
    Log::Info(Format("goodGamesCount {0}", goodCount));
    const long long badCount = countOf(bad);
    Log::Info(Format("badGamesCount {0}", badCount));

    Walk(good, goodCount, result);
    Walk(bad, badCount, result);
    _debugJustForLookResultLevels = result;
    return result;
}

// Overlaps and repeats between or within the two lists are accepted here and dealt with only when
// GetLevelDatas builds the list.
void from_json(const nlohmann::json& j, SplitedByGoodAndBadGamesGameConfigData& plan) {
    plan.ReadRegistry(j);
    plan._goodGameSequence = ReadKinds(j, "goodGameSequence", "SplitedByGoodAndBadGamesGameConfigData");
    plan._badGameSequence = ReadKinds(j, "badGameSequence", "SplitedByGoodAndBadGamesGameConfigData");
}

}  // namespace Shell
