#pragma once
// Where an equations level comes from: its level file, or the generator with the generated level
// kept in the preference store under "e" + level number until a later level starts.
//
//   EquationsLevelLoader file;
//   file.Load(panel, grid, gridConfig);             // the panel, the level and the grid
//
//   EquationsRandomLevelLoader random;
//   random.Load(panel, settings, grid, gridConfig); // generates; the panel for its tiles
//   UseStoredGeneratedLevel(random);                // keeps or restores "e<n>", builds the grid

#include <memory>
#include <string>

#include "quendle/framework/level_loading.h"
#include "quendle/games/equations/equations_generator.h"
#include "quendle/games/equations/equations_grid.h"
#include "quendle/games/equations/equations_level.h"

namespace GameScripts::Equations {

// A level that cannot be read: one short row, so the game still plays.
EquationsLevelJSON DefaultEquationsLevel();

class EquationsLevelLoader : public AbstractLevelLoader<EquationsLevelJSON> {
public:
    // The standard load of the level folder, then the grid.
    void Load(IPLaceSpawner* placeSpawner, EquationsPlaceInteractiveSpawner* grid,
              std::shared_ptr<const EquationsPlaceConfigSO> gridConfig);
    EquationsLevelJSON FallbackLevel() override { return DefaultEquationsLevel(); }
    int TopLeftNumber() const { return _levelJSON.topLeftNumber; }
};

class EquationsRandomLevelLoader : public AbstractLevelLoader<EquationsLevelJSON> {
public:
    static constexpr const char* c_placeConfigPath = "Default/EquationsBasePlaceConfigSO";

    // Generates the level of LevelTracker::Difficulty() and lays the panel out for its tiles;
    // the grid is built later by ReInitSpawner.
    void Load(IPLaceSpawner* placeSpawner, std::shared_ptr<const EquationsRandomLevelSO> settings,
              EquationsPlaceInteractiveSpawner* grid, std::shared_ptr<const EquationsPlaceConfigSO> gridConfig);
    using AbstractLevelLoader<EquationsLevelJSON>::ReadLevel;
    EquationsLevelJSON ReadLevel(const BasePlaceConfigSO& placeConfig) override;
    // A generated level; when the generator gives up, the difficulty's stored fallback level.
    EquationsLevelJSON GenerateRandomLevel();
    EquationsLevelJSON FallbackLevel() override { return DefaultEquationsLevel(); }
    // Builds the grid from the current record.
    void ReInitSpawner();

    int TopLeftNumber() const { return _levelJSON.topLeftNumber; }
    bool generatedLevel() const { return _generated; }

private:
    std::shared_ptr<const EquationsRandomLevelSO> _randomLevelSo;
    engine::Ref<EquationsPlaceInteractiveSpawner> _interactivePlaceSpawner;
    std::shared_ptr<const EquationsPlaceConfigSO> _ePlaceConfigSO;
    bool _generated = false;
};

// "e" + the level number.
std::string StoredLevelKey(int levelNumber);

// The generated level as stored: the first visit shuffles the tiles and stores the record; a later
// visit to the same level takes the stored record back (one that no longer reads, or does not fit
// the panel, is logged and made again). Then the grid is built and the stored levels of earlier
// levels are deleted.
void UseStoredGeneratedLevel(EquationsRandomLevelLoader& loader);

}  // namespace GameScripts::Equations
