/*
 * Turns a levels file into the text of single levels, and the text of one level into typed values.
 * GameLoader and BaseGameTypeDataGetter both hold a BaseLevelsConfig, whose counts and level texts
 * come from one cached array that LevelsArray refreshes when the file's text changes. A level
 * record then gives such a text to LevelRecordReader: Parse has to succeed first, and the typed
 * reads look up keys in the map it filled. Bad input ends in an empty, zero or false result
 * instead of a partly read value.
 */
#include "pollund/core/levels.h"

#include <charconv>

#include "engine/assets/resources.h"
#include "pollund/core/board_data.h"
#include "pollund/core/game_scene.h"

namespace Kestrova {

using nlohmann::json;

// The pointer leads into the cache, and a later call that finds new text replaces what it points
// to, so callers use it at once and never keep it.
const json* BaseLevelsConfig::LevelsArray() const {
    std::optional<std::string> text = engine::Resources::LoadText(_levelsJson);
    if (!text) {
        engine::Log::Error(engine::Format("BaseLevelsConfig : No levels file '{0}'", _levelsJson));
        return nullptr;
    }
    // The array test matters before the first good parse: an empty file would equal the still
    // empty _parsedText, and a null value would pass for the levels.
    if (*text == _parsedText && _parsedLevels.is_array()) return &_parsedLevels;
    std::optional<json> array = engine::json::Parse(*text);
    if (!array || !array->is_array()) {
        engine::Log::Error(engine::Format("BaseLevelsConfig : Levels file '{0}' is not a JSON array", _levelsJson));
        return nullptr;
    }
    // Text and array are replaced together, and only after both checks, so they always match. A
    // broken file leaves the old pair in place and is parsed again on each call.
    _parsedLevels = std::move(*array);
    _parsedText = std::move(*text);
    return &_parsedLevels;
}

std::vector<std::string> BaseLevelsConfig::GetLevelsJsons() const {
    std::vector<std::string> out;
    const json* levels = LevelsArray();
    if (!levels) return out;
    out.reserve(levels->size());
    // dump writes the element anew, so spacing and key order can differ from the file.
    for (const json& level : *levels) out.push_back(level.dump());
    return out;
}

std::optional<std::vector<std::string>> BaseLevelsConfig::SplitLevels(std::string_view text) {
    std::optional<json> array = engine::json::Parse(text);
    if (!array || !array->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(array->size());
    for (const json& level : *array) out.push_back(level.dump());
    return out;
}

std::string BaseLevelsConfig::GetLevelJson(int index) const {
    const json* levels = LevelsArray();
    const size_t count = levels ? levels->size() : 0;
    // The negative test comes before the cast, which would turn -1 into a huge index. An
    // unreadable file counts as 0 levels, so even index 0 ends here, after LevelsArray has logged
    // its own error.
    if (index < 0 || static_cast<size_t>(index) >= count) {
        engine::Log::Error(engine::Format("BaseLevelsConfig : Level index {0} is outside the {1} levels of '{2}'",
                                          index, count, _levelsJson));
        return {};
    }
    return (*levels)[static_cast<size_t>(index)].dump();
}

int BaseLevelsConfig::GetLevelsCount() const {
    const json* levels = LevelsArray();
    return levels ? static_cast<int>(levels->size()) : 0;
}

void from_json(const json& j, BaseLevelsConfig& config) {
    config._logicGameSceneName = j.value("logicGameSceneName", std::string());
    config._levelsJson = j.value("levelsJson", std::string());
}

void GameLoader::LoadLogicGame(std::shared_ptr<CommonInputLogicGameData> commonInputLogicGameData,
                               LoadingFinishCallback loadingFinishCallback) {
    if (!_levelsConfig) {
        engine::Log::Error("GameLoader : No levels config; set one on the kind's loader");
        // The callback runs before this method returns, so a caller waiting for the load still
        // gets an answer.
        if (loadingFinishCallback) loadingFinishCallback(LogicGameAdapterRef());
        return;
    }
    BaseGameLoaderAdapter::LoadGameSceneWithParameters(_levelsConfig, std::move(commonInputLogicGameData),
                                                       std::move(loadingFinishCallback));
}

CommonLogicGameTypeData BaseGameTypeDataGetter::GetCommonLogicGameTypeData() {
    if (!_levelsConfig) {
        engine::Log::Error("BaseGameTypeDataGetter : No levels config; set one on the kind's data getter");
        return CommonLogicGameTypeData(0);
    }
    return CommonLogicGameTypeData(_levelsConfig->GetLevelsCount());
}

std::string BaseGameTypeDataGetter::GetLevelJson(int levelIndex) {
    if (!_levelsConfig) {
        engine::Log::Error("BaseGameTypeDataGetter : No levels config; set one on the kind's data getter");
        return {};
    }
    return _levelsConfig->GetLevelJson(levelIndex);
}

bool LevelRecordReader::Parse(std::string_view encodedDataString) {
    // Clearing first means a failed parse leaves no keys of an earlier level to be read by
    // mistake.
    _values.clear();
    if (encodedDataString.empty()) return false;
    std::optional<json> object = engine::json::Parse(encodedDataString);
    if (!object || !object->is_object()) {
        engine::Log::Error(engine::Format("{0} : Level text is not a JSON object", _owner));
        return false;
    }
    for (auto& [key, value] : object->items()) _values.emplace(key, std::move(value));
    return true;
}

std::optional<std::string> LevelRecordReader::Text(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        engine::Log::Error(engine::Format("{0} : Level has no key '{1}'", _owner, key));
        return std::nullopt;
    }
    return it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
}

// from_chars takes a leading minus but no plus sign or spaces. "12a" stops before the end, 7.0 is
// dumped as "7.0" and stops at the point, and 3000000000 is out of range for a 32-bit int; all are
// refused and leave out untouched.
bool LevelRecordReader::ReadInt(const std::string& key, int& out) const {
    std::optional<std::string> text = Text(key);
    if (!text) return false;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end || text->empty()) {
        LogBadValue(key, "not a decimal int: " + *text);
        return false;
    }
    out = value;
    return true;
}

