#pragma once
// A kind's levels file (a JSON array, one element per level) and the reader frame of a level
// record's DecodeData.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "contract/interfaces.h"
#include "engine/platform/json.h"

namespace Kestrova {

// Names a kind's scene and its levels file, a resource path under the assets ("Levels/Pipes").
// Kinds subclass it for their own settings.
class BaseLevelsConfig {
public:
    BaseLevelsConfig() = default;
    BaseLevelsConfig(std::string sceneName, std::string levelsJsonPath)
        : _logicGameSceneName(std::move(sceneName)), _levelsJson(std::move(levelsJsonPath)) {}
    virtual ~BaseLevelsConfig() = default;

    const std::string& SceneName() const { return _logicGameSceneName; }
    const std::string& LevelsJsonPath() const { return _levelsJson; }

    // The JSON text of each element, in array order; empty (logged) when the file is missing or
    // is not a JSON array. Every call reads the file again; it is parsed again only when its
    // text changed.
    std::vector<std::string> GetLevelsJsons() const;
    // The JSON text of each element of a levels file's text; nullopt when it is not a JSON array.
    static std::optional<std::vector<std::string>> SplitLevels(std::string_view text);
    // Element `index`; "" (logged) when there is no such element, so the kind runs its fallback.
    std::string GetLevelJson(int index) const;
    int GetLevelsCount() const;

    std::string _logicGameSceneName;
    std::string _levelsJson;

private:
    // The file's array, parsed again only when its text changed; null (logged) when the file is
    // missing or is not a JSON array. Level texts are made only when asked for.
    const nlohmann::json* LevelsArray() const;

    mutable std::string _parsedText;
    mutable nlohmann::json _parsedLevels;
};

// Reads {"logicGameSceneName": ..., "levelsJson": ...}.
void from_json(const nlohmann::json& j, BaseLevelsConfig& config);

class GameLoader : public ILogicGameLoader {
public:
    GameLoader() = default;
    explicit GameLoader(std::shared_ptr<BaseLevelsConfig> levelsConfig) : _levelsConfig(std::move(levelsConfig)) {}

    // Without a levels config it logs and loads nothing.
    void LoadLogicGame(std::shared_ptr<CommonInputLogicGameData> commonInputLogicGameData,
                       LoadingFinishCallback loadingFinishCallback) override;

    std::shared_ptr<BaseLevelsConfig> _levelsConfig;
};

class BaseGameTypeDataGetter : public ICommonDataGetterOfLogicGameType {
public:
    BaseGameTypeDataGetter() = default;
    explicit BaseGameTypeDataGetter(std::shared_ptr<BaseLevelsConfig> levelsConfig)
        : _levelsConfig(std::move(levelsConfig)) {}

    // The count of levels; 0 (logged) without a levels config.
    CommonLogicGameTypeData GetCommonLogicGameTypeData() override;
    std::string GetLevelJson(int levelIndex);

    std::shared_ptr<BaseLevelsConfig> _levelsConfig;
};

// Reads one level object. Ints parse the text of their value as a decimal int, so 7 and "7" read
// alike; strings take the value's text; lists parse the value's JSON (or the text of a string
// value) again as a typed list. Every failure is logged with the owner's name.
class LevelRecordReader {
public:
    explicit LevelRecordReader(std::string owner) : _owner(std::move(owner)) {}

    // False for an empty text (quietly) or one that is not a JSON object (logged).
    bool Parse(std::string_view encodedDataString);
    bool ReadInt(const std::string& key, int& out) const;
    bool ReadString(const std::string& key, std::string& out) const;
    // A board's rows and columns: ints of 0 to Core::kMaxBoardSide each (a larger or negative side
    // is logged and refused).
    bool ReadBoardSize(const std::string& rowsKey, const std::string& colsKey, int& rows, int& cols) const;
    // Integer elements are read strictly (engine::json::GetInteger); records through their
    // from_json.
    template <class T>
    bool ReadList(const std::string& key, std::vector<T>& out) const {
        std::optional<nlohmann::json> list = ListJson(key);
        if (!list) return false;
        try {
            if constexpr (std::is_integral_v<T>) {
                out = engine::json::GetIntegers<T>(*list);
            } else {
                out = list->get<std::vector<T>>();
            }
            return true;
        } catch (const std::exception& e) {
            LogBadValue(key, e.what());
            return false;
        }
    }

private:
    // The value's text: a string's own characters, else its JSON dump; nullopt (logged) when missing.
    std::optional<std::string> Text(const std::string& key) const;
    std::optional<nlohmann::json> ListJson(const std::string& key) const;
    void LogBadValue(const std::string& key, std::string_view why) const;

    std::string _owner;
    std::map<std::string, nlohmann::json> _values;
};

}  // namespace Kestrova
