/*
 * Holds the progress and player records and moves them between memory and JSON files under the
 * persistent data path. LoadData of each provider reads the stored text, decodes it and falls back
 * to a default record when there is no text or it cannot be decoded; ChangeData replaces the
 * record and saves it straight away. Setters on the records change memory only, so a change lasts
 * only once a provider saves it. Progress text goes through a streaming reader, as its level lists
 * can grow, while the two player numbers use an ordinary filtered parse.
 */
#include "shell/core/progress_data.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/utils/device_info_helper.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/json.h"
#include "shell/core/safe_file.h"

namespace Shell {

namespace {

using engine::Format;
using engine::Log;

// A missing key returns false silently; a value of the wrong type or range is logged as well.
// `out` is untouched in both cases, so the caller sets the default before the call.
template <class Json>
bool ReadInt(const Json& j, const char* key, int& out, const char* owner) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (std::optional<int> value = engine::json::IntegerValue<int>(*it)) {
        out = *value;
        return true;
    }
    Log::Error(Format("{0} : {1} is not a 32-bit integer ({2}); default kept", owner, key, engine::json::Quote(*it)));
    return false;
}

// Parses the object text, building only the outermost members named in `keep` (so members the
// record does not know cost no memory and no lookups); none for an empty text, none (logged)
// when it is no JSON object.
std::optional<nlohmann::json> ParseObject(std::string_view text, const char* errorLine,
                                          std::initializer_list<std::string_view> keep) {
    // Empty text counts as no data rather than damage, so it is not logged.
    if (text.empty()) return std::nullopt;
    // The lambda copies `keep`, which only refers to the caller's braced list. That list lives
    // until the call ends, long enough for the parse but not for storing the lambda.
    std::optional<nlohmann::json> j = engine::json::Parse<nlohmann::json>(
        text, nullptr, [keep](int depth, const std::string& name) {
            return depth == 1 && std::find(keep.begin(), keep.end(), name) != keep.end();
        });
    // An array or a bare number is valid JSON too, but has no members to look up.
    if (!j || !j->is_object()) {
        Log::Error(std::string(errorLine) + engine::TextPrefix(text));
        return std::nullopt;
    }
    return j;
}

}  // namespace

// ---- completed levels ----

bool CompletedLogicGamesDict::Add(LogicGameType type, int index) {
    // Each kind has one entry holding its indices twice: a set to detect repeats and a list to
    // keep their order. Adding 4, 2 and 4 again leaves the list at 4, 2 and returns false for the
    // last. Both must change together, or Contains and the counts disagree.
    for (auto& entry : _entries) {
        if (entry.type != type) continue;
        if (!entry.lookup.insert(index).second) return false;
        entry.indices.push_back(index);
        return true;
    }
    // A new kind goes to the back, so entries stand in order of first completion, which is also
    // the order in which they are saved.
    _entries.push_back(Entry{type, {index}, {index}});
    return true;
}

// Null when no level of the kind is completed. Do not hold the pointer across Add, which may move
// the entries.
const CompletedLogicGamesDict::Entry* CompletedLogicGamesDict::Find(LogicGameType type) const {
    for (const auto& entry : _entries)
        if (entry.type == type) return &entry;
    return nullptr;
}

// Asks the set, so the time does not grow with the length of the kind's list.
bool CompletedLogicGamesDict::Contains(LogicGameType type, int index) const {
    const Entry* entry = Find(type);
    return entry && entry->lookup.count(index) > 0;
}

// ---- progress record ----

void GameProgressData::SetLevelsPassed(int levelsPassed) {
    Log::Info(Format("GameProgressData : SetLevelsPassed = {0}", levelsPassed));
    _levelsPassed = levelsPassed;
}

// Completing a level again changes nothing, because Add refuses the repeat.
void GameProgressData::SetLogicGameComplete(LogicGameType logicGameType, int index) {
    Log::Info(Format("GameProgressData : SetLogicGameComplete = {0} {1}", LogicGameTypeName(logicGameType), index));
    _completedLogicGamesDict.Add(logicGameType, index);
}

