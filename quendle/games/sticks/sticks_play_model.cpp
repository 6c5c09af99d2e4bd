/*
 * Plays a level as plain data: the constructor lays out the field places row by row, then the
 * panel places, and gives each starting stick a home. A stick and its place point at each other,
 * so both links have to change together; Register sets the new pair, and the caller first empties
 * the place being left. Moves between different places are reported to the turn counter. The
 * lattice is only a copy of the field's occupancy, refreshed from the places before squares are
 * counted.
 */
#include "quendle/games/sticks/sticks_play_model.h"

#include <algorithm>

namespace GameScripts::SticksFigures {

std::string ToText(const StickSpot& spot) {
    if (spot.IsPanel()) return "panel " + std::to_string(spot.col);
    return "(" + std::to_string(spot.row) + ", " + std::to_string(spot.col) + ")";
}

SticksPlayModel::SticksPlayModel(const SticksFiguresLevelJSON& level, std::function<void(int)> remainingTurnsChanged)
    : _level(level), _cols(level.Cols()), _lattice(level.matrixInSquares) {
    const int rows = level.Rows();
    // Both vectors get their final size before any pointer into them is taken; a later resize
    // could leave the sticks' place pointers dangling.
    _field.resize(static_cast<size_t>(rows * _cols));
    _panel.resize(static_cast<size_t>(std::max(0, level.amountOfPlaces)));
    std::vector<Stick*> items;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            Place& place = _field[static_cast<size_t>(r * _cols + c)];
            place.spot = {r, c};
            place.active = _lattice.Code(r, c) != kHiddenCell;
            if (_lattice.Code(r, c) == kStickCell) {
                _sticks.push_back(std::make_unique<Stick>());
                Stick* stick = _sticks.back().get();
                stick->defaultPlace = stick->previousPlace = &place;
                Register(stick, &place);
                items.push_back(stick);
            }
        }
    }
    _interactiveItems = static_cast<int>(items.size());
    // Empty panel places come first: with 5 places and 3 filled, indexes 0 and 1 stay empty and
    // sticks lie in 2, 3 and 4.
    const int destroyed = level.amountOfPlaces - level.amountOfFilledPlaces;
    for (int i = 0; i < static_cast<int>(_panel.size()); ++i) {
        Place& place = _panel[static_cast<size_t>(i)];
        place.spot = StickSpot::Panel(i);
        if (i < destroyed) continue;
        _sticks.push_back(std::make_unique<Stick>());
        Stick* stick = _sticks.back().get();
        stick->defaultPlace = stick->previousPlace = &place;
        stick->disabled = !level.HasPanel();
        Register(stick, &place);
        items.push_back(stick);
        ++_keptPanelSticks;
    }
    _turns = std::make_unique<BasicSticksTurns<Stick>>(items, level.turns, std::move(remainingTurnsChanged));
}

SticksPlayModel::Place* SticksPlayModel::At(const StickSpot& spot) {
    // Casting const away is sound here because this overload runs only on a non-const model.
    return const_cast<Place*>(static_cast<const SticksPlayModel*>(this)->At(spot));
}

const SticksPlayModel::Place* SticksPlayModel::At(const StickSpot& spot) const {
    if (spot.IsPanel()) {
        return spot.col >= 0 && spot.col < static_cast<int>(_panel.size()) ? &_panel[static_cast<size_t>(spot.col)] : nullptr;
    }
    // A negative row was already taken as the panel, so only the row's upper bound is left to
    // check.
    if (spot.row >= _level.Rows() || spot.col < 0 || spot.col >= _cols) return nullptr;
    return &_field[static_cast<size_t>(spot.row * _cols + spot.col)];
}

void SticksPlayModel::Register(Stick* stick, Place* place) {
    stick->currentPlace = place;
    place->item = stick;
}

bool SticksPlayModel::Move(const StickMove& move) {
    Place* from = At(move.from);
    Place* to = At(move.to);
    if (from == nullptr || from->item == nullptr || from->item->disabled) return false;
    Stick* stick = from->item;
    // The place is emptied before the target is tested, so a stick dropped on its own place finds
    // it free; that drop returns true but makes no turn.
    from->item = nullptr;
    stick->previousPlace = from;
    if (to == nullptr || !to->active || to->item != nullptr) {
        Register(stick, from);
        return false;
    }
    Register(stick, to);
    if (stick->previousPlace != to) _turns->MakeTurn(to, stick);
    return true;
}

void SticksPlayModel::EnableAllThenFreeze() {
    // Enabling has to come before Freeze, since doing it afterwards would undo whatever the freeze
    // disabled.
    for (auto& stick : _sticks) stick->Enable();
    _turns->Freeze();
}

void SticksPlayModel::Restart() {
    for (auto& stick : _sticks) {
        if (stick->IsInDefaultPlace()) continue;
        stick->currentPlace->item = nullptr;
        stick->previousPlace = stick->currentPlace;
        Register(stick.get(), stick->defaultPlace);
        _turns->MakeTurn(stick->defaultPlace, stick.get());
    }
    _turns->ResetCurrentTurns();
}

int SticksPlayModel::SticksAwayFromHome() const {
    return static_cast<int>(std::count_if(_sticks.begin(), _sticks.end(), [](const auto& s) { return !s->IsInDefaultPlace(); }));
}

void SticksPlayModel::SyncLattice() {
    for (const Place& place : _field) _lattice.SetFilled(place.spot.row, place.spot.col, place.item != nullptr);
    // Marks left by an earlier count must go, or MarkedCount could include sticks whose square has
    // since been broken.
    _lattice.ClearMarks();
}

int SticksPlayModel::SquaresOnField() {
    SyncLattice();
    return CountSquares(_lattice).total;
}

bool SticksPlayModel::IsWon() {
    SticksWinState state;
    state.variant = _level.Variant();
    // Counting refreshes the lattice and its marks, so it has to run before MarkedCount and
    // FilledCount are read below.
    state.squares = SquaresOnField();
    state.targetCount = _level.targetCount;
    state.currentTurns = _turns->CurrentTurns();
    state.turns = _turns->Turns();
    state.markedField = _lattice.MarkedCount();
    state.filledField = _lattice.FilledCount();
    state.interactiveItems = _interactiveItems;
    state.amountOfPlaces = _level.amountOfPlaces;
    state.keptPanelSticks = _keptPanelSticks;
    return IsSticksFigureWon(state);
}

bool SticksPlayModel::HasStick(const StickSpot& spot) const {
    const Place* place = At(spot);
    return place != nullptr && place->item != nullptr;
}

bool SticksPlayModel::IsFrozen(const StickSpot& spot) const {
    const Place* place = At(spot);
    return place != nullptr && place->item != nullptr && place->item->disabled;
}

}  // namespace GameScripts::SticksFigures
