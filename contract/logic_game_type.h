#pragma once
// The puzzle kinds of the catalogue and the small enums the shell and the games share.

namespace Kestrova {

enum class LogicGameType {
    Puzzle = 0,
    Memory = 1,
    Pipes = 2,
    Lasers = 3,
    Ropes = 4,
    Differences = 5,
    Equations = 6,
    Figures = 7,
    Maze = 8,
    Paths = 9,
    PathsSingle = 10,
    Sort = 11,
    SticksFigures = 12,
    Unblock = 13,
    Untangle = 14,
    Weights = 15,
};

// The shell's toolbar buttons.
enum class UIButtonType { Back = 0, Hint = 1, Pause = 2, RestartLevel = 3, Question = 4, SkipLevel = 5 };

// Variant of a matchstick level; the values are not consecutive.
enum class SticksGameType { Move = 1, Add = 11, Remove = 111 };

// Member names, as log lines and file keys print them (engine::Format finds these); an unknown
// value gives "Unknown".
const char* ToText(LogicGameType type);
const char* ToText(UIButtonType type);
const char* ToText(SticksGameType type);

// True when `value` names a variant (1, 11 or 111); `out` is Move otherwise.
bool TryGetSticksGameType(int value, SticksGameType& out);

}  // namespace Kestrova
