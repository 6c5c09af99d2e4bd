/*
 * Implements the sticks, the places that hold them and the spawners that make both. A place takes
 * a stick through TryPlaceItem, listens for its pick and frees itself when it comes, while the
 * stick remembers its current, previous and default place. Comparing the previous place with the
 * new one decides whether OnTurn reports a move. SticksItem::SetPosition works from the stick's
 * side: it moves to the current place and then offers itself to it, so the current place must be
 * set before the call.
 */
#include "quendle/games/sticks/sticks_pieces.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/framework/scene_search.h"
#include "quendle/games/sticks/interactive_place_spawner.h"

namespace GameScripts::SticksFigures {

namespace {

// Compared with a squared distance, so it stands for 0.00001 units.
constexpr float kAtTarget = 1e-10f;

int IgnoreRaycastLayer() {
    const int layer = engine::LayerMask::NameToLayer("Ignore Raycast");
    return layer >= 0 ? layer : 2;
}

SticksItem* StickOf(IItem* item) { return dynamic_cast<SticksItem*>(item); }

}  // namespace

// ---- SticksFigurePlace ----

void SticksFigurePlace::Awake() {
    Sr = GetComponent<engine::SpriteRenderer>();
    if (!_sr) _sr = Sr;
}

// Gives 0 when there is no sprite to measure; Height does the same.
float StickPlaceBase::Width() const {
    const engine::SpriteRenderer* sr = SizeSprite();
    return sr && sr->HasContent() ? sr->bounds().size().x : 0.0f;
}

float StickPlaceBase::Height() const {
    const engine::SpriteRenderer* sr = SizeSprite();
    return sr && sr->HasContent() ? sr->bounds().size().y : 0.0f;
}

// Frees the stick's former place before taking it, so that two places never both claim it. The
// current place may already be this one, as when SetPosition offers the stick, and then nothing is
// released. The pick subscription is what empties the place later.
void StickPlaceBase::Hold(IItem* item) {
    if (IItemPlace* current = item->CurrentPlace(); current && current != this) current->RemoveItem();
    item->SetCurrentPlace(this);
    _isEmpty = false;
    _itemInPlace = item;
    engine::Ref<StickPlaceBase> self(this);
    _pickedToken = item->SubscribeOnPicked([self] {
        if (self) self->RemoveItem();
    });
}

// Marks the place empty and drops the pick subscription but leaves _itemInPlace set; RemoveItem
// clears that once its event has been sent. The result is null if the place was empty or the item
// no longer exists.
IItem* StickPlaceBase::Release() {
    if (_isEmpty) return nullptr;
    IItem* item = _itemInPlace.get();
    if (item) item->UnsubscribeOnPicked(_pickedToken);
    _pickedToken = 0;
    _isEmpty = true;
    return item;
}

// An inactive place ignores drops and clicks. TryPlaceItem does not test the flag, so code can
// still put a stick here.
void SticksFigurePlace::Hide() {
    _isActive = false;
    if (engine::SpriteRenderer* sr = Sr.get()) sr->SetColor({0, 0, 0, 0});
}

void SticksFigurePlace::TryPlaceItem(IItem* item) {
    if (!_isEmpty || item == nullptr) return;
    Hold(item);
    SticksItem* stick = StickOf(item);
    // Putting a stick back where it was picked up costs no move: leaving place A stores A as
    // previous, so a return to A is silent while a drop on B fires OnTurn.
    if (stick && stick->PreviousPlace() != this) OnTurn.Invoke(this, stick);
    engine::GameObject* go = item->GetGameObject();
    ItemScaler::CorrectItemScale(go, Width(), Height());
    // Under a parent that carries the field spawner, the field's common scale replaces the fit
    // just made.
    if (engine::Transform* parent = transform()->parent()) {
        if (auto* field = parent->gameObject()->GetComponent<InteractivePlaceSpawner>()) {
            go->transform()->SetLocalScale(field->Scale());
        }
    }
}

// Listeners of OnItemRemoved run while the place already counts as empty but before the stick's
// previous place is updated. A second call returns at once.
void SticksFigurePlace::RemoveItem() {
    if (_isEmpty) return;
    IItem* item = Release();
    OnItemRemoved.Invoke(this);
    if (SticksItem* stick = StickOf(item)) stick->SetPreviousPlace(this);
    _itemInPlace = nullptr;
}

void SticksFigurePlace::OnDrop(engine::PointerEventData& eventData) {
    if (!_isActive) return;
    if (SticksItem* stick = Abstractions::AbstractItem::HeldBy<SticksItem>(eventData)) TryPlaceItem(stick);
}

void SticksFigurePlace::OnPointerClick(engine::PointerEventData&) {
    if (_isPanelPlace || !_isActive || ItemSpawner == nullptr) return;
    SticksItem* stick = ItemSpawner->GetFirstFreeItem();
    if (stick == nullptr || stick->IsDisabled() || stick->CurrentPlace() == this) return;
    // The place takes the stick first because SetPosition travels to the current place, which Hold
    // has just changed. The offer at the end of SetPosition then finds the place occupied and does
    // nothing.
    TryPlaceItem(stick);
    stick->SetPosition();
    // A click involves no drop, so this event is what makes the controller check for the win.
    OnItemPlaced.Invoke();
}

// ---- SticksItem ----

void SticksItem::SetData() {
    auto data = std::dynamic_pointer_cast<SticksData>(ItemData());
    if (!data) {
        engine::Log::Error("[Quendle] SticksItem : ItemData is no SticksData");
        return;
    }
    IItemPlace* home = data->DefaultPlace.get();
    // Starting with home as the previous place keeps the first settling there from being reported
    // as a turn.
    _previousPlace = home;
    SetCurrentPlace(home);
    SetDefaultPlace(home);
    SetIsDisabled(!data->IsInteractive);
}

// Turns the stick to the place's angle, brings it there and offers it to the place. The first call
// jumps, which suits building the board; later calls glide. A place that cannot tell an angle is
// refused with an error and the stick stays put.
void SticksItem::SetPosition() {
    IItemPlace* place = CurrentPlace();
    auto* orientation = dynamic_cast<IStickOrientation*>(place);
    if (place == nullptr || orientation == nullptr) {
        engine::Log::Error("[Quendle] SticksItem : a stick lies only on a place that tells its orientation");
        return;
    }
    transform()->SetEulerAngles({0, 0, orientation->StickAngle()});
    const engine::Vector3 target = place->GetPosition();
    _targetPos = target;
    _targetScale = transform()->localScale();
    if (IsSet) {
        // The old glide is ended first, or two tweens would pull the stick towards different
        // targets.
        _glide.Kill();
        _glide = engine::Tween::Move(transform(), target, c_glideDuration);
        // The landing sound is played only if the stick really travels.
        if ((transform()->position() - target).SqrMagnitude() >= kAtTarget) StartRoutine(UnTapAfterGlide());
    } else {
        transform()->SetPosition(target);
        IsSet = true;
    }
    auto* figurePlace = dynamic_cast<SticksFigurePlace*>(place);
    // Interactive figure places are left out here because their scale comes from the field in
    // TryPlaceItem.
    if (figurePlace == nullptr || !figurePlace->IsInteractive) {
        ItemScaler::CorrectItemScale(gameObject(), place->Width(), place->Height());
    }
    place->TryPlaceItem(this);
}

// Places the stick at once, without a glide, and without offering it to the place, so no turn is
// reported.
void SticksItem::SetPos() {
    auto* place = dynamic_cast<SticksFigurePlace*>(CurrentPlace());
    if (place == nullptr) {
        engine::Log::Error("[Quendle] SticksItem : SetPos needs a stick figure place");
        return;
    }
    transform()->SetEulerAngles({0, 0, place->IsHorizontal ? 0.0f : -90.0f});
    transform()->SetPosition(place->GetPosition());
}

void SticksItem::OnBeginDrag(engine::PointerEventData*) {
    // Set before the permission test, so a stick that refuses to move also counts as dragged until
    // OnEndDrag, and a pending reset sees it.
    IsDragged = true;
    if (!CanBeginDrag()) return;
    PlayTapSound();
    ShiftSortingOrder(1);
    // An empty home becomes the current place before the pick is announced. The place the stick
    // lies on is still freed, because it hears the pick through its own subscription and not
    // through CurrentPlace.
    if (IItemPlace* home = DefaultPlace(); home && home->IsEmpty()) SetCurrentPlace(home);
    // A glide still running would fight the pointer for the position.
    _glide.Kill();
    transform()->SetEulerAngles({0, 0, -45.0f});
    transform()->SetLocalScale(OnDragScale);
    PickEvent();
}

void SticksItem::OnEndDrag(engine::PointerEventData* eventData) {
    // Cleared before the base call, so whatever that call triggers sees the stick as released.
    IsDragged = false;
    AbstractItem::OnEndDrag(eventData);
}

engine::Routine SticksItem::UnTapAfterGlide() {
    co_await engine::WaitForSeconds(c_glideDuration);
    PlayUnTapSound();
}

void SticksItem::DisableRay() { gameObject()->SetLayer(IgnoreRaycastLayer()); }

void SticksItem::EnableRay() { gameObject()->SetLayer(_thisLayer); }

void SticksItem::DisableCollider() {
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
}

void SticksItem::EnableCollider() {
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(true);
}

void SticksItem::DestroyThis() { engine::Destroy(gameObject()); }

// ---- SticksItemSpawner ----

SticksItem* SticksItemSpawner::Create(engine::Transform* parent, SticksFigurePlace* place, bool interactive) {
    engine::GameObject* go =
        parent ? engine::Instantiate(_itemPrefab, parent) : InstantiateInSceneOf(place->gameObject(), _itemPrefab);
    go->transform()->SetPosition(place->GetPosition());
    SticksModelBuilder builder;
    std::shared_ptr<SticksData> data = builder.SetInteractive(interactive).SetDefaultPlace(place).Build();
    if (!data) engine::Log::Error("ITEMDATASPAWNEDINCORRECTLY");
    // The data must be attached before SetData, which reads the home place and the interactive
    // flag from it.
    auto* stick = go->AddComponent<SticksItem>();
    stick->SetItemData(data);
    stick->SetData();
    return stick;
}

void SticksItemSpawner::CreateItems() {
    engine::GameObject* root = CreateHolder("PanelItems");
    for (const auto& ref : _itemPlaces) {
        auto* place = dynamic_cast<SticksFigurePlace*>(ref.get());
        // Places of another type are passed over, so there can be fewer sticks than places.
        if (place == nullptr) continue;
        SticksItem* stick = Create(root->transform(), place, true);
        stick->SetPosition();
        _panelItems.emplace_back(static_cast<IItem*>(stick));
        ItemScaler::CorrectItemScale(stick->gameObject(), place->Width(), place->Height());
    }
}

// The place is declared empty first, since TryPlaceItem refuses an occupied one. The stick already
// has this place as its previous one, so no turn is reported.
SticksItem* SticksItemSpawner::CreateSingleStick(SticksFigurePlace* place, bool interactive) {
    SticksItem* stick = Create(nullptr, place, interactive);
    if (interactive) place->SetIsActive(true);
    place->SetIsEmpty(true);
    place->TryPlaceItem(stick);
    return stick;
}

// Takes sticks in panel order and skips those moved away from home or disabled; null means a click
// has nothing to place.
SticksItem* SticksItemSpawner::GetFirstFreeItem() const {
    for (SticksItem* stick : Sticks()) {
        if (stick->IsInDefaultPlace() && !stick->IsDisabled()) return stick;
    }
    return nullptr;
}

std::vector<SticksItem*> SticksItemSpawner::Sticks() const {
    std::vector<SticksItem*> sticks;
    for (const auto& ref : _panelItems) {
        if (auto* stick = StickOf(ref.get())) sticks.push_back(stick);
    }
    return sticks;
}

// A count of zero or less removes nothing, and one above the number of sticks stops at the empty
// list. Each stick is taken off its place before it is destroyed, so the place does not go on
// counting as occupied.
void SticksItemSpawner::RemoveFirst(int count) {
    for (int i = 0; i < count && !_panelItems.empty(); ++i) {
        if (SticksItem* stick = StickOf(_panelItems.front().get())) {
            if (IItemPlace* place = stick->CurrentPlace()) place->RemoveItem();
            stick->DestroyThis();
        }
        _panelItems.erase(_panelItems.begin());
    }
}

// ---- SticksPlaceSpawner ----

void SticksPlaceSpawner::CalculateItemPlaceSize() {
    if (_maxPlacesInARow < 0 || _eachRowAmount.empty()) {
        engine::Log::Error("Incorrect maxPlacesAmount");
        return;
    }
    const float rows = static_cast<float>(_eachRowAmount.size());
    const int longest = *std::max_element(_eachRowAmount.begin(), _eachRowAmount.end());
    CameraCalculator* calculator = _cameraCalculator.get();
    const float safeWidth = calculator ? calculator->SafeAreaWidth : 0;
    const float height = _itemPanelHeight / rows - _basePlaceConfigSO->yPadding;
    const float width = safeWidth / static_cast<float>(longest) - _basePlaceConfigSO->xPadding;
    // Places are square, so the tighter direction decides. With panel height 4, 2 rows and y
    // padding 0.5 the height allows 1.5; with safe width 10, 5 places and x padding 0.25 the width
    // allows 1.75. The side is 1.5 and the panel height becomes 3.
    const float side = std::min(height, width);
    _itemPlaceHeight = _itemPlaceWidth = side;
    _itemPanelHeight = side * rows;
}

void SticksPlaceSpawner::SpawnRows() {
    // The base call creates the places that the loop below then sets up.
    AbstractPlaceSpawner::SpawnRows();
    for (SticksFigurePlace* place : Places()) {
        place->SetIsPanelPlace(true);
        place->IsAngled = true;
        place->SetIsActive(true);
    }
    const int longest = _eachRowAmount.empty() ? 0 : *std::max_element(_eachRowAmount.begin(), _eachRowAmount.end());
    // Padding is counted between places only: 5 places of 1.5 with padding 0.25 give 7.5 + 1 =
    // 8.5. An empty panel gets width 0.
    _itemPanelWidth = _itemPlaceWidth * static_cast<float>(longest) +
                      _basePlaceConfigSO->xPadding * static_cast<float>(std::max(longest - 1, 0));
}

// The result holds no null entries: a place without the expected component is logged and left out.
std::vector<SticksFigurePlace*> SticksPlaceSpawner::Places() const {
    std::vector<SticksFigurePlace*> places;
    for (const auto& ref : _places) {
        auto* place = dynamic_cast<SticksFigurePlace*>(ref.get());
        if (place == nullptr) {
            engine::Log::Error("[Quendle] SticksPlaceSpawner : the panel's place template must carry a SticksFigurePlace");
            continue;
        }
        places.push_back(place);
    }
    return places;
}

}  // namespace GameScripts::SticksFigures