void GameProgressData::SetLastPlayedLogicGameType(LogicGameType logicGameType) {
    Log::Info(Format("GameProgressData : SetLastPlayedLogicGameType = {0}", LogicGameTypeName(logicGameType)));
    _lastPlayedLogicGameType = logicGameType;
}

// `oldLevelsPassed` is written whatever the answer. The test for a positive count comes first, as
// a negative one cast to size_t would turn huge, differ from the size and ask for a conversion.
bool GameProgressData::NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(int& oldLevelsPassed) {
    oldLevelsPassed = _levelsPassed;
    return _levelsPassed > 0 && static_cast<size_t>(_levelsPassed) != _completedLogicGamesDict.size();
}

bool GameProgressData::IsCompleted(LogicGameType logicGameType, int gameIndex) {
    return _completedLogicGamesDict.Contains(logicGameType, gameIndex);
}

// `logicGameType` is set to Puzzle when none was stored, so only the return value tells a real
// Puzzle from the fallback.
bool GameProgressData::TryGetLastPlayedLogicGameType(LogicGameType& logicGameType) {
    logicGameType = _lastPlayedLogicGameType.value_or(LogicGameType::Puzzle);
    return _lastPlayedLogicGameType.has_value();
}

int GameProgressData::GetCompletedLevelsCount(LogicGameType logicGameType) {
    const auto* entry = _completedLogicGamesDict.Find(logicGameType);
    return entry ? static_cast<int>(entry->indices.size()) : 0;
}

// Summed as size_t and capped before the cast, so the result cannot wrap to a negative count.
int GameProgressData::GetTotalCompletedLevelsCount() {
    size_t total = 0;
    for (const auto& entry : _completedLogicGamesDict.entries()) total += entry.indices.size();
    return static_cast<int>(std::min<size_t>(total, std::numeric_limits<int>::max()));
}

// Uses ordered_json because plain nlohmann::json sorts its keys, which would lose the order of the
// kinds. Member names and value forms have to match what ProgressReader accepts.
std::string GameProgressData::GenerateJsonAndEncodeData() const {
    Log::Info("GenerateJsonAndEncodeData");
    nlohmann::ordered_json j;
    j["levelsPassed"] = _levelsPassed;
    // Made an object explicitly, so a record without completions writes {} instead of null.
    nlohmann::ordered_json completed = nlohmann::ordered_json::object();
    for (const auto& entry : _completedLogicGamesDict.entries()) completed[LogicGameTypeName(entry.type)] = entry.indices;
    j["completedLogicGamesDict"] = std::move(completed);
    if (_lastPlayedLogicGameType) {
        // Stored as a number, whereas the completed kinds above are stored by name. The reader
        // expects just that: a number here, names there.
        j["lastPlayedLogicGameType"] = static_cast<int>(*_lastPlayedLogicGameType);
    } else {
        j["lastPlayedLogicGameType"] = nullptr;
    }
    return engine::json::WriteIndented(j, 2);
}

namespace {

// Reads the progress text in one pass straight into a record: members it does not know are
// skipped unbuilt and level indices go into the record as they are read, so reading costs time
// linear in the text and memory for the record only. What it reports wrong waits until the whole
// text has proved to be JSON. Nesting deeper than engine::json::kMaxDepth refuses the text.
class ProgressReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using Json = nlohmann::json;

    // Stays empty until a valid value is read, which lets the decoder supply the default for a
    // missing member.
    std::optional<int> levelsPassed;
    std::optional<LogicGameType> lastPlayed;
    CompletedLogicGamesDict completed;
    std::vector<std::string> errors;
    bool tooDeep = false;
    bool isObject = false;
    // Reports beyond the first hundred are only counted.
    static constexpr std::size_t kMostReports = 100;
    std::size_t unreported = 0;

