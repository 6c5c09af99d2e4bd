/*
 * Turns a kind and a level number into a scene load. LoadLogicGame checks the kind's level bound,
 * SceneLoader checks the index, LevelRotationManager picks the kind's entry in the rotation asset,
 * and SetStaticValues copies the result to LevelTracker, from which the level folder is later
 * built. This state is static, so an accepted request overwrites the one before. The rotation
 * asset has to be in place, through Initialize or SetAssetForTests, before a kind can be routed.
 * The from_json functions read the assets behind these steps and turn bad input into values that
 * the later checks refuse.
 */
#include "quendle/framework/level_routing.h"

#include <array>
#include <limits>

#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_json.h"

namespace GameScripts {

namespace {

// Indexed by GameType value, so the order must follow the enumeration. The names are also data:
// loader assets are matched against them and LevelsCount builds resource paths from them.
constexpr std::array<const char*, c_gameTypesCount> kNames = {
    "Differences", "Equations", "Figures", "Maze", "Paths", "PathsSingle",
    "Sort", "SticksFigures", "Unblock", "Untangle", "Weights"};

// List index of each kind's entry in the rotation asset, by GameType value.
constexpr std::array<int, c_gameTypesCount> kTypeIndex = {8, 1, 4, 3, 7, 9, 6, 2, 10, 5, 0};

// Guards the two tables above: a GameType cast from an arbitrary integer would otherwise index
// outside them.
bool Known(GameType type) {
    int v = static_cast<int>(type);
    return v >= 0 && v < c_gameTypesCount;
}

}  // namespace

std::string ToText(GameType type) {
    return Known(type) ? kNames[static_cast<size_t>(type)] : std::to_string(static_cast<int>(type));
}

bool TryParseGameType(std::string_view name, GameType& out) {
    // The match is case-sensitive, and `out` is written only on a hit.
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            out = static_cast<GameType>(i);
            return true;
        }
    }
    return false;
}

// These values repeat the member initializers in the class, so a changed start value has to be
// changed in both places.
void LevelTracker::Reset() {
    s_packToLoad = 1;
    s_levelToLoad = 1;
    s_levelsCycle = 11;
    s_isRandom = false;
    s_difficulty = 1;
    s_currentType = "Weights";
    s_version = "47";
}

void from_json(const nlohmann::json& j, LevelRotationSO& asset) {
    LevelJsonReader reader(j, "Levels/LevelRotationSO");
    reader.Optional("defaultRotationCycle", asset.defaultRotationCycle);
    reader.Optional("defaultRotationOrder", asset.defaultRotationOrder);
    // Cleared first, so reading into a used asset does not append to its old entries. If the list
    // is then missing or no array, it stays empty and IdentifyTypeAndDifficulty refuses each kind
    // as out of range.
    asset.levelTypeDatas.clear();
    const nlohmann::json* list = reader.Find("levelTypeDatas");
    if (!list || !list->is_array()) {
        reader.Fail("levelTypeDatas", "is not an array of entries");
        return;
    }
    for (const nlohmann::json& item : *list) {
        LevelRotationSO::LevelTypeData entry;
        LevelJsonReader entryReader = reader.Child("levelTypeDatas", item);
        entryReader.Require("type", entry.type);
        entryReader.Optional("overridenRotationCycle", entry.overridenRotationCycle);
        entryReader.Optional("randomImplemented", entry.randomImplemented);
        entryReader.Optional("isHaveTurns", entry.isHaveTurns);
        // One bad field discards the whole entry, but it is still pushed. If entry 3 is malformed,
        // Maze (index 3) is refused for its empty type while entries 4 and up keep their
        // positions; skipping it would route later kinds to the wrong entry.
        if (!entryReader.ok()) entry = {};
        asset.levelTypeDatas.push_back(std::move(entry));
    }
}

void LevelRotationManager::Initialize() {
    if (s_isReady) return;
    if (engine::Resources::Exists(c_assetPath)) s_levelRotationSo = engine::Resources::LoadConfig<LevelRotationSO>(c_assetPath);
    engine::Log::Info(c_assetPath);
    engine::Log::Info(engine::Format("_levelRotationSo == null {0}", s_levelRotationSo == nullptr));
    if (!s_levelRotationSo)
        engine::Log::Error(engine::Format("[Quendle] LevelRotationManager : {0} is missing; no Quendle level can be "
                                          "routed",
                                          c_assetPath));
    // Set even when the asset is missing, so the error is logged once and later calls do not try
    // the load again. Reset allows another try.
    s_isReady = true;
}

int LevelRotationManager::getTypeIndexByLogicGameType(GameType gameType) {
    if (!Known(gameType)) {
        engine::Log::Error(engine::Format("Not exist LevelTypeData for LogicGameType = {0} add LevelTypeData to "
                                          "Resources/Level/LevelRotationSO config",
                                          ToText(gameType)));
        return -1;
    }
    // The asset's order is not the enumeration's: Differences (0) is entry 8 and Weights (10) is
    // entry 0. The table holds each index from 0 to 10 once, so no two kinds share an entry.
    return kTypeIndex[static_cast<size_t>(gameType)];
}

