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
    if (text.empty()) return std::nullopt;
    std::optional<nlohmann::json> j = engine::json::Parse<nlohmann::json>(
        text, nullptr, [keep](int depth, const std::string& name) {
            return depth == 1 && std::find(keep.begin(), keep.end(), name) != keep.end();
        });
    if (!j || !j->is_object()) {
        Log::Error(std::string(errorLine) + engine::TextPrefix(text));
        return std::nullopt;
    }
    return j;
}

}  // namespace

// ---- completed levels ----

bool CompletedLogicGamesDict::Add(LogicGameType type, int index) {
    for (auto& entry : _entries) {
        if (entry.type != type) continue;
        if (!entry.lookup.insert(index).second) return false;
        entry.indices.push_back(index);
        return true;
    }
    _entries.push_back(Entry{type, {index}, {index}});
    return true;
}

const CompletedLogicGamesDict::Entry* CompletedLogicGamesDict::Find(LogicGameType type) const {
    for (const auto& entry : _entries)
        if (entry.type == type) return &entry;
    return nullptr;
}

bool CompletedLogicGamesDict::Contains(LogicGameType type, int index) const {
    const Entry* entry = Find(type);
    return entry && entry->lookup.count(index) > 0;
}

// ---- progress record ----

void GameProgressData::SetLevelsPassed(int levelsPassed) {
    Log::Info(Format("GameProgressData : SetLevelsPassed = {0}", levelsPassed));
    _levelsPassed = levelsPassed;
}

void GameProgressData::SetLogicGameComplete(LogicGameType logicGameType, int index) {
    Log::Info(Format("GameProgressData : SetLogicGameComplete = {0} {1}", LogicGameTypeName(logicGameType), index));
    _completedLogicGamesDict.Add(logicGameType, index);
}

void GameProgressData::SetLastPlayedLogicGameType(LogicGameType logicGameType) {
    Log::Info(Format("GameProgressData : SetLastPlayedLogicGameType = {0}", LogicGameTypeName(logicGameType)));
    _lastPlayedLogicGameType = logicGameType;
}

bool GameProgressData::NeedConvertOldLevelsPassedValueToCompletedLogicGamesDict(int& oldLevelsPassed) {
    oldLevelsPassed = _levelsPassed;
    return _levelsPassed > 0 && static_cast<size_t>(_levelsPassed) != _completedLogicGamesDict.size();
}

bool GameProgressData::IsCompleted(LogicGameType logicGameType, int gameIndex) {
    return _completedLogicGamesDict.Contains(logicGameType, gameIndex);
}

bool GameProgressData::TryGetLastPlayedLogicGameType(LogicGameType& logicGameType) {
    logicGameType = _lastPlayedLogicGameType.value_or(LogicGameType::Puzzle);
    return _lastPlayedLogicGameType.has_value();
}

int GameProgressData::GetCompletedLevelsCount(LogicGameType logicGameType) {
    const auto* entry = _completedLogicGamesDict.Find(logicGameType);
    return entry ? static_cast<int>(entry->indices.size()) : 0;
}

int GameProgressData::GetTotalCompletedLevelsCount() {
    size_t total = 0;
    for (const auto& entry : _completedLogicGamesDict.entries()) total += entry.indices.size();
    return static_cast<int>(std::min<size_t>(total, std::numeric_limits<int>::max()));
}

std::string GameProgressData::GenerateJsonAndEncodeData() const {
    Log::Info("GenerateJsonAndEncodeData");
    nlohmann::ordered_json j;
    j["levelsPassed"] = _levelsPassed;
    nlohmann::ordered_json completed = nlohmann::ordered_json::object();
    for (const auto& entry : _completedLogicGamesDict.entries()) completed[LogicGameTypeName(entry.type)] = entry.indices;
    j["completedLogicGamesDict"] = std::move(completed);
    if (_lastPlayedLogicGameType) {
        j["lastPlayedLogicGameType"] = static_cast<int>(*_lastPlayedLogicGameType);
    } else {
        j["lastPlayedLogicGameType"] = nullptr;
    }
    return engine::json::WriteIndented(j, 2);
}