bool LevelRecordReader::ReadBoardSize(const std::string& rowsKey, const std::string& colsKey, int& rows,
                                      int& cols) const {
    // Both sides are read into locals, so rows and cols change together or not at all. A bad rows
    // value ends the read before cols is looked at.
    int r = 0, c = 0;
    if (!ReadInt(rowsKey, r) || !ReadInt(colsKey, c)) return false;
    if (r < 0 || c < 0 || r > Core::kMaxBoardSide || c > Core::kMaxBoardSide) {
        engine::Log::Error(engine::Format("{0} : Board of {1} × {2} cells is outside 0 to {3} a side", _owner, r, c,
                                          Core::kMaxBoardSide));
        return false;
    }
    rows = r;
    cols = c;
    return true;
}

bool LevelRecordReader::ReadString(const std::string& key, std::string& out) const {
    std::optional<std::string> text = Text(key);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

std::optional<json> LevelRecordReader::ListJson(const std::string& key) const {
    std::optional<std::string> text = Text(key);
    if (!text) return std::nullopt;
    // A list stored as the string "[1,2]" and a real array [1,2] give the same text here, so both
    // parse to the same list.
    std::optional<json> list = engine::json::Parse(*text);
    if (!list || !list->is_array()) {
        LogBadValue(key, "not a JSON list");
        return std::nullopt;
    }
    return list;
}

void LevelRecordReader::LogBadValue(const std::string& key, std::string_view why) const {
    engine::Log::Error(engine::Format("{0} : Level key '{1}' is {2}", _owner, key, std::string(why)));
}

}  // namespace Kestrova
