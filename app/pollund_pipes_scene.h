#pragma once
// The pipes kind's scene, tile and spatter templates and levels config, and its loader and data
// getter registered for the shell as "PipesLoader" and "PipesDataGetter".

#include <memory>

#include "pollund/pipes/pipes_tiles.h"

namespace app {

inline constexpr const char* kPollundPipesSceneName = "PollundPipesScene";
inline constexpr const char* kPollundPipesTileTemplate = "PollundPipesTile";
inline constexpr const char* kPollundPipesSpatterTemplate = "PollundPipesSpatter";
inline constexpr const char* kPollundPipesLevelsPath = "Pipes/pipesLevels";
inline constexpr const char* kPollundPipesTilesConfigPath = "Pipes/TilesConfig";
// Sound cue channel: a touch on a tile.
inline constexpr const char* kPollundPipesTapSoundKey = "Events/PipesTapSoundEvent";
// The tutorial points at this tile of the first level: its only turnable tile, a corner.
inline constexpr int kPollundPipesTutorialTileIndex = 3;

// One shared config: the scene above, the shipped levels and the types the shuffle leaves alone.
std::shared_ptr<Kestrova::Pipes::PipesLevelsConfig> PollundPipesLevelsConfig();
// The shipped tile configs, read once; null (logged) when the asset is missing.
std::shared_ptr<const Kestrova::Pipes::TilesConfig> PollundPipesTilesConfig();

void RegisterPollundPipesScene();

}  // namespace app
