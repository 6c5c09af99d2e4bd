/*
 * Turns the level's rows into stones and moves them. WeightsItemSpawner pairs each panel place
 * with the row of the same index, builds the data and hands it to a WeightsItem. A stone then has
 * three kinds of motion: the tweened snap to its place, the short glide after a moving pan, and
 * the direct move under the pointer. They share the _move and _scale tweens, so each kills what
 * would fight it before it starts. The level fallback and the sizing of the panel's square places
 * are here too.
 */
#include "quendle/games/weights/weights_item.h"

#include <algorithm>
#include <map>

#include "engine/ui/world_text.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts::Weights {

namespace {

// Compared with a squared distance, so it stands for 0.00001 world units.
constexpr float kAtTarget = 1e-10f;
constexpr const char* kTag = "[Quendle] WeightsItem : ";

}  // namespace

// ---- WeightsItem ----

float WeightsItem::Weight() const {
    auto data = std::dynamic_pointer_cast<WeightsData>(ItemData());
    return data ? data->Weight : 0.0f;
}

// Uses the editor-set renderer, or else one on the same object. With neither, _size keeps its old
// value; a null sprite resets it to zero.
void WeightsItem::SetSprite(const engine::SpritePtr& sprite) {
    engine::SpriteRenderer* sr = _spriteRenderer.get();
    if (!sr) sr = GetComponent<engine::SpriteRenderer>();
    if (!sr) return;
    sr->SetSprite(sprite);
    _size = sprite ? sprite->worldSize() : engine::Vector2{};
}

// Needs SetItemData to have run, as CreateItems does. The current place is set to DefaultPlace();
// with data of another type the error is logged and the label keeps its text.
void WeightsItem::SetData() {
    auto* label = gameObject()->GetComponentInChildren<engine::WorldText>(true);
    _textMesh = label;
    SetCurrentPlace(DefaultPlace());
    auto data = std::dynamic_pointer_cast<WeightsData>(ItemData());
    if (!data) {
        engine::Log::Error(std::string(kTag) + "ItemData is no WeightsData");
        return;
    }
    if (!label) return;
    label->SetText(data->WeightDisplayed ? FormatWeight(data->Weight) : "?");
}

std::string WeightsItem::LabelText() const {
    auto* label = dynamic_cast<engine::WorldText*>(_textMesh.get());
    return label ? label->text() : std::string();
}

void WeightsItem::KillTweens() {
    _move.Kill();
    _scale.Kill();
}

// WeightsItemPlace calls this once when it takes the stone, and then every frame while the stone
// rides.
void WeightsItem::SetPosition() {
    IItemPlace* place = CurrentPlace();
    if (_onPlatform) {
        if (!place) return;
        // Each frame's glide replaces the last one, since the place may have moved again. Only the
        // move is killed; a scale tween still running from the snap may finish.
        _move.Kill();
        _move = engine::Tween::Move(transform(), place->GetPosition(), c_followDuration);
        return;
    }
    if (!place) {
        engine::Log::Warning(std::string(kTag) + gameObject()->name() + " has no place to snap to");
        return;
    }
    _targetScale = engine::Vector3::One();
    _targetPos = place->GetPosition();
    // When the place itself asked for the snap, it is already marked full and a WeightsItemPlace
    // returns at once, which ends the mutual calls. When the place was still empty, it takes the
    // stone and calls SetPosition again from inside.
    place->TryPlaceItem(this);
    // Comes after TryPlaceItem, because a nested snap may already have started tweens that would
    // run beside the ones below.
    KillTweens();
    _move = engine::Tween::Move(transform(), _targetPos, _moveDuration);
    _scale = engine::Tween::Scale(transform(), _targetScale, _moveDuration);
    // The first snap is silent, and so is one that starts at its target. Otherwise the sound waits
    // for the length of the move and is heard on arrival.
    if (!_firstSetup && (transform()->position() - _targetPos).SqrMagnitude() >= kAtTarget)
        StartRoutine(UnTapWhenStopped());
    _firstSetup = false;
}

engine::Routine WeightsItem::UnTapWhenStopped() {
    co_await engine::WaitForSeconds(_moveDuration);
    PlayUnTapSound();
}

void WeightsItem::OnBeginDrag(engine::PointerEventData* eventData) {
    // Only an accepted drag cancels the running snap and its pending sound; a refused one leaves
    // both alone. The base class is told in either case.
    if (CanBeginDrag()) {
        StopAllRoutines();
        KillTweens();
    }
    AbstractItem::OnBeginDrag(eventData);
}