bool LevelRotationManager::IdentifyTypeAndDifficulty(GameType gameType, int difficulty) {
    const int index = getTypeIndexByLogicGameType(gameType);
    if (index < 0) return false;
    const LevelRotationSO* asset = s_levelRotationSo.get();
    if (!asset) {
        engine::Log::Error(engine::Format("[Quendle] LevelRotationManager : No {0}; {1} is not routed", c_assetPath,
                                          ToText(gameType)));
        return false;
    }
    // The check is per kind, so a short asset still serves the kinds it covers. With 10 entries
    // only Unblock, at index 10, is refused.
    if (static_cast<size_t>(index) >= asset->levelTypeDatas.size()) {
        engine::Log::Error(engine::Format("[Quendle] LevelRotationManager : {0} holds {1} entries, {2} needs entry {3}; "
                                          "give it all {4}",
                                          c_assetPath, static_cast<int>(asset->levelTypeDatas.size()),
                                          ToText(gameType), index, c_gameTypesCount));
        return false;
    }
    const LevelRotationSO::LevelTypeData& entry = asset->levelTypeDatas[static_cast<size_t>(index)];
    if (entry.type.empty()) {
        engine::Log::Error(engine::Format("[Quendle] LevelRotationManager : Entry {0} of {1} has no type string; {2} is "
                                          "not routed",
                                          index, c_assetPath, ToText(gameType)));
        return false;
    }
    // Written only after every check has passed, so a refused request leaves the previous routing
    // whole.
    s_typeToLoad = entry.type;
    s_isRandom = entry.randomImplemented;
    s_isHaveTurns = entry.isHaveTurns;
    s_difficulty = difficulty;
    return true;
}

// Clearing the ready flag together with the asset makes the next Initialize read the resource
// again.
void LevelRotationManager::Reset() {
    s_levelRotationSo.reset();
    s_isReady = false;
    s_typeToLoad.clear();
    s_difficulty = 1;
    s_isRandom = false;
    s_isHaveTurns = false;
}

void LevelRotationManager::SetAssetForTests(std::shared_ptr<const LevelRotationSO> asset) {
    s_levelRotationSo = std::move(asset);
    // Marks the manager ready so that the Initialize call in LoadLevel does not replace the given
    // asset, or look for the file when it is null.
    s_isReady = true;
}

int LevelsCount(GameType gameType) {
    if (!Known(gameType)) return -1;
    // Weights gives "Quendle/WeightsDataGetter".
    const std::string path = std::string(c_kindAssetsFolder) + "/" + ToText(gameType) + "DataGetter";
    if (!engine::Resources::Exists(path)) return -1;
    auto getter = engine::Resources::LoadConfig<LogicGameDataGetter>(path);
    // No asset or a failed load gives -1, which callers take as no bound. An asset that read with
    // a shape error holds 0 instead, and then LoadLogicGame refuses every index from 0 up.
    return getter ? getter->_logicGameData.GamesCount() : -1;
}

bool SceneLoader::SetStaticValues(GameType gameType, int levelNumber) {
    // Must come first: the lines below copy what it stored, and on a refusal LevelTracker and the
    // scene name keep their earlier values.
    if (!LevelRotationManager::IdentifyTypeAndDifficulty(gameType, levelNumber)) return false;
    LevelTracker::SetLevelToLoad(levelNumber);
    LevelTracker::SetCurrentType(LevelRotationManager::TypeToLoad());
    // The level number went in as the difficulty, so level 3 of Weights reads its data from
    // "Levels/Weights/3".
    LevelTracker::SetDifficulty(LevelRotationManager::Difficulty());
    LevelTracker::SetIsRandom(LevelRotationManager::IsRandom());
    s_sceneName = "Game" + LevelTracker::CurrentType();
    return true;
}

bool SceneLoader::LoadLevel(std::shared_ptr<Kestrova::CommonInputLogicGameData> inputLogicGameData, GameType gameType,
                            bool loadSceneAsync, Kestrova::LoadingFinishCallback callback) {
    LevelRotationManager::Initialize();
    // Gives each refusal the same ending: the callback, if there is one, gets null before
    // LoadLevel returns false, so the shell is not left waiting.
    auto refuse = [&callback] {
        if (callback) callback(nullptr);
        return false;
    };
    // The level number is index + 1, so the largest int is no index either.
    if (!inputLogicGameData || inputLogicGameData->Index() < 0 ||
        inputLogicGameData->Index() == std::numeric_limits<int>::max()) {
        engine::Log::Error(engine::Format("[Quendle] SceneLoader : Level index {0} of {1} is not a level; nothing loads",
                                          inputLogicGameData ? inputLogicGameData->Index() : -1, ToText(gameType)));
        return refuse();
    }
    // Index 0 becomes level 1.
    if (!SetStaticValues(gameType, inputLogicGameData->Index() + 1)) return refuse();
    Abstractions::AbstractGameController::SceneParameters parameters;
    parameters.sceneLoadedName = s_sceneName;
    parameters.inputLogicGameData = std::move(inputLogicGameData);
    // Copied rather than moved, because refuse() still needs the callback if LoadScene answers
    // false.
    parameters.loadFinishCallback = callback;
    if (!Abstractions::AbstractGameController::LoadScene(std::move(parameters), loadSceneAsync)) return refuse();
    return true;
}

