#pragma once
// The memory kind's scene, card template and levels config, and its loader and data getter
// registered for the shell as "MemoryLoader" and "MemoryDataGetter".

#include <memory>

#include "pollund/memory/memory_board.h"

namespace app {

inline constexpr const char* kPollundMemorySceneName = "PollundMemoryScene";
inline constexpr const char* kPollundMemoryCardTemplate = "PollundMemoryCard";
inline constexpr const char* kPollundMemoryLevelsPath = "Memory/Levels/memoryLevels";
// The durations, read once; defaults when missing.
inline constexpr const char* kPollundMemoryConfigPath = "Memory/MemoryLevelsConfig";
// Sound cue channels: a touch on a card, and a wrong group turning back.
inline constexpr const char* kPollundMemoryTapSoundKey = "Events/MemoryTapSoundEvent";
inline constexpr const char* kPollundMemoryWrongSoundKey = "Events/MemoryWrongSoundEvent";

// One shared config: the scene above, the shipped levels file and the two durations.
std::shared_ptr<Kestrova::MemoryLevelsConfig> PollundMemoryLevelsConfig();

void RegisterPollundMemoryScene();

}  // namespace app