std::optional<GameProgressData> GameProgressData::DecodeJsonAndGenerateGameData(std::string_view text) {
    Log::Info("DecodeData " + engine::TextPrefix(text));
    // Kinds keep the order of their first completion, so the object is read in file order.
    if (text.empty()) return std::nullopt;
    // Only the three members and the kinds of the map are built: an ordered object looks a name
    // up by walking its members, so building thousands of others made reading quadratic.
    std::string member;
    std::vector<std::string> unknownKinds;
    auto keep = [&member, &unknownKinds](int depth, const std::string& name) {
        if (depth == 1) {
            member = name;
            return name == "levelsPassed" || name == "completedLogicGamesDict" || name == "lastPlayedLogicGameType";
        }
        if (depth != 2 || member != "completedLogicGamesDict") return false;
        LogicGameType type;
        if (TryParseLogicGameType(name, type)) return true;
        unknownKinds.push_back(name);
        return false;
    };
    std::optional<nlohmann::ordered_json> j = engine::json::Parse<nlohmann::ordered_json>(text, nullptr, keep);
    if (!j || !j->is_object()) {
        Log::Error("Decoding GameProgressData error decodedText " + engine::TextPrefix(text));
        return std::nullopt;
    }
    if (auto it = j->find("completedLogicGamesDict"); it != j->end() && it->is_object())
        for (const std::string& name : unknownKinds)
            Log::Error(Format("GameProgressData : unknown logic game type {0} skipped", engine::TextPrefix(name)));

    GameProgressData data;
    ReadInt(*j, "levelsPassed", data._levelsPassed, "GameProgressData");

    if (auto it = j->find("completedLogicGamesDict"); it != j->end() && !it->is_null()) {
        if (!it->is_object()) {
            Log::Error("GameProgressData : completedLogicGamesDict is not an object; ignored");
        } else {
            for (const auto& [name, indices] : it->items()) {
                LogicGameType type;
                if (!TryParseLogicGameType(name, type)) continue;  // logged above
                if (!indices.is_array()) {
                    Log::Error(Format("GameProgressData : completed levels of {0} are not a list; skipped", name));
                    continue;
                }
                for (const auto& index : indices) {
                    if (std::optional<int> value = engine::json::IntegerValue<int>(index)) {
                        data._completedLogicGamesDict.Add(type, *value);
                    } else {
                        Log::Error(Format("GameProgressData : level index {0} of {1} skipped", engine::json::Quote(index), name));
                    }
                }
            }
        }
    }

    if (auto it = j->find("lastPlayedLogicGameType"); it != j->end() && !it->is_null()) {
        LogicGameType type;
        std::optional<long long> value = engine::json::IntegerValue<long long>(*it);
        if (value && TryGetLogicGameType(*value, type)) {
            data._lastPlayedLogicGameType = type;
        } else {
            Log::Error(Format("GameProgressData : lastPlayedLogicGameType {0} is not a kind; ignored", engine::json::Quote(*it)));
        }
    }
    return data;
}

// ---- player record ----

PlayerData::PlayerData(int rankIndex, int rankScore)
    : _deviceName(Kestrova::Runtime::Utils::DeviceInfoHelper::DeviceModel()), _rankScore(rankScore) {
    SetRank(rankIndex);
}

PlayerData PlayerData::CreateDefaultPlayerData(const PlayerConfig&) { return PlayerData(0, 0); }

void PlayerData::SetRank(int rankIndex) { _rankIndex = rankIndex < 0 ? 0 : rankIndex; }

void PlayerData::ChangeRankScore(int amount) {
    long long sum = static_cast<long long>(_rankScore) + amount;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    _rankScore = static_cast<int>(sum);
}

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
    int rankIndex = 0;
    int rankScore = 0;
    ReadInt(*j, "rankIndex", rankIndex, "PlayerData");
    ReadInt(*j, "rankScore", rankScore, "PlayerData");
    if (rankIndex < 0 || rankScore < 0) {
        Log::Warning(Format("PlayerData : negative rank index {0} or score {1} raised to 0", rankIndex, rankScore));
    }
    return PlayerData(std::max(rankIndex, 0), std::max(rankScore, 0));
}

// ---- providers ----

std::filesystem::path GameProgressDataProvider::FilePath() {
    return engine::Application::PersistentDataPath() / GameProgressData::FOLDER_NAME / c_folderName /
           (std::string(c_commonFileName) + c_fileFormat);
}

bool GameProgressDataProvider::SaveData() { return SafeFile::WriteText(FilePath(), _gameProgressData.GenerateJsonAndEncodeData()); }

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
        if (!decoded) SafeFile::KeepAside(file);
    }
    _gameProgressData = decoded ? std::move(*decoded) : GameProgressData::CreateDefaultGameProgressData();
}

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
    _playerConfig = playerConfig;
    const std::filesystem::path file = FilePath();
    std::optional<std::string> text = engine::Files::ReadStored(file);
    std::optional<PlayerData> decoded;
    if (text) {
        decoded = PlayerData::DecodeJsonAndGenerateGameData(*text);
        if (!decoded) SafeFile::KeepAside(file);
    }
    _playerData = decoded ? std::move(*decoded) : PlayerData::CreateDefaultPlayerData(_playerConfig);
    SaveData();
}

void PlayerDataProvider::Reset() {
    std::error_code ec;
    std::filesystem::remove(FilePath(), ec);
}

bool PlayerDataProvider::playerDataNotExist() {
    std::error_code ec;
    return !std::filesystem::exists(FilePath(), ec);
}

}  // namespace Shell
