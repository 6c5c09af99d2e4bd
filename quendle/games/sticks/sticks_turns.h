#pragma once
// The move budget of a matchstick-figures level. Its unit is a stick away from home: every stick
// has a home (its default place); homes are exchanged between sticks, never made or lost, so the
// count of moves equals the number of sticks not lying on a home. A stick that fills any vacated
// home counts as having come home.
//
// Item is the stick type. It provides DefaultPlace(), SetDefaultPlace(place), CurrentPlace(),
// PreviousPlace(), IsInDefaultPlace(), IsHeld() (being dragged), Enable() and Disable(); places
// are compared by identity.

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace GameScripts::SticksFigures {

template <class Item>
class BasicSticksTurns {
public:
    using Place = std::remove_cvref_t<decltype(std::declval<Item&>().DefaultPlace())>;
    using Callback = std::function<void(int)>;

    // `items`: every stick of the level, the field's start sticks first, then the kept panel
    // sticks. Reports the full budget through the callback.
    BasicSticksTurns(std::vector<Item*> items, int turns, Callback remainingTurnsChanged)
        : _turns(turns), _items(std::move(items)), _remainingTurnsChangedCallback(std::move(remainingTurnsChanged)) {
        if (_remainingTurnsChangedCallback) _remainingTurnsChangedCallback(_turns);
    }

    int Turns() const { return _turns; }
    int CurrentTurns() const { return _currentTurns; }
    bool IsSpent() const { return _currentTurns >= _turns; }
    const std::vector<Item*>& Items() const { return _items; }

    std::function<void()> OnOutOfTurns;

    // A stick has just been registered in `itemPlace`, arriving from its previous place.
    void MakeTurn(Place itemPlace, Item* item) {
        Item* owner = nullptr;
        for (Item* other : _items) {
            if (other->DefaultPlace() == itemPlace) {
                owner = other;
                break;
            }
        }
        if (owner != nullptr) {
            Place home = owner->DefaultPlace();
            owner->SetDefaultPlace(item->DefaultPlace());
            item->SetDefaultPlace(home);
        }
        if (item->IsInDefaultPlace()) {
            Change(_currentTurns - 1);
            if (owner != nullptr && IsHome(item->PreviousPlace())) Change(_currentTurns + 1);
            if (_currentTurns < _turns) {
                for (Item* other : _items) other->Enable();
            }
            return;
        }
        if (item->DefaultPlace() == item->PreviousPlace()) Change(_currentTurns + 1);
        if (IsSpent()) {
            if (OnOutOfTurns) OnOutOfTurns();
            Freeze();
        }
    }

    // While the budget is spent, the sticks lying at home stay still; sticks away from home stay
    // movable, and so does a stick in the player's hand. Run again after anything enabled every
    // stick.
    void Freeze() {
        if (!IsSpent()) return;
        for (Item* other : _items) {
            if (other->IsInDefaultPlace() && !other->IsHeld()) other->Disable();
        }
    }

    void ChangeCurrentTurns(int value) { Change(value); }
    // Sets the count without a report (after a restart has sent every stick home).
    void ResetCurrentTurns() { _currentTurns = 0; }

private:
    bool IsHome(Place place) const {
        for (Item* other : _items) {
            if (other->DefaultPlace() == place) return true;
        }
        return false;
    }
    void Change(int value) {
        _currentTurns = value;
        if (_remainingTurnsChangedCallback) _remainingTurnsChangedCallback(_turns - _currentTurns);
    }

    int _turns = 0;
    int _currentTurns = 0;
    std::vector<Item*> _items;
    Callback _remainingTurnsChangedCallback;
};

}  // namespace GameScripts::SticksFigures
