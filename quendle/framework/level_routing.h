#pragma once
// How the shell's request for a Quendle level becomes a loaded game scene.
//
//   shell -> LogicGameSceneLoader::LoadLogicGame (one asset per kind, by registry name)
//         -> SceneLoader::LoadLevel: LevelRotationManager looks the kind up in the level-rotation
//            asset "Levels/LevelRotationSO", LevelTracker gets the level number (index + 1), the
//            type string and the random flag, and the scene "Game" + type string loads additively
//         -> the scene's GameSceneController sets the kind's controller up (game_scene_controller.h)
//
// A kind outside GameType, a negative index (or the largest int), a missing or short rotation
// asset, an entry without a type string or an unregistered scene is refused with an error line:
// nothing loads and the shell's callback gets an empty adapter at once. The loader asset also
// refuses an index past the kind's last level.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "contract/interfaces.h"
#include "engine/core/engine.h"

namespace GameScripts {

// The family's kinds.
enum class GameType {
    Differences = 0,
    Equations = 1,
    Figures = 2,
    Maze = 3,
    Paths = 4,
    PathsSingle = 5,
    Sort = 6,
    SticksFigures = 7,
    Unblock = 8,
    Untangle = 9,
    Weights = 10,
};
inline constexpr int c_gameTypesCount = 11;

// The member name; a value outside the enumeration prints as its number.
std::string ToText(GameType type);
// Exact member name; false otherwise.
bool TryParseGameType(std::string_view name, GameType& out);

// The older kind enum; only its first name is still used, as LevelTracker's start type.
enum class LevelTypes { Weights = 0, Labyrinth = 1, Equations = 2, Sticks = 3, SticksFigures = 4, Untangle = 5 };

// The family's state of the running level, read by every kind.
class LevelTracker {
public:
    static int PackToLoad() { return s_packToLoad; }
    static void SetPackToLoad(int v) { s_packToLoad = v; }
    // 1-based level number of the running level.
    static int LevelToLoad() { return s_levelToLoad; }
    static void SetLevelToLoad(int v) { s_levelToLoad = v; }
    // The tutorial limit.
    static int LevelsCycle() { return s_levelsCycle; }
    static void SetLevelsCycle(int v) { s_levelsCycle = v; }
    // The running kind generates its levels.
    static bool IsRandom() { return s_isRandom; }
    static void SetIsRandom(bool v) { s_isRandom = v; }
    // Equals the level number; level folders and generators use it.
    static int Difficulty() { return s_difficulty; }
    static void SetDifficulty(int v) { s_difficulty = v; }
    // Type string of the running kind: the scene is "Game" + it, the folder "Levels/" + it.
    static const std::string& CurrentType() { return s_currentType; }
    static void SetCurrentType(std::string v) { s_currentType = std::move(v); }
    static const std::string& Version() { return s_version; }
    static void SetVersion(std::string v) { s_version = std::move(v); }

    // Back to the start values (for tests).
    static void Reset();

private:
    static inline int s_packToLoad = 1;
    static inline int s_levelToLoad = 1;
    static inline int s_levelsCycle = 11;
    static inline bool s_isRandom = false;
    static inline int s_difficulty = 1;
    static inline std::string s_currentType = "Weights";
    static inline std::string s_version = "47";
};

// The level-rotation asset: one entry per kind at the index getTypeIndexByLogicGameType gives.
//
//   {"levelTypeDatas": [{"type": "Weights", "overridenRotationCycle": 0,
//     "randomImplemented": false, "isHaveTurns": false}, ...],
//    "defaultRotationCycle": 0, "defaultRotationOrder": []}
struct LevelRotationSO {
    struct LevelTypeData {
        // Scene suffix and level folder; empty when the entry did not read.
        std::string type;
        int overridenRotationCycle = 0;
        bool randomImplemented = false;
        bool isHaveTurns = false;
    };
    std::vector<LevelTypeData> levelTypeDatas;
    int defaultRotationCycle = 0;
    std::vector<int> defaultRotationOrder;
};

// A malformed entry keeps its place in the list with an empty type, so the indices hold.
void from_json(const nlohmann::json& j, LevelRotationSO& asset);

struct LevelRotationJSON {
    std::vector<int> LevelOrder;
};

// Routing state of the last requested level, from the rotation asset.
class LevelRotationManager {
public:
    static constexpr const char* c_assetPath = "Levels/LevelRotationSO";

    // Loads the asset once per run (also when it is missing).
    static void Initialize();
    static bool IsReady() { return s_isReady; }
    static const std::shared_ptr<const LevelRotationSO>& Asset() { return s_levelRotationSo; }