    // The scalar callbacks wrap their value in a small Json, so one function handles every type
    // and can quote the value in a report.
    bool null() override { return Scalar(Json(nullptr)); }
    bool boolean(bool v) override { return Scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return Scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Scalar(Json(v)); }
    bool string(string_t& v) override { return Scalar(Json(std::move(v))); }
    // JSON text holds no binary values; the override exists because the base class declares it
    // pure virtual.
    bool binary(binary_t&) override { return Scalar(Json()); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // Remembers what the next value belongs to. For a text with levelsPassed 7 and a kind's list
    // [3, 5], the key at depth 1 picks the member that receives 7, the key at depth 2 picks the
    // kind, and 3 and 5 then arrive at depth 3. Keys elsewhere are passed over.
    bool key(string_t& name) override {
        if (depth_ == 1) {
            member_ = name == "levelsPassed"              ? Member::LevelsPassed
                      : name == "completedLogicGamesDict" ? Member::Completed
                      : name == "lastPlayedLogicGameType" ? Member::LastPlayed
                                                          : Member::Other;
        } else if (depth_ == 2 && inCompleted_) {
            kindKnown_ = TryParseLogicGameType(name, kind_);
            kindName_ = name;
            if (!kindKnown_) Report(Format("GameProgressData : unknown logic game type {0} skipped", engine::TextPrefix(name)));
        }
        return true;
    }

    // Returning false makes sax_parse return false; the decoder then logs the failure once for the
    // whole text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Member { Other, LevelsPassed, Completed, LastPlayed };

    // The value now read: the whole member at depth 1, a kind's list at depth 2, an index at 3.
    bool Scalar(const Json& value) {
        if (depth_ == 0) return true;  // not an object: refused at the end
        if (depth_ == 1) {
            if (member_ == Member::LevelsPassed) LevelsPassed(value);
            if (member_ == Member::LastPlayed) LastPlayed(value);
            // A null member is taken as no completions and is not reported.
            if (member_ == Member::Completed && !value.is_null())
                Report("GameProgressData : completedLogicGamesDict is not an object; ignored");
        } else if (depth_ == 2 && inCompleted_ && kindKnown_) {
            Report(Format("GameProgressData : completed levels of {0} are not a list; skipped", kindName_));
        } else if (depth_ == 3 && inKindList_) {
            // An index that is no 32-bit integer costs only itself; the rest of the list is still
            // read. A repeated index is dropped by Add without a report.
            if (std::optional<int> index = engine::json::IntegerValue<int>(value)) {
                completed.Add(kind_, *index);
            } else {
                Report(Format("GameProgressData : level index {0} of {1} skipped", engine::json::Quote(value), kindName_));
            }
        }
        return true;
    }

    // Called before the container's contents, so `depth_` is still that of its parent. Anything
    // opened where a number is expected is reported once, and its contents then match no branch.
    bool Open(bool object) {
        // Returning false stops the parser, so the nesting is refused before `depth_` grows past
        // the limit.
        if (depth_ >= engine::json::kMaxDepth) {
            tooDeep = true;
            return false;
        }
        if (depth_ == 0) isObject = object;
        // The contents are not read yet; an empty value of the right type is enough to fail the
        // integer tests and appear in the message.
        const Json shown = object ? Json::object() : Json::array();
        if (depth_ == 1) {
            if (member_ == Member::LevelsPassed) LevelsPassed(shown);
            if (member_ == Member::LastPlayed) LastPlayed(shown);
            if (member_ == Member::Completed) {
                // An array leaves this false, so its elements are skipped without a report for
                // each.
                inCompleted_ = object;
                if (!object) Report("GameProgressData : completedLogicGamesDict is not an object; ignored");
            }
        } else if (depth_ == 2 && inCompleted_ && kindKnown_) {
            inKindList_ = !object;
            if (object) Report(Format("GameProgressData : completed levels of {0} are not a list; skipped", kindName_));
        } else if (depth_ == 3 && inKindList_) {
            Report(Format("GameProgressData : level index {0} of {1} skipped", engine::json::Quote(shown), kindName_));
        }
        ++depth_;
        return true;
    }

    bool Close() {
        --depth_;
        // After the decrement, 1 means a member has ended and 2 that a kind's list has. Left set,
        // the flags would make keys inside a later, unknown member count as kinds and its numbers
        // as levels.
        if (depth_ == 1) inCompleted_ = false;
        if (depth_ == 2) inKindList_ = false;
        return true;
    }

    // If the member occurs twice, the last valid value wins; an invalid one leaves the earlier
    // value in place.
    void LevelsPassed(const Json& value) {
        if (std::optional<int> v = engine::json::IntegerValue<int>(value)) {
            levelsPassed = *v;
        } else {
            Report(Format("GameProgressData : levelsPassed is not a 32-bit integer ({0}); default kept", engine::json::Quote(value)));
        }
    }

    void LastPlayed(const Json& value) {
        // The writer puts null when no kind was played, so it is no error.
        if (value.is_null()) return;
        LogicGameType type;
        // Read as 64 bits, so a large number reaches TryGetLogicGameType whole and is judged
        // there.
        std::optional<long long> v = engine::json::IntegerValue<long long>(value);
        if (v && TryGetLogicGameType(*v, type)) {
            lastPlayed = type;
        } else {
            Report(Format("GameProgressData : lastPlayedLogicGameType {0} is not a kind; ignored", engine::json::Quote(value)));
        }
    }

    // Bounds the memory a damaged file can cost: 250 bad values leave 100 lines and a count of
    // 150.
    void Report(std::string line) {
        if (errors.size() < kMostReports) {
            errors.push_back(std::move(line));
        } else {
            ++unreported;
        }
    }

    // Containers open at the moment: 0 outside the text's outermost value, 1 among its members, 2
    // inside a member, 3 inside a kind's list.
    int depth_ = 0;
    Member member_ = Member::Other;
    bool inCompleted_ = false;
    bool inKindList_ = false;
    bool kindKnown_ = false;
    // Meaningful only while `kindKnown_` is true; an unknown name turns that off and its list is
    // ignored.
    LogicGameType kind_ = LogicGameType::Puzzle;
    std::string kindName_;
};

}  // namespace

