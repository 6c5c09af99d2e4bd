/*
 * Implements the balls, the slots and the tubes of the sort game, with the timed lifting, jumping
 * and lowering of balls. A tube keeps its slots as a stack, bottom first, and takes one from a
 * shared pool per ball, giving it back when the ball leaves. Placing runs from the tube through
 * the slot to the ball, which then snaps to the slot's position. IsRaised on a ball links
 * RaiseBalls with TryLowerBall, and a slot awaiting a jumping ball is held in _pendingSlot until
 * the landing puts it on the stack.
 */
#include "quendle/games/sort/sort_pieces.h"

#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/item_scaler.h"

namespace GameScripts::Sort {

namespace {

// Called before a new move starts, so that an older tween does not pull the ball elsewhere at the
// same time.
void StopTweens(SortItem* ball) { engine::Tween::Kill(ball->transform()); }

std::string PositionText(engine::Vector3 v) { return engine::Format("({0}, {1}, {2})", v.x, v.y, v.z); }

}  // namespace

// ---- SortItem ----

float SortItem::Height() const {
    engine::SpriteRenderer* sr = Sr();
    return sr ? sr->bounds().size().y : 0.0f;
}

// Snaps the ball to its current place and scales it to fit; without a place nothing changes. It
// leaves the raycast on, which PlaceItem then turns off again.
void SortItem::SetPosition() {
    engine::Log::Info("setting pos");
    IItemPlace* place = CurrentPlace();
    if (!place) return;
    transform()->SetLocalScale(ItemScaler::GetTargetScale(gameObject(), place->Width(), place->Height()));
    transform()->SetPosition(place->GetPosition());
    SetRaycast(true);
}

void SortItem::OnBeginDrag(engine::PointerEventData*) {
    if (IsDisabled()) {
        engine::Log::Info("Disabled");
        return;
    }
    ShiftSortingOrder(1);
    // RemoveItem pops the tube's top slot whichever ball asks, so this relies on the dragged ball
    // being the top one.
    if (SortPlaceContainer* tube = CurrentContainer.get()) tube->RemoveItem();
    SetRaycast(false);
    PickEvent();
}

void SortItem::OnEndDrag(engine::PointerEventData*) {
    if (IsDisabled()) return;
    engine::Log::Info("OnEndDrag");
    ShiftSortingOrder(-1);
    DropEvent();
    // CurrentContainer is the tube that OnDrop recorded, or still the one the ball came from, in
    // which case it goes back there.
    if (SortPlaceContainer* tube = CurrentContainer.get()) tube->TryPlaceItemInFirstEmptyPlace(this);
}

// ---- SortItemPlace ----

float SortItemPlace::Width() const {
    // Only the direct parent's scale is counted: a slot scaled 1.3 under a tube scaled 1 is 1.3
    // wide.
    const engine::Transform* parent = transform()->parent();
    return (parent ? parent->localScale().x : 1.0f) * transform()->localScale().x;
}

float SortItemPlace::Height() const {
    const engine::Transform* parent = transform()->parent();
    return (parent ? parent->localScale().y : 1.0f) * transform()->localScale().y;
}

void SortItemPlace::TryPlaceItem(IItem* item) {
    if (!item) return;
    // The place must be known to the item before SetPosition, which reads it back through
    // CurrentPlace().
    item->SetCurrentPlace(this);
    _isEmpty = false;
    _itemInPlace = item;
    item->SetPosition();
}

void SortItemPlace::RemoveItem() {
    _itemInPlace = nullptr;
    _isEmpty = true;
}

// Null both for an empty slot and for an item that is not a SortItem.
SortItem* SortItemPlace::Ball() const { return dynamic_cast<SortItem*>(_itemInPlace.get()); }

// ---- SortPlaceContainer ----

float SortPlaceContainer::SlotHeight() const { return transform()->localScale().y * Width; }

void SortPlaceContainer::ComputeArrivalHeight() {
    const float h = SlotHeight();
    // MaxPlaces / 2 is an integer division. With h = 1, four places give 2 + 0.5 = 2.5 above the
    // tube's position, half a slot over its upper edge; five places give 2.5 too, exactly the
    // edge.
    _raisedBallYPosGlobal = transform()->position().y + h * static_cast<float>(MaxPlaces / 2) + h * 0.5f;
}

void SortPlaceContainer::Start() {
    // The framework's collection of child places is not used: the tube keeps its own stack.
    ComputeArrivalHeight();
}

engine::Vector3 SortPlaceContainer::TopBallPos() const {
    // Falls back to the tube's own position when there is no top slot.
    if (_sortItemPlaces.empty() || !_sortItemPlaces.back()) return transform()->position();
    return _sortItemPlaces.back()->GetPosition();
}

std::vector<SortItemPlace*> SortPlaceContainer::ItemPlaces() const {
    std::vector<SortItemPlace*> places;
    for (const auto& ref : _sortItemPlaces)
        if (SortItemPlace* place = ref.get()) places.push_back(place);
    return places;
}

std::vector<SortItem*> SortPlaceContainer::Balls() const {
    std::vector<SortItem*> balls;
    for (SortItemPlace* place : ItemPlaces())
        if (SortItem* ball = place->Ball()) balls.push_back(ball);
    return balls;
}

// Prepares a pooled slot at the next free height but does not put it on the stack; that is left to
// the caller. The height follows from the current stack size, so call it before pushing.
SortItemPlace* SortPlaceContainer::SpawnNewPlace() {
    ObjectPooler* pool = Pool.get();
    SortItemPlace* slot = pool ? pool->SpawnFromPool<SortItemPlace>() : nullptr;
    if (!slot) {
        engine::Log::Error("SortPlaceContainer : no slot template to take a ball");
        return nullptr;
    }
    engine::Transform* t = slot->transform();
    t->SetParent(transform(), false);
    t->SetLocalScale({Width, Width, 0});
    // Height() reads the parent's and the slot's scale, so both have to be set by now.
    const float h = slot->Height();
    const float n = static_cast<float>(_sortItemPlaces.size());
    // Slots are stacked around the tube's centre: with h = 1 and four places the first sits at -2
    // + 0.5 = -1.5 and the fourth at 3 - 2 + 0.5 = 1.5.
    t->SetLocalPosition({0, h * n - h * static_cast<float>(MaxPlaces) * 0.5f + h * 0.5f, 0});
    slot->SetIsActive(true);
    slot->SetIsEmpty(true);
    return slot;
}

bool SortPlaceContainer::TryPlaceItem(IItem* item) {
    engine::Log::Info("SortPlaceContainer : TryPlaceItemInFirstEmptyPlace");
    // A null item, a full tube or a failed spawn returns false with the stack unchanged and no
    // event raised.
    if (!item || !HasCapacity()) return false;
    SortItemPlace* slot = SpawnNewPlace();
    if (!slot) return false;
    // Pushed before PlaceItem, whose loop over Balls() has to include the new ball.
    _sortItemPlaces.emplace_back(slot);
    PlaceItem(slot, item);
    OnItemPlaced.Invoke();
    return true;
}

void SortPlaceContainer::PlaceItem(SortItemPlace* slot, IItem* item) {
    CommonItemPlaceActions(item);
    slot->TryPlaceItem(item);
    // SetPosition has just turned the new ball's raycast on; this turns it off for the whole tube.
    for (SortItem* ball : Balls()) ball->SetRaycast(false);
}

void SortPlaceContainer::CommonItemPlaceActions(IItem* item) {
    engine::Log::Info("SortPlaceContainer : CommonItemPlaceActions");
    item->SetRaycast(true);
    if (auto* ball = dynamic_cast<SortItem*>(item)) {
        ball->CurrentContainer = this;
        // Keeps the world position, so the change of parent causes no visible jump. As a child of
        // the tube, the ball is also destroyed with it.
        ball->transform()->SetParent(transform(), true);
    }
}

// Frees the top slot only; the ball itself is neither moved nor given a new parent. An empty stack
// is left as it is.
void SortPlaceContainer::RemoveItem() {
    if (_sortItemPlaces.empty()) return;
    engine::Ref<SortItemPlace> top = _sortItemPlaces.back();
    _sortItemPlaces.pop_back();
    if (SortItemPlace* slot = top.get()) {
        // Cleared before going back to the pool, so the slot does not carry the old ball into its
        // next use.
        slot->RemoveItem();
        ReturnToPool(slot);
    }
    if (!_sortItemPlaces.empty())
        if (SortItemPlace* place = _sortItemPlaces.back().get())
            if (SortItem* ball = place->Ball()) ball->SetRaycast(true);
}

void SortPlaceContainer::ReturnToPool(SortItemPlace* slot) {
    // Moved out of the tube so that destroying the tube does not take the pooled slot along.
    if (engine::GameObject* root = PoolRoot.get()) slot->transform()->SetParent(root->transform(), false);
    if (ObjectPooler* pool = Pool.get()) pool->ReturnToPool(slot->gameObject());
}

void SortPlaceContainer::ReturnAllPlaces() {
    while (!_sortItemPlaces.empty()) RemoveItem();
    // A transfer stopped in mid-jump leaves its slot here and not on the stack, so the loop above
    // cannot return it.
    if (SortItemPlace* pending = _pendingSlot.get()) ReturnToPool(pending);
    _pendingSlot = nullptr;
}

void SortPlaceContainer::OnDrop(engine::PointerEventData& eventData) {
    if (!_isActive || !HasCapacity()) return;
    // Only records the target; the placement itself happens in OnEndDrag.
    if (auto* ball = Abstractions::AbstractItem::HeldBy<SortItem>(eventData)) ball->CurrentContainer = this;
}

void SortPlaceContainer::OnPointerClick(engine::PointerEventData&) { OnClicked.Invoke(this); }

bool SortPlaceContainer::TryGetTopNotRaisedItem(SortItem*& ball) const {
    engine::Log::Info("SortPlaceContainer : TryGetTopNotRaisedItem");
    ball = nullptr;
    // Searches from the top down and passes over raised balls, so repeated calls in RaiseBalls
    // work their way down the stack.
    for (auto it = _sortItemPlaces.rbegin(); it != _sortItemPlaces.rend(); ++it) {
        SortItemPlace* place = it->get();
        SortItem* candidate = place && !place->IsEmpty() ? place->Ball() : nullptr;
        if (candidate && !candidate->IsRaised) {
            ball = candidate;
            return true;
        }
    }
    return false;
}

std::vector<SortItem*> SortPlaceContainer::RaiseBalls() {
    std::vector<SortItem*> raised;
    SortItem* ball = nullptr;
    if (IsEmpty() || !TryGetTopNotRaisedItem(ball)) return raised;
    const int c = ball->Representation;
    engine::Log::Info(engine::Format("SortPlaceContainer : RaiseBalls representation={0}", c));
    // Lifts the run of equal balls at the top and returns it top first: a tube holding 5, 3, 3
    // from the bottom lifts both 3s and stops at the 5. The loop moves on only because IsRaised is
    // set in the body.
    while (TryGetTopNotRaisedItem(ball) && ball->Representation == c) {
        raised.push_back(ball);
        // Measured from the slot, not the ball, because the ball may still be on its way down from
        // an earlier lift.
        auto* slot = dynamic_cast<SortItemPlace*>(ball->CurrentPlace());
        const engine::Vector3 at = (slot ? slot->GetPosition() : ball->transform()->position()) +
                                   engine::Vector3{0, ball->Height(), 0};
        StartRoutine(TryRaiseBall(ball, at));
        // Set after the routine is started, because TryRaiseBall gives up on a ball that is
        // already raised.
        ball->IsRaised = true;
        ball->RaiseSortingOrder(1);
    }
    return raised;
}

bool SortPlaceContainer::AllMatch() const {
    const std::vector<SortItem*> balls = Balls();
    // No balls count as a match, so callers that need a filled tube test for that separately.
    if (balls.empty()) return true;
    for (SortItem* ball : balls)
        if (ball->Representation != balls.back()->Representation) return false;
    return true;
}

bool SortPlaceContainer::AllMatchAndNotEmpty() const {
    for (SortItemPlace* slot : ItemPlaces())
        if (slot->IsEmpty()) return false;
    // True only for a full tube of one number: three equal balls in four places give false.
    return !HasCapacity() && AllMatch();
}

std::vector<SortItem*> SortPlaceContainer::GetRaisedItems() const {
    engine::Log::Info("SortPlaceContainer : GetRaisedItems");
    std::vector<SortItem*> raised;
    for (SortItem* ball : Balls())
        if (ball->IsRaised) raised.push_back(ball);
    return raised;
}

void SortPlaceContainer::LowerBalls() { StartRoutine(LowerBallsCo()); }

void SortPlaceContainer::ShowMarker() {
    if (engine::GameObject* marker = _marker.get()) marker->SetActive(true);
}

void SortPlaceContainer::CloseMarker() {
    if (engine::GameObject* marker = _marker.get()) marker->SetActive(false);
}

bool SortPlaceContainer::HasRepresentation(int id) const {
    for (SortItem* ball : Balls())
        if (ball->Representation == id) return true;
    return false;
}

void SortPlaceContainer::TryPlayParticles(engine::Color color) {
    // Plays only for a full tube of equal balls, at the top slot and in the size of the top ball.
    if (!AllMatch() || HasCapacity() || IsEmpty()) return;
    ParticleController* particles = ParticleController::Instance();
    const std::vector<SortItem*> balls = Balls();
    if (!particles || balls.empty()) return;
    particles->PlayParticleEffect(color, TopBallPos(), balls.back()->transform()->localScale());
}

engine::Routine SortPlaceContainer::TryRaiseBall(engine::Ref<SortItem> ball, engine::Vector3 position) {
    engine::Log::Info(engine::Format("SortPlaceContainer : TryRaiseBall {0}", PositionText(position)));
    if (!ball || ball->IsRaised) co_return;
    StopTweens(ball.get());
    engine::Tween::Move(ball->transform(), position, c_raiseDuration).SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds(c_raiseDuration);
}

engine::Routine SortPlaceContainer::TryLowerBall(engine::Ref<SortItem> ball, engine::Vector3 position) {
    engine::Log::Info(engine::Format("SortPlaceContainer : TryLowerBall {0}", PositionText(position)));
    // Makes the call harmless for balls at rest, which is why LowerBallsCo can pass it all balls
    // of a tube.
    if (!ball || !ball->IsRaised) co_return;
    // Cleared before the wait, so a second call during the descent returns early and the sorting
    // order is taken back only once.
    ball->IsRaised = false;
    ball->RaiseSortingOrder(-1);
    StopTweens(ball.get());
    engine::Tween::Move(ball->transform(), position, c_lowerDuration).SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds(c_lowerDuration);
}

engine::Routine SortPlaceContainer::Jump(engine::Ref<SortItem> ball) {
    engine::Log::Info("SortPlaceContainer : Jump");
    if (!ball) co_return;
    StopTweens(ball.get());
    // While this is set, LowerBallsCo on this tube waits before it lowers anything.
    _isJumping = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayWooshSound();
    const engine::Vector3 here = transform()->position();
    engine::Tween::Jump(ball->transform(), {here.x, _raisedBallYPosGlobal, here.z}, c_jumpPower, 1, c_jumpDuration)
        .SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds(c_jumpDuration);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayUnTapSound();
    _isJumping = false;
}

engine::Routine SortPlaceContainer::JumpItemToFirstEmptyPlaceCo(engine::Ref<SortItem> ball, bool jump) {
    engine::Log::Info("SortPlaceContainer : TryPlaceItemInFirstEmptyPlaceCo");
    if (!ball || !HasCapacity()) co_return;
    // Computed again here because it depends on Width and on the tube's position, which may have
    // changed since Start.
    ComputeArrivalHeight();
    engine::Ref<SortItemPlace> slot = SpawnNewPlace();
    if (!slot) co_return;
    // Kept off the stack during the flight, so the tube does not count the ball as placed, while
    // ReturnAllPlaces can still find the slot.
    _pendingSlot = slot;
    if (jump) {
        co_await Jump(ball);
        // The ball still carries IsRaised from its lift in the source tube; TryLowerBall needs
        // that to bring it down, and clears it.
        if (slot) co_await TryLowerBall(ball, slot->GetPosition());
    }
    _pendingSlot = nullptr;
    // Ball and slot are tested again, since either may have gone during the waits.
    if (!ball || !slot) co_return;
    _sortItemPlaces.push_back(slot);
    PlaceItem(slot.get(), ball.get());
    OnItemPlaced.Invoke();
}

engine::Routine SortPlaceContainer::LowerBallsCo() {
    engine::Log::Info("SortPlaceContainer : LowerBallCor");
    if (_isJumping) co_await engine::WaitForSeconds(c_jumpingLowerWait);
    for (SortItemPlace* slot : ItemPlaces())
        if (SortItem* ball = slot->Ball()) StartRoutine(TryLowerBall(ball, slot->GetPosition()));
    // Waits a single frame, not for the descents started above, which run on as routines of their
    // own.
    co_await engine::NextFrame{};
}

}  // namespace GameScripts::Sort