    // Fills TypeToLoad, IsRandom, IsHaveTurns and Difficulty from the kind's entry. False (logged,
    // state unchanged) for a kind outside GameType, a missing or short asset or an entry without
    // a type string.
    static bool IdentifyTypeAndDifficulty(GameType gameType, int difficulty);
    // The fixed index of the kind's entry; -1 (logged) for a value outside GameType.
    static int getTypeIndexByLogicGameType(GameType gameType);

    static const std::string& TypeToLoad() { return s_typeToLoad; }
    static int Difficulty() { return s_difficulty; }
    static bool IsRandom() { return s_isRandom; }
    static bool IsHaveTurns() { return s_isHaveTurns; }

    // Forgets the asset and the routing (for tests).
    static void Reset();
    // Uses `asset` instead of the file (for tests); null behaves as a missing file.
    static void SetAssetForTests(std::shared_ptr<const LevelRotationSO> asset);

private:
    static inline std::shared_ptr<const LevelRotationSO> s_levelRotationSo;
    static inline bool s_isReady = false;
    static inline std::string s_typeToLoad;
    static inline int s_difficulty = 1;
    static inline bool s_isRandom = false;
    static inline bool s_isHaveTurns = false;
};

// Folder of the kinds' loader and data-getter assets, one pair per kind: <Type>Loader,
// <Type>DataGetter.
inline constexpr const char* c_kindAssetsFolder = "Quendle";

// The kind's number of levels as its data-getter asset gives it; -1 when it has no such asset.
int LevelsCount(GameType gameType);

// The shell's road into a kind, and a direct road for development scenes.
class SceneLoader : public engine::Component, public Kestrova::IOffsetContainer {
public:
    // Routes the shell's 0-based index as level number index + 1 and loads "Game" + type string
    // (additively when loadSceneAsync). When the routing is refused nothing loads, the callback
    // gets an empty adapter inside the call, and the answer is false.
    static bool LoadLevel(std::shared_ptr<Kestrova::CommonInputLogicGameData> inputLogicGameData, GameType gameType,
                          bool loadSceneAsync, Kestrova::LoadingFinishCallback callback);
    // Development road: the 1-based level number, offsets from the registered component, the scene
    // replacing all others.
    static bool LoadLevel(GameType gameType, int levelNumber);
    // Fills LevelRotationManager, LevelTracker and the scene name; false when refused.
    static bool SetStaticValues(GameType gameType, int levelNumber);
    static void ClearSaveData();

    // "Game" + the type string of the last routed level.
    static const std::string& SceneLoadedName() { return s_sceneName; }
    static SceneLoader* Instance() { return s_instance.get(); }

    void Awake() override;
    void LoadLevelByLogicGameType();

    float GetTopOffsetPix(bool isHaveTurns) override;
    float GetBottomOffsetPix() override { return _bottomOffsetPixels; }
    float GetLeftOffsetPix() override { return _leftOffsetPixels; }
    float GetRightOffsetPix() override { return _rightOffsetPixels; }

    // Editor-set.
    GameType _logicGameType = GameType::Differences;
    int _levelNumber = 1;
    float _topOffsetPixels = 0;
    float _turnsTopOffsetPixels = 0;
    float _bottomOffsetPixels = 0;
    float _leftOffsetPixels = 0;
    float _rightOffsetPixels = 0;

private:
    static inline std::string s_sceneName;
    static inline engine::Ref<SceneLoader> s_instance;
};

// A kind's loader asset, registered for the shell under the kind's loader name. Read from its
// file, it takes the kind's level count from the data-getter asset, and an index past it is no
// level: the callback gets an empty adapter at once.
//   {"logicGameType": "Weights"}
class LogicGameSceneLoader : public Kestrova::ILogicGameLoader {
public:
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> inputLogicGameData,
                       Kestrova::LoadingFinishCallback callback) override;

    GameType _logicGameType = GameType::Differences;
    // False when the asset did not read; such a loader refuses every load.
    bool _valid = true;
    // The kind's number of levels; -1: no bound.
    int _levelsCount = -1;
};
void from_json(const nlohmann::json& j, LogicGameSceneLoader& loader);

// A kind's data-getter asset.
//   {"logicGameData": {"gamesCount": 45}}
class LogicGameDataGetter : public Kestrova::ICommonDataGetterOfLogicGameType {
public:
    Kestrova::CommonLogicGameTypeData GetCommonLogicGameTypeData() override { return _logicGameData; }

    Kestrova::CommonLogicGameTypeData _logicGameData;
};
void from_json(const nlohmann::json& j, LogicGameDataGetter& getter);

}  // namespace GameScripts