std::optional<GameProgressData> GameProgressData::DecodeJsonAndGenerateGameData(std::string_view text) {
    Log::Info("DecodeData " + engine::TextPrefix(text));
    // Kinds keep the order of their first completion, so the object is read in file order; a
    // kind named twice keeps the levels of both.
    if (text.empty()) return std::nullopt;
    ProgressReader reader;
    const bool parsed = nlohmann::json::sax_parse(text, &reader);
    // Nothing read so far is used after a refusal, so a text that breaks off halfway gives no
    // partial record.
    if (!parsed || reader.tooDeep || !reader.isObject) {
        Log::Error("Decoding GameProgressData error decodedText " + engine::TextPrefix(text));
        return std::nullopt;
    }
    // Held back until here so that a text refused as a whole logs one error and not a list of
    // details as well.
    for (const std::string& line : reader.errors) Log::Error(line);
    if (reader.unreported > 0)
        Log::Error(Format("GameProgressData : {0} more values skipped", reader.unreported));
    return GameProgressData(reader.levelsPassed.value_or(0), std::move(reader.completed), reader.lastPlayed);
}

// ---- player record ----

PlayerData::PlayerData(int rankIndex, int rankScore)
    : _deviceName(Kestrova::Runtime::Utils::DeviceInfoHelper::DeviceModel()), _rankScore(rankScore) {
    // Goes through the setter, so a negative rank becomes 0 for new and loaded records alike.
    SetRank(rankIndex);
}

PlayerData PlayerData::CreateDefaultPlayerData(const PlayerConfig&) { return PlayerData(0, 0); }

void PlayerData::SetRank(int rankIndex) { _rankIndex = rankIndex < 0 ? 0 : rankIndex; }

// Added in 64 bits, where two ints always fit, then limited to the int range: 2147483600 plus 100
// gives 2147483647 instead of overflowing.
void PlayerData::ChangeRankScore(int amount) {
    long long sum = static_cast<long long>(_rankScore) + amount;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    _rankScore = static_cast<int>(sum);
}

// The device name is not written; the constructor asks for it again whenever a record is made.
std::string PlayerData::GenerateJsonAndEncodeData() const {
    Log::Info("GenerateJsonAndEncodeData");
    nlohmann::ordered_json j;
    j["rankIndex"] = _rankIndex;
    j["rankScore"] = _rankScore;
    return engine::json::WriteIndented(j, 2);
}

