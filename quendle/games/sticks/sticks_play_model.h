#pragma once
// A matchstick-figures level played without a scene: the field's places and the panel's, the
// sticks with their homes, the move budget and the win rule. The solver proves its answers on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quendle/games/sticks/square_counting.h"
#include "quendle/games/sticks/sticks_level.h"
#include "quendle/games/sticks/sticks_rules.h"
#include "quendle/games/sticks/sticks_turns.h"

namespace GameScripts::SticksFigures {

// A place of the level: a field cell (row, col), or panel place `col` when row is -1.
struct StickSpot {
    int row = 0;
    int col = 0;
    static StickSpot Panel(int index) { return {-1, index}; }
    bool IsPanel() const { return row < 0; }
    bool operator==(const StickSpot&) const = default;
};

struct StickMove {
    StickSpot from;
    StickSpot to;
};

std::string ToText(const StickSpot& spot);

class SticksPlayModel {
public:
    struct Stick;
    struct Place {
        StickSpot spot;
        bool active = true;
        Stick* item = nullptr;
    };
    struct Stick {
        Place* defaultPlace = nullptr;
        Place* currentPlace = nullptr;
        Place* previousPlace = nullptr;
        bool disabled = false;

        Place* DefaultPlace() const { return defaultPlace; }
        void SetDefaultPlace(Place* place) { defaultPlace = place; }
        Place* CurrentPlace() const { return currentPlace; }
        Place* PreviousPlace() const { return previousPlace; }
        bool IsInDefaultPlace() const { return currentPlace == defaultPlace; }
        bool IsHeld() const { return false; }
        void Enable() { disabled = false; }
        void Disable() { disabled = true; }
    };

    explicit SticksPlayModel(const SticksFiguresLevelJSON& level, std::function<void(int)> remainingTurnsChanged = nullptr);
    // As a pick does: every stick movable again, then the budget's freeze.
    void EnableAllThenFreeze();

    // One drag: picks the stick at `from` and drops it on `to`. False when nothing moved (no
    // stick there, a frozen stick, or `to` hidden or occupied); the stick then stays put.
    bool Move(const StickMove& move);
    // Every stick back home, the count to zero.
    void Restart();

    bool IsWon();
    int CurrentTurns() const { return _turns->CurrentTurns(); }
    int RemainingTurns() const { return _turns->Turns() - _turns->CurrentTurns(); }
    int SticksAwayFromHome() const;
    int SquaresOnField();
    bool HasStick(const StickSpot& spot) const;
    bool IsFrozen(const StickSpot& spot) const;
    const BasicSticksTurns<Stick>& Budget() const { return *_turns; }
    const SticksLattice& Lattice() const { return _lattice; }

private:
    Place* At(const StickSpot& spot);
    const Place* At(const StickSpot& spot) const;
    void Register(Stick* stick, Place* place);
    void SyncLattice();

    SticksFiguresLevelJSON _level;
    int _cols = 0;
    std::vector<Place> _field, _panel;
    std::vector<std::unique_ptr<Stick>> _sticks;
    std::unique_ptr<BasicSticksTurns<Stick>> _turns;
    SticksLattice _lattice;
    int _interactiveItems = 0;
    int _keptPanelSticks = 0;
};

}  // namespace GameScripts::SticksFigures
