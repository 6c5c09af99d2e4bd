#pragma once
// The picture puzzle's scene, tile template and levels config, and its loader and data getter
// registered for the shell as "PuzzleLoader" and "PuzzleDataGetter".

#include <memory>

#include "pollund/puzzle/puzzle_board.h"

namespace app {

inline constexpr const char* kPollundPuzzleSceneName = "PollundPuzzleScene";
inline constexpr const char* kPollundPuzzleTileTemplate = "PollundPuzzleTile";
inline constexpr const char* kPollundPuzzleLevelsPath = "Puzzles/Levels/puzzle_levels";
// Sound cue channels: a touch on a tile, and a swap.
inline constexpr const char* kPollundPuzzleTapSoundKey = "Events/PuzzleTapSoundEvent";
inline constexpr const char* kPollundPuzzleSwapSoundKey = "Events/PuzzleSwapSoundEvent";

// One shared config: the scene above and the shipped levels file.
std::shared_ptr<Kestrova::PuzzleLevelsConfig> PollundPuzzleLevelsConfig();

void RegisterPollundPuzzleScene();

}  // namespace app