void WeightsItem::OnDrag(engine::PointerEventData*) {
    if (!CanOnDrag()) return;
    // Repeated on every drag step, so that a tween started since the drag began cannot pull the
    // stone off the pointer.
    KillTweens();
    const engine::Vector3 p = GetMousePosInWorldCoord(0);
    // The stone is held above the pointer by its vertical scale: at scale 1 and a pointer height
    // of 2 it sits at 3.
    transform()->SetPosition({p.x, p.y + transform()->localScale().y, 0});
}

void WeightsItem::PlayUnTapSound() { AudioManager::TapSound(); }

// ---- WeightsItemSpawner ----

void WeightsItemSpawner::CreateItems() {
    engine::GameObject* holder = CreateHolder("PanelItems");
    const auto* level = dynamic_cast<const WeightsLevelJSON*>(_lvl);
    // levels name few pictures, most often one for every stone: each is looked up once
    std::map<std::string, engine::SpritePtr> sprites;
    for (size_t i = 0; i < _itemPlaces.size(); ++i) {
        IItemPlace* place = _itemPlaces[i].get();
        // A bad row or an empty place costs only its own stone; the loop goes on. Places beyond
        // the last row are logged too.
        if (!place || !level || i >= level->weights.size() || level->weights[i].size() != 3) {
            engine::Log::Error("ITEMDATASPAWNEDINCORRECTLY");
            continue;
        }
        const std::vector<std::string>& row = level->weights[i];
        engine::GameObject* go = engine::Instantiate(_itemPrefab, holder->transform());
        go->transform()->SetPosition(place->GetPosition());
        auto sprite = sprites.find(row[0]);
        if (sprite == sprites.end()) sprite = sprites.emplace(row[0], GetSprite(_lvlFolder, row[0])).first;
        // A weight that does not parse becomes 0, and any third cell other than "1" hides the
        // number.
        std::shared_ptr<WeightsData> data = WeightsModelBuilder()
                                                .SetSprite(sprite->second)
                                                .SetDefaultPlace(place)
                                                .SetWeight(ParseWeight(row[1]).value_or(0.0f))
                                                .SetDisplay(row[2] == "1")
                                                .Build();
        auto* stone = go->GetComponent<WeightsItem>();
        if (!data || !stone) {
            engine::Log::Error("ITEMDATASPAWNEDINCORRECTLY");
            continue;
        }
        // The data goes in first, because SetData reads it for the label.
        stone->SetItemData(data);
        stone->SetData();
        _panelItems.emplace_back(stone);
        ItemScaler::CorrectItemScale(go, place->Width(), place->Height());
    }
}

// Keeps the order of creation and leaves out references that are empty or hold another kind of
// item.
std::vector<WeightsItem*> WeightsItemSpawner::Stones() const {
    std::vector<WeightsItem*> stones;
    for (const auto& ref : _panelItems)
        if (auto* stone = dynamic_cast<WeightsItem*>(ref.get())) stones.push_back(stone);
    return stones;
}

// ---- WeightsLevelLoader ----

WeightsLevelJSON WeightsLevelLoader::FallbackLevel() {
    // The fallback can be won: the total is 2, and one stone in each pan balances it.
    WeightsLevelJSON level;
    level.levelType = "Weights";
    level.amountOfPlaces = 2;
    level.weights = {{"Stone", "1", "1"}, {"Stone", "1", "1"}};
    return level;
}

// ---- WeightsPlaceSpawner ----

void WeightsPlaceSpawner::CalculateItemPlaceSize() {
    // The row list must not be empty, since max_element is dereferenced and the row count is a
    // divisor below.
    if (_maxPlacesInARow < 0 || _eachRowAmount.empty()) {
        engine::Log::Error("Incorrect maxPlacesAmount");
        return;
    }
    const float rows = static_cast<float>(_eachRowAmount.size());
    const float longest = static_cast<float>(*std::max_element(_eachRowAmount.begin(), _eachRowAmount.end()));
    const float x = _basePlaceConfigSO->xPadding;
    const float y = _basePlaceConfigSO->yPadding;
    const CameraCalculator* calculator = _cameraCalculator.get();
    const float safeWidth = calculator ? calculator->SafeAreaWidth : 0;
    // Takes the tighter of the two fits. Two rows of three, panel height 2.2, safe width 4 and
    // paddings 0.1 give a height of 1.0 and a width of about 1.23, so the side is 1.0 and the
    // panel becomes 3.2 by 2.1. The panel height is an input here and is overwritten at the end,
    // so a second call starts from 2.1.
    const float height = _itemPanelHeight / rows - y;
    const float width = safeWidth / longest - x;
    const float side = std::min(height, width);
    _itemPlaceHeight = _itemPlaceWidth = side;
    _itemPanelWidth = x * (longest - 1) + side * longest;
    _itemPanelHeight = y * (rows - 1) + side * rows;
}

}  // namespace GameScripts::Weights
