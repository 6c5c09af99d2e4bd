/*
 * Lets a grid cell hold one piece and follow it through the piece's pick event. Placing links the
 * two and subscribes; the pick then calls RemoveItem, which ends the subscription, frees the cell
 * and reports the removal. The container only gathers such cells for others to read.
 */
#include "quendle/games/equations/equations_place.h"

namespace GameScripts::Equations {

void EquationsItemPlace::Awake() { _sr = GetComponent<engine::SpriteRenderer>(); }

float EquationsItemPlace::Width() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().x : 0.0f;
}

float EquationsItemPlace::Height() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().y : 0.0f;
}

void EquationsItemPlace::TryPlaceItem(IItem* item) {
    engine::Log::Info("TryPlaceItem");
    if (item == nullptr || _isPanelPlace || !_isEmpty) return;
    item->SetCurrentPlace(this);
    _isEmpty = false;
    _itemInPlace = item;
    // The callback holds a weak handle, so a pick that comes after the place is gone does nothing.
    engine::Ref<EquationsItemPlace> self(this);
    _pickedToken = item->SubscribeOnPicked([self] {
        if (self) self->RemoveItem();
    });
    OnItemPlaced.Invoke(item);
}

void EquationsItemPlace::Unsubscribe() {
    // A destroyed piece reads as null here; the token is cleared either way.
    if (IItem* item = _itemInPlace.get()) item->UnsubscribeOnPicked(_pickedToken);
    _pickedToken = 0;
}

void EquationsItemPlace::RemoveItem() {
    if (_isEmpty) return;
    IItem* item = _itemInPlace.get();
    Unsubscribe();
    // Set before the event so that handlers already find the place empty, while _itemInPlace is
    // cleared only after they have run.
    _isEmpty = true;
    // a piece destroyed while it lay here has nothing left to report
    if (item) OnItemRemoved.Invoke(item);
    _itemInPlace = nullptr;
}

void EquationsItemPlace::TryDrop(IItem* item) {
    if (!_isPanelPlace && _isActive) TryPlaceItem(item);
}

void EquationsItemPlace::OnDestroy() { Unsubscribe(); }

void EquationsPlaceContainer::Start() {
    AbstractPlaceContainer::Start();
    _itemPlaceGOs.clear();
    for (EquationsItemPlace* place : gameObject()->GetComponentsInChildren<EquationsItemPlace>(true))
        _itemPlaceGOs.emplace_back(place);
}

void EquationsPlaceContainer::OnDrop(engine::PointerEventData&) {}

}  // namespace GameScripts::Equations