bool SceneLoader::LoadLevel(GameType gameType, int levelNumber) {
    if (!SetStaticValues(gameType, levelNumber)) return false;
    std::shared_ptr<Kestrova::IOffsetContainer> offsets;
    // The component is not owned here, so the deleter does nothing; a default one would delete it
    // with the last reference. The pointer does not keep the component alive either.
    if (SceneLoader* loader = Instance()) offsets = std::shared_ptr<Kestrova::IOffsetContainer>(loader, [](auto*) {});
    Abstractions::AbstractGameController::SceneParameters parameters;
    parameters.sceneLoadedName = s_sceneName;
    parameters.inputLogicGameData = std::make_shared<Kestrova::CommonInputLogicGameData>(levelNumber, offsets);
    parameters.gameType = gameType;
    return Abstractions::AbstractGameController::LoadScene(std::move(parameters), false);
}

void SceneLoader::ClearSaveData() {
    engine::Log::Info("ClearSaveData");
    LevelTracker::SetLevelToLoad(1);
}

void SceneLoader::Awake() {
    // A second instance is reported but still takes over as the registered one.
    if (s_instance) engine::Log::Error("Another instance of SceneLoader already exists");
    s_instance = this;
}

void SceneLoader::LoadLevelByLogicGameType() { LoadLevel(_logicGameType, _levelNumber); }

float SceneLoader::GetTopOffsetPix(bool isHaveTurns) {
    // The turns offset is added to the base, not used in its place: 100 and 40 give 140 with turns
    // and 100 without.
    return isHaveTurns ? _topOffsetPixels + _turnsTopOffsetPixels : _topOffsetPixels;
}

void LogicGameSceneLoader::LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> inputLogicGameData,
                                         Kestrova::LoadingFinishCallback callback) {
    if (!_valid) {
        engine::Log::Error("[Quendle] LogicGameSceneLoader : The loader asset did not read; nothing loads");
        if (callback) callback(nullptr);
        return;
    }
    // With 45 levels, indices 0 to 44 pass and 45 is refused. Null data and negative indices go
    // through here on purpose, as SceneLoader::LoadLevel refuses them itself.
    if (inputLogicGameData && _levelsCount >= 0 && inputLogicGameData->Index() >= _levelsCount) {
        engine::Log::Error(engine::Format("[Quendle] LogicGameSceneLoader : Level index {0} is outside the {1} levels "
                                          "of {2}; nothing loads",
                                          inputLogicGameData->Index(), _levelsCount, ToText(_logicGameType)));
        if (callback) callback(nullptr);
        return;
    }
    SceneLoader::LoadLevel(std::move(inputLogicGameData), _logicGameType, true, std::move(callback));
}

void from_json(const nlohmann::json& j, LogicGameSceneLoader& loader) {
    LevelJsonReader reader(j, "LogicGameSceneLoader");
    std::string name;
    // A reading error has no return path from here, so it is kept in _valid, which LoadLogicGame
    // checks before anything else.
    if (!reader.Require("logicGameType", name)) {
        loader._valid = false;
        return;
    }
    if (!TryParseGameType(name, loader._logicGameType)) {
        reader.Fail("logicGameType", engine::Format("names no kind ({0})", name));
        loader._valid = false;
        return;
    }
    // Needs the parsed kind, and reads a second asset while this one is being read.
    loader._levelsCount = LevelsCount(loader._logicGameType);
}

void from_json(const nlohmann::json& j, LogicGameDataGetter& getter) {
    LevelJsonReader reader(j, "LogicGameDataGetter");
    int count = 0;
    if (const nlohmann::json* data = reader.Find("logicGameData")) {
        LevelJsonReader inner = reader.Child("logicGameData", *data);
        inner.Require("gamesCount", count);
        if (count < 0) inner.Fail("gamesCount", "is negative");
        // The child collects its own errors. Without the merge reader.ok() would stay true, and a
        // gamesCount of -3 would be stored as it is instead of becoming 0.
        reader.Merge(inner);
    } else {
        reader.Fail("logicGameData", "is missing");
    }
    getter._logicGameData = Kestrova::CommonLogicGameTypeData(reader.ok() ? count : 0);
}

}  // namespace GameScripts
