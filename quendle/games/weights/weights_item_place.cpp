/*
 * Holds one piece and keeps its state in step with the piece's own. TryPlaceItem fills the place
 * and subscribes to the piece's pick-up, which leads to RemoveItem. In between,
 * TransitionForWeights switches riding on after a delay, and Update then has the piece follow.
 * _isEmpty, _itemInPlace and _pickedToken describe the same occupant and must change together.
 */
#include "quendle/games/weights/weights_item_place.h"

#include "quendle/framework/abstract_item.h"

namespace GameScripts::Weights {

namespace {

IPlatformItem* RiderOf(IItem* item) { return dynamic_cast<IPlatformItem*>(item); }

}  // namespace

void WeightsItemPlace::Awake() {
    _sr = GetComponent<engine::SpriteRenderer>();
    // Only the colour is cleared; the picture stays, so Width and Height can still measure its
    // bounds.
    if (engine::SpriteRenderer* sr = _sr.get()) sr->SetColor({0, 0, 0, 0});
}

float WeightsItemPlace::Width() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().x : 0.0f;
}

float WeightsItemPlace::Height() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr && sr->HasContent() ? sr->bounds().size().y : 0.0f;
}

void WeightsItemPlace::Update() {
    if (_isEmpty) return;
    IItem* item = _itemInPlace.get();
    IPlatformItem* rider = RiderOf(item);
    if (rider && rider->OnPlatform()) item->SetPosition();
}

void WeightsItemPlace::TryPlaceItem(IItem* item) {
    if (item == nullptr || _isPanelPlace || !_isEmpty) return;
    item->SetCurrentPlace(this);
    // Marked full before SetPosition, because WeightsItem::SetPosition calls TryPlaceItem again
    // and must be turned away here.
    _isEmpty = false;
    _itemInPlace = item;
    engine::Ref<WeightsItemPlace> self(this);
    _pickedToken = item->SubscribeOnPicked([self] {
        if (self) self->RemoveItem();
    });
    StartRoutine(TransitionForWeights());
    item->SetPosition();
    OnItemPlaced.Invoke(item);
}

engine::Routine WeightsItemPlace::TransitionForWeights() {
    co_await engine::WaitForSeconds(c_platformDelay);
    // The piece may have been picked up during the wait.
    if (_isEmpty) co_return;
    if (IPlatformItem* rider = RiderOf(_itemInPlace.get())) rider->SetOnPlatform(_isPlatform);
}

void WeightsItemPlace::Unsubscribe() {
    if (IItem* item = _itemInPlace.get()) item->UnsubscribeOnPicked(_pickedToken);
    _pickedToken = 0;
}

void WeightsItemPlace::RemoveItem() {
    if (_isEmpty) return;
    IItem* item = _itemInPlace.get();
    // Riding ends here, so the piece's next SetPosition is a full snap again and not a glide.
    if (IPlatformItem* rider = RiderOf(item)) rider->SetOnPlatform(false);
    _isEmpty = true;
    Unsubscribe();
    // A piece destroyed while it lay here has nothing left to report.
    if (item) OnItemRemoved.Invoke(item);
    _itemInPlace = nullptr;
}

void WeightsItemPlace::OnDrop(engine::PointerEventData& eventData) {
    if (_isPanelPlace || !_isEnableDropHandler || !_isActive) return;
    if (IItem* item = Abstractions::AbstractItem::HeldBy(eventData)) TryPlaceItem(item);
}

// A piece can outlive its place, so its handler is taken off.
void WeightsItemPlace::OnDestroy() { Unsubscribe(); }

}  // namespace GameScripts::Weights
