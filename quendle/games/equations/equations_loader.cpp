/*
 * Turns a level file or a generator's output into a level record, a panel and a grid. The file
 * loader does it all in one Load. The random loader's Load stops after the panel and keeps the
 * grid and its config, so that UseStoredGeneratedLevel can first settle which record and tile
 * order to play and then build the grid through ReInitSpawner. Load must come first, because the
 * stored record is checked against the place count that Load sets.
 */
#include "quendle/games/equations/equations_loader.h"

#include "core/utils/extensions.h"
#include "engine/assets/resources.h"
#include "engine/platform/prefs.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts::Equations {

namespace {
constexpr const char* kTag = "[Quendle] Equations : ";
}

// Either order of the two tiles solves it (1+2 or 2+1), and amountOfPlaces has to cover both "X"
// cells because only that many digits become tiles.
EquationsLevelJSON DefaultEquationsLevel() {
    EquationsLevelJSON level;
    level.templ = {{"X", "+", "X", "=", "3"}};
    level.digits = {1, 2};
    level.amountOfPlaces = 2;
    level.topLeftNumber = 1;
    return level;
}

void EquationsLevelLoader::Load(IPLaceSpawner* placeSpawner, EquationsPlaceInteractiveSpawner* grid,
                                std::shared_ptr<const EquationsPlaceConfigSO> gridConfig) {
    // The grid is built from _levelJSON and _placeConfigSo, so the base load has to run before it;
    // without a grid only that base load happens.
    AbstractLevelLoader::Load(placeSpawner, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
    if (grid) grid->Initialize(_levelJSON, _placeConfigSo, std::move(gridConfig));
}

void EquationsRandomLevelLoader::Load(IPLaceSpawner* placeSpawner, std::shared_ptr<const EquationsRandomLevelSO> settings,
                                      EquationsPlaceInteractiveSpawner* grid,
                                      std::shared_ptr<const EquationsPlaceConfigSO> gridConfig) {
    _randomLevelSo = std::move(settings);
    _interactivePlaceSpawner = grid;
    _ePlaceConfigSO = std::move(gridConfig);
    _levelFolder = CurrentLevelFolder();
    // The shared config wins over the one in the level folder. If neither is found, a level is
    // still generated below but the panel is not initialised.
    _placeConfigSo = engine::Resources::Exists(c_placeConfigPath)
                         ? engine::Resources::LoadConfig<BasePlaceConfigSO>(c_placeConfigPath)
                         : LoadPlaceConfig(_levelFolder);
    _levelJSON = _placeConfigSo ? ReadLevel(*_placeConfigSo) : GenerateRandomLevel();
    _amountOfPlaces = _levelJSON.amountOfPlaces;
    if (placeSpawner && _placeConfigSo) placeSpawner->Initialize(_placeConfigSo, _amountOfPlaces);
}

EquationsLevelJSON EquationsRandomLevelLoader::ReadLevel(const BasePlaceConfigSO&) { return GenerateRandomLevel(); }

EquationsLevelJSON EquationsRandomLevelLoader::GenerateRandomLevel() {
    const EquationsRandomLevelSO settings = _randomLevelSo ? *_randomLevelSo : EquationsRandomLevelSO{};
    EquationsGenerator generator(settings, LevelTracker::Difficulty());
    _generated = generator.Succeeded();
    // _generated stays false on the fallback path. There, an empty fallback name gives the
    // built-in level, and a filled one goes to the inherited ReadLevel that takes a name.
    if (_generated) return generator.Level();
    const std::string fallback = settings.Row(LevelTracker::Difficulty()).fallbackLevel;
    engine::Log::Warning(engine::Format("{0}the generator gave up; the stored level {1} is used", kTag,
                                        fallback.empty() ? std::string("(built in)") : fallback));
    return fallback.empty() ? FallbackLevel() : ReadLevel(fallback);
}

void EquationsRandomLevelLoader::ReInitSpawner() {
    // The grid handle may have gone empty since Load, and then nothing happens. The config is
    // passed as a copy, not moved, so the grid can be built again later.
    if (EquationsPlaceInteractiveSpawner* grid = _interactivePlaceSpawner.get())
        grid->Initialize(_levelJSON, _placeConfigSo, _ePlaceConfigSO);
}

std::string StoredLevelKey(int levelNumber) { return "e" + std::to_string(levelNumber); }

void UseStoredGeneratedLevel(EquationsRandomLevelLoader& loader) {
    const std::string key = StoredLevelKey(LevelTracker::LevelToLoad());
    const std::string stored = engine::PlayerPrefs::GetString(key, "");
    bool restored = false;
    if (!stored.empty()) {
        std::string error;
        std::optional<EquationsLevelJSON> level = DecodeEquationsLevel(stored, &error);
        // The panel is already laid out for the place count from Load, so a record that decodes
        // well but has, say, 6 places against a panel of 5 is refused.
        if (level && level->amountOfPlaces == loader.AmountOfPlaces()) {
            loader.SetLevelJSON(std::move(*level));
            restored = true;
        } else {
            engine::Log::Warning(engine::Format("{0}the stored level {1} cannot be used ({2}); it is made again", kTag,
                                                key, level ? std::string("its tiles do not fit the panel") : error));
        }
    }
    if (!restored) {
        // A reference into the loader, so the shuffled order is both what the grid gets below and
        // what is stored for the next visit.
        EquationsLevelJSON& level = loader.LevelJSON();
        Kestrova::Runtime::Extensions::ListExtensions::Shuffle(level.digits,
                                                               [](int n) { return engine::Random::Range(0, n); });
        engine::PlayerPrefs::SetString(key, level.ToJson().dump());
    }
    loader.ReInitSpawner();
    for (int n = 0; n < LevelTracker::Difficulty(); ++n) {
        const std::string old = StoredLevelKey(n);
        if (engine::PlayerPrefs::HasKey(old)) engine::PlayerPrefs::DeleteKey(old);
    }
}

}  // namespace GameScripts::Equations
