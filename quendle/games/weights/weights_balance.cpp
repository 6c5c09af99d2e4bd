/*
 * Stacks stones on the pans, keeps each pan's weight current and moves pans and beam towards their
 * targets a step per frame. A stone enters through TryPlaceItemInFirstEmptyPlace, and the place's
 * events then lead to WeightChanged, which recounts, closes gaps, tells listeners and lays the
 * columns out again. Places are held twice, in _itemPlaces for counting and in _columns for
 * stacking, and the two must be kept in step. Prepare has to run before any column work, because
 * it sizes _columnTopPoint.
 */
#include "quendle/games/weights/weights_balance.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/weights/weights_item.h"

namespace GameScripts::Weights {

namespace {

constexpr const char* kTag = "WeightsPlaceContainer : ";
// Compared with a squared distance, so 0.01 means 0.1 units.
constexpr float kLanded = 0.01f;

// Null for a null item as well as for an item that is not a stone, so callers need one test.
WeightsItem* StoneOf(IItem* item) { return dynamic_cast<WeightsItem*>(item); }

// Takes in the direct parent's local scale alone; ancestors above it are not counted.
float ParentScaleY(const engine::Transform* t) {
    const engine::Transform* parent = t->parent();
    return parent ? parent->localScale().y : 1.0f;
}

float ParentScaleX(const engine::Transform* t) {
    const engine::Transform* parent = t->parent();
    return parent ? parent->localScale().x : 1.0f;
}

// a / b, or 0 when b is 0 (a pan or model scaled to nothing)
float Over(float a, float b) { return b != 0 ? a / b : 0.0f; }

}  // namespace

// ---- WeightsPlaceContainer ----

void WeightsPlaceContainer::Start() { Prepare(); }

// The flag is set before the work, so whichever comes first, Start or the first stone, does it and
// the other returns at once.
void WeightsPlaceContainer::Prepare() {
    if (_prepared) return;
    _prepared = true;
    AbstractPlaceContainer::Start();
    if (auto* sr = GetComponent<engine::SpriteRenderer>(); sr && sr->HasContent()) {
        const float h = sr->bounds().size().y;
        // Bounds are in world units, so half the height is divided by the pan's and its parent's
        // scale to become local. A height of 0.4, scales 1 and 0.5 and an offset of 0.1 give 0.1 -
        // 0.4 = -0.3. Without a sprite, _halfHeight stays 0.
        _halfHeight = _bottomColumnTopPointOffset - Over(h, 2 * transform()->localScale().y * ParentScaleY(transform()));
    }
    if (_isActive) {
        for (const auto& ref : _itemPlaces) {
            if (auto* place = dynamic_cast<WeightsItemPlace*>(ref.get())) Subscribe(place);
        }
    }
    int columns = _scalePlacesInARow;
    if (columns < 1) {
        engine::Log::Error(engine::Format("[Quendle] {0}_scalePlacesInARow {1} is below 1; one column is used", kTag,
                                          _scalePlacesInARow));
        columns = 1;
        _scalePlacesInARow = 1;
    }
    // Each column starts empty at the pan's base height. Places found by the base Start are
    // counted but never enter _columns, so they keep the positions they have.
    _columnTopPoint.assign(static_cast<size_t>(columns), {0, _halfHeight});
    _weightsInThisContainer = Recount();
}

// The handlers hold a Ref and test it, so an event arriving after the pan is gone does nothing.
// The returned handles are kept because OnDestroy needs them to unsubscribe.
void WeightsPlaceContainer::Subscribe(WeightsItemPlace* place) {
    engine::Ref<WeightsPlaceContainer> self(this);
    Wiring wiring;
    wiring.place = place;
    wiring.placed = place->OnItemPlaced.Add([self](IItem* item) {
        if (self) self->ItemPlaced(item);
    });
    wiring.removed = place->OnItemRemoved.Add([self](IItem* item) {
        if (self) self->ItemRemoved(item);
    });
    _wiring.push_back(wiring);
}

void WeightsPlaceContainer::OnDestroy() {
    for (Wiring& wiring : _wiring) {
        if (WeightsItemPlace* place = wiring.place.get()) {
            place->OnItemPlaced.Remove(wiring.placed);
            place->OnItemRemoved.Remove(wiring.removed);
        }
    }
    _wiring.clear();
}

void WeightsPlaceContainer::Update() {
    if (_isAnimating) Animate();
}

// Landing clears the animating flag, so a new target set later does not move the pan until
// SetIsAnimating(true) is called as well.
void WeightsPlaceContainer::Animate() {
    engine::Transform* t = transform();
    t->SetPosition(engine::Vector3::MoveTowards(t->position(), _targetPos, _animationStep));
    if ((t->position() - _targetPos).SqrMagnitude() <= kLanded) {
        t->SetPosition(_targetPos);
        _isAnimating = false;
    }
}

void WeightsPlaceContainer::TryPlaceItemInFirstEmptyPlace(IItem* item) {
    if (item == nullptr) return;
    Prepare();
    if (IItemPlace* place = GetFirstEmptyPlace()) {
        place->TryPlaceItem(item);
        return;
    }
    WeightsItem* stone = StoneOf(item);
    if (!stone) {
        engine::Log::Error(std::string("[Quendle] ") + kTag + "only stones lie on a pan");
        return;
    }
    engine::GameObject* go = engine::Instantiate(_placePrefab, transform());
    auto* place = go ? go->GetComponent<WeightsItemPlace>() : nullptr;
    if (!place) {
        engine::Log::Error(std::string("[Quendle] ") + kTag + "the place template carries no WeightsItemPlace");
        return;
    }
    if (auto* collider = go->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    place->SetIsPlatform(true);
    place->SetIsEnableDropHandler(true);
    place->SetPlaceContainer(this);
    // The place must be listed and subscribed before the stone goes in: the handler recounts from
    // _itemPlaces, and without the subscription the stone's arrival would leave the weight
    // unchanged.
    _itemPlaces.emplace_back(place);
    Subscribe(place);
    // The scale is set before SetPlacePosition, which reads the place's Width to work out the
    // column.
    go->transform()->SetLocalScale({stone->Size().x * 0.5f, stone->Size().y * 0.5f, 0});
    SetPlacePosition(place, stone);
    if (engine::SpriteRenderer* sr = place->Sr()) sr->SetColor({0, 0, 0, 0});
    place->TryPlaceItem(stone);
}

// The width is turned into the pan's local units and the padding is shared among n + 1 gaps. With
// two columns, a local width of 1 and no padding, x is -0.5 for column 0 and 0.5 for column 1. The
// caller fills in y.
engine::Vector3 WeightsPlaceContainer::ColumnPosition(const WeightsItemPlace* place, int column) const {
    const engine::Transform* t = transform();
    const float n = static_cast<float>(ColumnCount());
    const float w = Over(place->Width(), t->localScale().x * ParentScaleX(t));
    const float p = _scalePlacesInARowPadding / (n + 1);
    const float x = (w / 2) * (-n / 2) - p + (w + p) * static_cast<float>(column);
    return {x, 0, t->localPosition().z};
}

// New places are dealt to the columns in turn, 0, 1, 0, 1 with two columns, whatever the heights
// are. The height steps here match those in LayOutColumn and must change together with them, or
// stones would jump at the next layout.
void WeightsPlaceContainer::SetPlacePosition(WeightsItemPlace* place, const WeightsItem* stone) {
    engine::Log::Info(kTag + std::string("SetPlacePosition"));
    const int c = std::clamp(_currentColumn, 0, ColumnCount() - 1);
    engine::Vector3 local = ColumnPosition(place, c);
    engine::Vector2& top = _columnTopPoint[static_cast<size_t>(c)];
    local.y = top.y + Over(stone->Size().y / 2, ParentScaleY(transform()));
    place->transform()->SetLocalPosition(local);
    // _columns grows only as columns are first used, so it can be shorter than ColumnCount().
    if (_columns.size() < static_cast<size_t>(c) + 1) _columns.resize(static_cast<size_t>(c) + 1);
    _columns[static_cast<size_t>(c)].emplace_back(place);
    top.y += stone->Size().y / 2;
    _currentColumn = c == ColumnCount() - 1 ? 0 : c + 1;
}

float WeightsPlaceContainer::Recount() const {
    double sum = 0;
    for (const auto& ref : _itemPlaces) {
        IItemPlace* place = ref.get();
        if (!place || place->IsEmpty()) continue;
        if (WeightsItem* stone = StoneOf(place->ItemInPlace())) sum += stone->Weight();
    }
    return static_cast<float>(sum);
}

std::vector<WeightsItem*> WeightsPlaceContainer::Stones() const {
    std::vector<WeightsItem*> stones;
    for (const auto& ref : _itemPlaces) {
        IItemPlace* place = ref.get();
        if (!place || place->IsEmpty()) continue;
        if (WeightsItem* stone = StoneOf(place->ItemInPlace())) stones.push_back(stone);
    }
    return stones;
}

// The sum is renewed before the event so that listeners read the new weight. An inactive pan still
// updates its own weight and layout but raises no event.
void WeightsPlaceContainer::WeightChanged() {
    _weightsInThisContainer = Recount();
    CorrectPlacesPosition();
    if (_isActive) OnWeightChanged.Invoke();
    RefeshColumnsTopPoints();
}

void WeightsPlaceContainer::ItemPlaced(IItem*) { WeightChanged(); }
void WeightsPlaceContainer::ItemRemoved(IItem*) { WeightChanged(); }

// Raises the event again with the stored sum; nothing is recounted.
void WeightsPlaceContainer::RefreshWeight() {
    if (_isActive) OnWeightChanged.Invoke();
}

// Rebuilds the column from its base upwards. Places without a stone are left where they are and
// add no height, so the stones above them move down.
void WeightsPlaceContainer::LayOutColumn(size_t column, bool skipEmpty) {
    engine::Vector2& top = _columnTopPoint[std::min(column, _columnTopPoint.size() - 1)];
    top = {0, _halfHeight};
    for (const auto& ref : _columns[column]) {
        WeightsItemPlace* place = ref.get();
        if (!place || (skipEmpty && place->IsEmpty())) continue;
        const WeightsItem* stone = StoneOf(place->ItemInPlace());
        if (!stone) continue;
        engine::Vector3 local = ColumnPosition(place, static_cast<int>(column));
        local.y = top.y + Over(stone->Size().y / 2, ParentScaleY(transform()));
        place->transform()->SetLocalPosition(local);
        top.y += stone->Size().y / 2;
    }
}

// One upward pass per column trades an empty place with the filled one above it, which carries a
// single gap to the top: [empty, A, B] becomes [A, empty, B], then [A, B, empty].
void WeightsPlaceContainer::CorrectPlacesPosition() {
    engine::Log::Info(kTag + std::string("CorrectPlacesPosition"));
    int last = -1;
    for (size_t k = 0; k < _columns.size(); ++k) {
        auto& column = _columns[k];
        for (size_t i = 0; i + 1 < column.size(); ++i) {
            WeightsItemPlace* lower = column[i].get();
            WeightsItemPlace* upper = column[i + 1].get();
            if (!lower || !upper || !lower->IsEmpty() || upper->IsEmpty()) continue;
            const engine::Vector3 at = lower->transform()->position();
            lower->transform()->SetPosition(upper->transform()->position());
            upper->transform()->SetPosition(at);
            std::swap(column[i], column[i + 1]);
            size_t a = _itemPlaces.size(), b = _itemPlaces.size();
            for (size_t j = 0; j < _itemPlaces.size(); ++j) {
                if (_itemPlaces[j].get() == lower) a = j;
                if (_itemPlaces[j].get() == upper) b = j;
            }
            // The same exchange in _itemPlaces keeps list order in line with height in the column.
            // An index still equal to the size means the place was not found, and the list is left
            // alone.
            if (a < _itemPlaces.size() && b < _itemPlaces.size()) Swap(_itemPlaces, a, b);
            last = static_cast<int>(k);
        }
    }
    if (last < 0) return;
    // Only the last changed column is laid out here; WeightChanged later runs
    // RefeshColumnsTopPoints over every column.
    LayOutColumn(static_cast<size_t>(last), false);
}

void WeightsPlaceContainer::RefeshColumnsTopPoints() {
    engine::Log::Info(kTag + std::string("RefeshColumnsTopPoints"));
    for (size_t k = 0; k < _columns.size(); ++k) LayOutColumn(k, true);
}

void WeightsPlaceContainer::Swap(std::vector<engine::InterfaceRef<IItemPlace>>& list, size_t a, size_t b) {
    engine::Log::Info(kTag + std::string("Swap"));
    std::swap(list[a], list[b]);
}

// ---- WeightsRotatingPart ----

void WeightsRotatingPart::Update() {
    if (_isAnimating) Animate();
}

void WeightsRotatingPart::Animate() {
    engine::Transform* t = transform();
    const engine::Quaternion from = t->localRotation();
    // The absolute value is taken because a quaternion and its negative are the same rotation;
    // without it the angle could come out the long way round.
    const float dot = std::fabs(from.x * _targetRotation.x + from.y * _targetRotation.y + from.z * _targetRotation.z +
                                from.w * _targetRotation.w);
    // Twice the arc cosine gives the angle between the rotations, here in degrees. A dot above
    // 0.999999, about 0.16 degrees or less, counts as arrived and snaps to the target.
    const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
    if (angle == 0) {
        t->SetLocalRotation(_targetRotation);
        return;
    }
    // The share of the way is step over remaining angle, so the speed is even: with a step of 1,
    // 10 degrees left gives 0.1 and 9 left gives 1/9. The cap at 1 prevents overshooting.
    t->SetLocalRotation(engine::Quaternion::Slerp(from, _targetRotation, std::min(1.0f, _rotationStep / angle)));
}

// The target is stored along with the pose so that TargetRotation() agrees with where the beam
// stands.
void WeightsRotatingPartInvisible::SetToTargetRotation(engine::Quaternion rotation) {
    SetTargetRotation(rotation);
    transform()->SetLocalRotation(rotation);
}

// ---- WeightsScaler ----

void WeightsScaler::Awake() {
    BaseGameFieldParametersGetter* field = _fieldParameters.get();
    if (!field) {
        engine::Log::Error("[Quendle] WeightsScaler : Set _fieldParameters");
        return;
    }
    const engine::Vector2 size = field->GetGameFieldSize();
    // Scaling comes before the collider is destroyed, since the model is measured by it.
    transform()->SetLocalScale(ItemScaler::GetTargetScale(gameObject(), size.x, size.y));
    if (auto* box = GetComponent<engine::BoxCollider2D>()) engine::DestroyImmediate(box);
}

}  // namespace GameScripts::Weights
