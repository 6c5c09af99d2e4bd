#pragma once
// A solver of our own for equations levels: fills the digit places from the level's tiles, the
// places of the equation with the fewest open places first, checking each equation through the
// kind's rules as soon as its last place is filled.

#include <optional>
#include <vector>

#include "quendle/games/equations/equations_level.h"

namespace GameScripts::Equations {

// One value per digit place (reading order) that makes every equation right, or none.
std::optional<std::vector<int>> SolveEquationsLevel(const EquationsLevelJSON& level);

}  // namespace GameScripts::Equations
