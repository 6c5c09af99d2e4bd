#pragma once
// The win rule of a matchstick-figures level, shared by the game and the solver.

#include "contract/logic_game_type.h"

namespace GameScripts::SticksFigures {

struct SticksWinState {
    Kestrova::SticksGameType variant = Kestrova::SticksGameType::Move;
    int squares = 0;           // complete squares of side 1 to 4 on the field
    int targetCount = 0;
    int currentTurns = 0;
    int turns = 0;
    int markedField = 0;       // field places holding a stick that lies on a counted square
    int filledField = 0;       // field places holding a stick
    int interactiveItems = 0;  // sticks on the field at start
    int amountOfPlaces = 0;    // panel places
    int keptPanelSticks = 0;   // panel sticks kept at start
};

// The figure holds exactly the wanted squares after exactly the budget of moves, with no loose
// stick on the field. Remove: the panel's worth of sticks is off the field; otherwise every stick
// of the level is on it.
bool IsSticksFigureWon(const SticksWinState& state);

}  // namespace GameScripts::SticksFigures
