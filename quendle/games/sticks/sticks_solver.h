#pragma once
// A solver of matchstick-figures levels: it searches which sticks leave the field and which
// places they fill, within the level's budget, for a figure the level's win rule accepts.

#include <optional>
#include <vector>

#include "quendle/games/sticks/sticks_level.h"
#include "quendle/games/sticks/sticks_play_model.h"

namespace GameScripts::SticksFigures {

struct SticksSolverStats {
    long long figuresTried = 0;
};

// Lattices of more cells than this are not searched.
inline constexpr int kSolverMaxCells = 256;

// The moves of one winning play, in play order, or nullopt when none exists within the budget.
// Every answer has been replayed on a SticksPlayModel and won there.
std::optional<std::vector<StickMove>> SolveSticksLevel(const SticksFiguresLevelJSON& level,
                                                       SticksSolverStats* stats = nullptr);

}  // namespace GameScripts::SticksFigures
