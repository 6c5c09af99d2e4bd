#pragma once
// The ball-sort rules on plain numbers, the ball colours, and a breadth-first solver.
//
// Tubes list their colour ids bottom first. A selection is the top run of equal balls of a tube;
// it may go onto an empty tube or onto one whose top ball has its colour, and as many of its
// balls move as the target has room for (a full target takes none). The level is won when no
// tube mixes colours and no colour lies in two tubes.

#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace GameScripts::Sort {

// Ids 1 to kBallColorCount have colours of their own; any other id draws black.
inline constexpr int kBallColorCount = 12;
engine::Color BallColor(int representation);
// Resource path of the mark drawn on a ball of this id, so that colours are told apart without
// their hue; empty for an id without a colour.
const char* BallMarkPicture(int representation);

using Tubes = std::vector<std::vector<int>>;

struct SortMove {
    int from = 0;
    int to = 0;
    bool operator==(const SortMove&) const = default;
};

// Balls in the equal run at the top of the tube; 0 for an empty tube.
int TopRun(const std::vector<int>& tube);
// How many balls the move would carry: 0 when it is refused.
int MovableBalls(const Tubes& tubes, int capacity, SortMove move);
// Applies the move; false (nothing changes) when it carries no ball.
bool ApplyMove(Tubes& tubes, int capacity, SortMove move);
bool IsSolved(const Tubes& tubes);

// The fewest moves that solve the level, or nothing when none does. A board of no ball counts as
// solved in no move. States are compared with tubes in any order. Gives up (nothing) on more
// than 255 colours or a capacity above 8.
std::optional<std::vector<SortMove>> SolveSort(const Tubes& tubes, int capacity);

// The move a hint shows: the first of the fewest moves that solve the level, else the first move
// the rules accept (tubes in order); nothing on a solved board or one where no move is accepted.
std::optional<SortMove> HintMove(const Tubes& tubes, int capacity);

}  // namespace GameScripts::Sort
