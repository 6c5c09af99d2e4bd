#pragma once
// The ropes scene, tile template and levels config, and its loader and data getter registered
// for the shell as "RopesLoader" and "RopesDataGetter".

#include <memory>

#include "pollund/ropes/ropes_board.h"

namespace app {

inline constexpr const char* kPollundRopesSceneName = "PollundRopesScene";
inline constexpr const char* kPollundRopesTileTemplate = "PollundRopesTile";
inline constexpr const char* kPollundRopesLevelsPath = "Ropes/Levels/ropes_levels";
// Sound cue channels: a stroke begun on a dot, and a touch on a dot ended.
inline constexpr const char* kPollundRopesTapSoundKey = "Events/RopesTapSoundEvent";
inline constexpr const char* kPollundRopesDropSoundKey = "Events/RopesDropSoundEvent";

// One shared config: the scene above, the shipped levels file and the line and dot looks.
std::shared_ptr<Kestrova::RopesLevelsConfig> PollundRopesLevelsConfig();

void RegisterPollundRopesScene();

}  // namespace app