std::optional<PlayerData> PlayerData::DecodeJsonAndGenerateGameData(std::string_view text) {
    Log::Info("DecodeData " + engine::TextPrefix(text));
    std::optional<nlohmann::json> j = ParseObject(text, "Decoding PlayerData error decodedText ", {"rankIndex", "rankScore"});
    if (!j) return std::nullopt;
    // Zeros set here are the defaults, since ReadInt leaves its target alone when a member is
    // missing or unusable.
    int rankIndex = 0;
    int rankScore = 0;
    ReadInt(*j, "rankIndex", rankIndex, "PlayerData");
    ReadInt(*j, "rankScore", rankScore, "PlayerData");
    if (rankIndex < 0 || rankScore < 0) {
        Log::Warning(Format("PlayerData : negative rank index {0} or score {1} raised to 0", rankIndex, rankScore));
    }
    // The constructor corrects a negative rank but takes the score as given, so the score has to
    // be raised here.
    return PlayerData(std::max(rankIndex, 0), std::max(rankScore, 0));
}

// ---- providers ----

std::filesystem::path GameProgressDataProvider::FilePath() {
    return engine::Application::PersistentDataPath() / GameProgressData::FOLDER_NAME / c_folderName /
           (std::string(c_commonFileName) + c_fileFormat);
}

bool GameProgressDataProvider::SaveData() { return SafeFile::WriteText(FilePath(), _gameProgressData.GenerateJsonAndEncodeData()); }

// Memory changes before the file does. After a false result the new record is in use but not
// stored, and a later SaveData can try again.
bool GameProgressDataProvider::ChangeData(GameProgressData data) {
    _gameProgressData = std::move(data);
    return SaveData();
}

void GameProgressDataProvider::LoadData() {
    const std::filesystem::path file = FilePath();
    std::optional<std::string> text = engine::Files::ReadStored(file);
    std::optional<GameProgressData> decoded;
    if (text) {
        decoded = GameProgressData::DecodeJsonAndGenerateGameData(*text);
        // Done before a default replaces the record, because the next save writes to this same
        // path.
        if (!decoded) SafeFile::KeepAside(file);
    }
    _gameProgressData = decoded ? std::move(*decoded) : GameProgressData::CreateDefaultGameProgressData();
}

// Removes only the file; the record in memory stays until LoadData, and a save before that would
// write it back. With the error_code overload a missing file raises nothing.
void GameProgressDataProvider::ResetProgress() {
    std::error_code ec;
    std::filesystem::remove(FilePath(), ec);
}

std::filesystem::path PlayerDataProvider::FilePath() {
    return engine::Application::PersistentDataPath() / c_playerDataFolderName / c_playerDataFileName;
}

bool PlayerDataProvider::SaveData() {
    Log::Info("SavePlayerData");
    return SafeFile::WriteText(FilePath(), _playerData.GenerateJsonAndEncodeData());
}

bool PlayerDataProvider::ChangeData(PlayerData data) {
    _playerData = std::move(data);
    return SaveData();
}

void PlayerDataProvider::LoadData(const PlayerConfig& playerConfig) {
    // Stored before decoding, as the default record below is made from this copy.
    _playerConfig = playerConfig;
    const std::filesystem::path file = FilePath();
    std::optional<std::string> text = engine::Files::ReadStored(file);
    std::optional<PlayerData> decoded;
    if (text) {
        decoded = PlayerData::DecodeJsonAndGenerateGameData(*text);
        if (!decoded) SafeFile::KeepAside(file);
    }
    _playerData = decoded ? std::move(*decoded) : PlayerData::CreateDefaultPlayerData(_playerConfig);
    // Saves after every load, so the file exists from the first run on and values corrected while
    // decoding reach the disk. Text that failed to decode must have gone to KeepAside by then.
    SaveData();
}

void PlayerDataProvider::Reset() {
    std::error_code ec;
    std::filesystem::remove(FilePath(), ec);
}

// LoadData writes the file, so a test for a first run has to be made before it. If the path cannot
// be examined, `exists` returns false and the answer here is true.
bool PlayerDataProvider::playerDataNotExist() {
    std::error_code ec;
    return !std::filesystem::exists(FilePath(), ec);
}

}  // namespace Shell
