/*
 * Decides a win purely by comparing the numbers passed in.
 */
#include "quendle/games/sticks/sticks_rules.h"

namespace GameScripts::SticksFigures {

bool IsSticksFigureWon(const SticksWinState& s) {
    if (s.squares != s.targetCount || s.currentTurns != s.turns) return false;
    if (s.markedField != s.filledField) return false;
    // With 12 starting sticks and 2 panel places, 10 must be marked; otherwise 12 plus 3 kept
    // needs 15.
    if (s.variant == Kestrova::SticksGameType::Remove) return s.markedField == s.interactiveItems - s.amountOfPlaces;
    return s.markedField == s.keptPanelSticks + s.interactiveItems;
}

}  // namespace GameScripts::SticksFigures
