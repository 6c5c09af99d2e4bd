/*
 * Builds a ball-sort board from a level record and turns clicks on tubes into ball moves.
 * Initialize has the spawner instantiate and size the tubes, wires their events to the manager,
 * and then BuildBalls fills them. A first click on a filled tube lifts its top run of equal balls
 * into _selectedItems; a second click either starts the transfer routine or lowers them again.
 * _clickIsPossible shuts out clicks while a transfer runs, and a tube's OnItemPlaced is passed on
 * as OnSwitched. Builds append to _tubes and _allSortItems, so Discard has to come between two
 * calls of Initialize.
 */
#include "quendle/games/sort/sort_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/sort/sort_rules.h"

namespace GameScripts::Sort {

namespace {

void PlayTap() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
}

// Null for a tube without a renderer, so callers test the result before tinting.
engine::SpriteRenderer* Picture(SortPlaceContainer* tube) { return tube->GetComponent<engine::SpriteRenderer>(); }

// Centre x of tube k of a row of `count` centred on x = 0.
float RowX(int k, int count, float w, float padding) {
    // The row is count widths plus count - 1 gaps; its left edge lies half of that left of zero,
    // and tube 0 sits half a width further in. With count = 2, w = 1 and padding = 0.2 the row is
    // 2.2 wide, so the centres are 0.5 - 1.1 = -0.6 and -0.6 + 1.2 = 0.6.
    return w * 0.5f - (padding * static_cast<float>(count - 1) + w * static_cast<float>(count)) * 0.5f +
           static_cast<float>(k) * (w + padding);
}

}  // namespace

// ---- configuration ----

engine::SpritePtr SortPlaceContainerDataSO::Sprite() const {
    engine::SpritePtr whole = engine::LoadSprite(sprite);
    if (!whole) return nullptr;
    // Makes a second sprite over the same texture, rect and pivot, because the border used for
    // slicing comes from the configuration, not from the loaded picture.
    return engine::Sprite::Create(whole->texture, whole->rect, whole->pivot, whole->pixelsPerUnit, spriteBorder);
}

void from_json(const nlohmann::json& j, SortPlaceContainerDataSO& data) {
    LevelJsonReader reader(j, SortPlaceContainerDataSO::c_path);
    std::string container, item, place;
    std::vector<float> border;
    reader.Require("containerPrefab", container);
    reader.Require("itemPrefab", item);
    reader.Require("placePrefab", place);
    reader.Require("sprite", data.sprite);
    reader.Optional("spriteBorder", border);
    reader.Optional("xPadding", data.xPadding);
    reader.Optional("yPadding", data.yPadding);
    data.containerPrefab = engine::Template{container};
    data.itemPrefab = engine::Template{item};
    data.placePrefab = engine::Template{place};
    // A list of any length other than four is ignored, and spriteBorder keeps the value it had.
    if (border.size() == 4) data.spriteBorder = {border[0], border[1], border[2], border[3]};
}

// ---- layout ----

SortPlaceContainerSpawner::SortPlaceContainerSpawner(const SortPlaceContainerDataSO& data, const SortLevelJSON& lvl,
                                                     const CameraCalculator& cameraCalculator,
                                                     engine::Transform* parent) {
    _sprite = data.Sprite();
    _xPadding = data.xPadding;
    const int n = static_cast<int>(lvl.balls.size());
    const int capacity = lvl.maxPlaces;
    // The width that fills the safe area in one row; std::max keeps the division defined for a
    // level with no tubes.
    float w = cameraCalculator.SafeAreaWidth / static_cast<float>(std::max(n, 1)) - data.xPadding;
    _maxLength = c_maxRowLength;
    _lvlBallsLength = n;
    // Zero or negative for four tubes or fewer; the layout reads it only above that.
    _secondLength = n - c_maxRowLength;
    if (n > c_maxRowLength) {
        // The longer row has to end up in _maxLength, because it sets the common width. Nine tubes
        // give 5 and 4, swapped to 4 above and 5 below; six give 2 above and 4 below without a
        // swap.
        if (_secondLength > _maxLength) std::swap(_secondLength, _maxLength);
        w = cameraCalculator.SafeAreaWidth / static_cast<float>(_maxLength) - data.xPadding;
    }
    engine::Log::Info(engine::Format("{0}", cameraCalculator.SafeAreaWidth));
    engine::Log::Info(engine::Format("Glass width: {0}", w));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = engine::Instantiate(data.containerPrefab, parent);
        auto* tube = go ? go->GetComponent<SortPlaceContainer>() : nullptr;
        if (!tube) {
            engine::Log::Error(engine::Format("SortPlaceContainerSpawner : template {0} has no SortPlaceContainer",
                                              data.containerPrefab.name));
            continue;
        }
        tube->StartingItems = lvl.balls[static_cast<size_t>(i)];
        tube->MaxPlaces = capacity;
        tube->Number = i + 1;
        // Provisional: the height check below may shrink w, after which the width is written
        // again.
        tube->Width = w;
        PlaceContainers.emplace_back(tube);
    }
    const float area = cameraCalculator.GameAreaHeight;
    // One row must fit capacity + 2 widths into the area less yPadding, two rows 2 * (capacity +
    // 1) widths into the area less half of yPadding. With capacity 4, an area of 8 and yPadding
    // 0.5, six tubes can be at most 7.75 / 10 = 0.775 wide.
    auto tooTall = [&](float width) {
        if (n <= c_maxRowLength) return width * static_cast<float>(capacity + 2) > area - data.yPadding;
        return 2 * width * static_cast<float>(capacity + 1) > area - data.yPadding * 0.5f;
    };
    // From 1.3 against a limit of 0.775, 27 steps of 0.02 lead to 0.76. The step count caps the
    // loss at about 10 units, so the loop ends even if nothing fits; the result may then be zero
    // or negative.
    for (int reductions = 0; tooTall(w) && reductions < c_maxReductions; ++reductions) w -= c_reductionStep;
    _glassWidth = w;
    for (const auto& ref : PlaceContainers)
        if (SortPlaceContainer* tube = ref.get()) tube->Width = w;
    if (w <= 0) return;  // the manager refuses the build
    // Sizes come first, since SetPositions reads the _srHeight stored by this call.
    SetColliderAndRendererSize(capacity);
    SetPositions();
}

void SortPlaceContainerSpawner::SetColliderAndRendererSize(int capacity) {
    const float w = _glassWidth;
    const float cap = static_cast<float>(capacity);
    for (const auto& ref : PlaceContainers) {
        SortPlaceContainer* tube = ref.get();
        if (!tube) continue;
        auto* sr = tube->GetComponent<engine::SpriteRenderer>();
        if (!sr) sr = tube->gameObject()->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(_sprite);
        // Relative to the order the renderer already has, so a second call on the same tube would
        // push it back another step.
        sr->SetSortingOrder(sr->sortingOrder() - 1);
        sr->SetDrawMode(engine::SpriteDrawMode::Sliced);
        // The picture is 12% wider than the tube and a tenth of a width taller than its slots: w =
        // 1 with four slots gives 1.12 by 4.1, while the collider below is 1 by 4.
        const engine::Vector2 size{w + w / 10 + w / 50, w / 10 + w * cap};
        sr->SetSize(size);
        engine::Log::Info(engine::Format("{0} mp", capacity));
        engine::Log::Info(engine::Format("Sr size:({0}, {1})", size.x, size.y));
        _srHeight = w / 10 + w * cap;
        auto* box = tube->GetComponent<engine::BoxCollider2D>();
        if (!box) box = tube->gameObject()->AddComponent<engine::BoxCollider2D>();
        box->SetSize({w, w * cap});
    }
}

void SortPlaceContainerSpawner::SetPositions() {
    const float w = _glassWidth;
    const int n = _lvlBallsLength;
    for (int k = 0; k < static_cast<int>(PlaceContainers.size()); ++k) {
        SortPlaceContainer* tube = PlaceContainers[static_cast<size_t>(k)].get();
        if (!tube) continue;
        engine::Transform* t = tube->transform();
        const float ownY = t->position().y;
        if (n <= c_maxRowLength) {
            t->SetPosition({RowX(k, n, w, _xPadding), ownY, 0});
        } else if (k < _secondLength) {
            // The row centres end up _srHeight + _xPadding apart, which leaves a gap of _xPadding
            // between the pictures, and both rows move down by one width. With w = 1, a height of
            // 4.1 and padding 0.2 the offsets are +1.15 here and -3.15 for the lower row, 4.3
            // apart.
            t->SetPosition({RowX(k, _secondLength, w, _xPadding), ownY + _srHeight * 0.5f + _xPadding * 0.5f - w, 0});
        } else {
            // Subtracting _secondLength restarts the count for the lower row: of six tubes, k = 2
            // is its first.
            t->SetPosition(
                {RowX(k - _secondLength, _maxLength, w, _xPadding), ownY - _srHeight * 0.5f - _xPadding * 0.5f - w, 0});
        }
    }
}

// ---- manager ----

void SortPlaceContainerManager::Initialize() {
    CameraCalculator* calculator = _cameraCalculator.get();
    if (!_data || !calculator) {
        engine::Log::Error("SortPlaceContainerManager : set _data and _cameraCalculator; nothing is built");
        return;
    }
    // Has to precede the spawner, which reads SafeAreaWidth and GameAreaHeight from the
    // calculator.
    calculator->Initialize();
    // Slots parked under an inactive root are inactive in the hierarchy too. Discard leaves the
    // root and the pool in place for the next build.
    if (!_poolRoot) {
        _poolRoot = engine::GameObject::Create("SlotPool", transform());
        _poolRoot->SetActive(false);
    }
    // One pool serves every build of the scene.
    if (!_objPooler) _objPooler = std::make_shared<ObjectPooler>(_data->placePrefab, c_poolSize, _poolRoot.get());
    SortPlaceContainerSpawner spawner(*_data, Lvl, *calculator, transform());
    _glassWidth = spawner.GlassWidth();
    // Negated rather than written as <= 0, so that a NaN width is refused as well.
    if (!(spawner.GlassWidth() > 0)) {
        engine::Log::Error(engine::Format(
            "SortPlaceContainerManager : the tubes get a width of {0} on this screen; the level is not built",
            spawner.GlassWidth()));
        // The tubes were instantiated before the width was settled and are not yet in _tubes,
        // where Discard would look, so they are destroyed here.
        for (const auto& ref : spawner.PlaceContainers)
            if (SortPlaceContainer* tube = ref.get()) engine::DestroyImmediate(tube->gameObject());
        return;
    }
    engine::Log::Info(engine::Format("{0} lvlble", static_cast<int>(spawner.PlaceContainers.size())));
    // The handlers capture a Ref and test it instead of using a bare this pointer.
    engine::Ref<SortPlaceContainerManager> self(this);
    for (const auto& ref : spawner.PlaceContainers) {
        SortPlaceContainer* tube = ref.get();
        if (!tube) continue;
        TubeWiring wiring;
        wiring.tube = tube;
        // The returned id is kept in the wiring because Discard needs it to remove this handler.
        wiring.clicked = tube->OnClicked.Add([self](SortPlaceContainer* t) {
            if (self) self->ContainerClicked(t);
        });
        tube->MaxPlaces = Lvl.maxPlaces;
        // Needed before BuildBalls: without a pool SpawnNewPlace returns null and no ball can be
        // placed.
        tube->Pool = _objPooler;
        tube->PoolRoot = _poolRoot;
        // Connected before BuildBalls, so listeners of OnSwitched also hear each ball placed
        // during the build, at a point where that ball is not yet in _allSortItems.
        wiring.placed = tube->OnItemPlaced.Add([self] {
            if (self) self->InvokeOnSwitched();
        });
        _tubes.push_back(wiring);
    }
    BuildBalls();
}

void SortPlaceContainerManager::BuildBalls() {
    for (const TubeWiring& wiring : _tubes) {
        SortPlaceContainer* tube = wiring.tube.get();
        if (!tube) continue;
        for (int entry : tube->StartingItems) {
            // Zero means no ball and takes up no slot: {3, 0, 5} puts the 5 directly on the 3.
            if (entry == 0) continue;
            if (!tube->HasCapacity()) {
                engine::Log::Error(engine::Format(
                    "SortPlaceContainerManager : tube {0} lists more balls than its capacity {1}; the rest are not made",
                    tube->Number, tube->MaxPlaces));
                break;
            }
            engine::GameObject* go = engine::Instantiate(_data->itemPrefab, tube->transform());
            auto* ball = go ? go->GetComponent<SortItem>() : nullptr;
            if (!ball) {
                engine::Log::Error("SortPlaceContainerManager : the ball template has no SortItem");
                if (go) engine::DestroyImmediate(go);
                // All balls come from this one template, so filling stops for the remaining tubes
                // too; what was built so far stays.
                return;
            }
            // Set before placing, because TryPlaceItem raises OnItemPlaced and a listener may read
            // the number.
            ball->Representation = entry;
            if (!tube->TryPlaceItem(ball)) {
                engine::DestroyImmediate(go);
                continue;
            }
            ball->RaiseSortingOrder(1);
            ball->DefaultColor = GetBallColor(entry);
            if (engine::SpriteRenderer* sr = ball->Sr()) sr->SetColor(ball->DefaultColor);
            if (engine::Transform* mark = go->transform()->Find("Mark")) {
                if (auto* markSr = mark->gameObject()->GetComponent<engine::SpriteRenderer>()) {
                    const std::string picture = BallMarkPicture(entry);
                    markSr->SetSprite(picture.empty() ? nullptr : engine::LoadSprite(picture));
                    // Read after the ball's own order was raised above, so the mark lies one step
                    // over it; without a ball renderer the mark keeps its order.
                    markSr->SetSortingOrder(ball->Sr() ? ball->Sr()->sortingOrder() + 1 : markSr->sortingOrder());
                }
            }
            if (!go->GetComponent<engine::CircleCollider2D>()) go->AddComponent<engine::CircleCollider2D>();
            // SortItem's drag handlers return at once while IsDisabled() holds, which leaves moves
            // to clicks on tubes.
            ball->Disable();
            _allSortItems.emplace_back(ball);
        }
    }
}

void SortPlaceContainerManager::Discard() {
    // The transfer is stopped first, as it could otherwise resume on tubes and balls taken down
    // below.
    if (_transfer.IsRunning()) StopRoutine(_transfer);
    _transfer = {};
    // Lifted balls are let go, so the shell hears a drop for every pick.
    if (SortItem* moving = _movingItem.get()) moving->Drop();
    // The ball in flight has already left _selectedItems, so the loop below would miss it; hence
    // its separate Drop.
    _movingItem = nullptr;
    for (const auto& ref : _selectedItems)
        if (SortItem* ball = ref.get()) ball->Drop();
    _selectedItems.clear();
    _chosenContainer = nullptr;
    _clickedContainer = nullptr;
    _selectedRepresentation = -1;
    // A stopped transfer never reaches its own reset of this flag, and clicks would stay blocked
    // in the next build.
    _clickIsPossible = true;
    for (TubeWiring& wiring : _tubes) {
        SortPlaceContainer* tube = wiring.tube.get();
        if (!tube) continue;
        tube->OnClicked.Remove(wiring.clicked);
        tube->OnItemPlaced.Remove(wiring.placed);
        tube->StopAllRoutines();
        // Slots are children of the tube and must go back to the pool before it is destroyed, or
        // they would be destroyed with it. The balls are children as well and do go with it.
        tube->ReturnAllPlaces();
        engine::DestroyImmediate(tube->gameObject());
    }
    _tubes.clear();
    _allSortItems.clear();
    if (_objPooler) _objPooler->DisableAll();
}

void SortPlaceContainerManager::ContainerClicked(SortPlaceContainer* tube) {
    if (!_clickIsPossible || !tube) return;
    _clickedContainer = tube;
    if (engine::SpriteRenderer* sr = Picture(tube)) sr->SetColor(c_chosenColor);
    SortPlaceContainer* chosen = _chosenContainer.get();
    if (!chosen && tube->IsEmpty()) {
        engine::Log::Info("SortPlaceContainerManager : clickedContainer is empty ");
        return;
    }
    if (!chosen) {
        engine::Log::Info("SortPlaceContainerManager : Select Items from ");
        AddToChosenContainers(tube);
        PlayTap();
        return;
    }
    if (tube == chosen) {
        engine::Log::Info("SortPlaceContainerManager : same container");
        ClearChosenContainers();
        return;
    }
    // A move is allowed onto an empty tube or onto a resting top ball of the same number: a lifted
    // 3 may go onto a 3 but not onto a 5. A full tube with a matching top passes as well; the
    // transfer then finds no free place and moves nothing.
    SortItem* top = nullptr;
    if (tube->IsEmpty()) {
        engine::Log::Info("SortPlaceContainerManager : clicked container is empty");
    } else if (tube->TryGetTopNotRaisedItem(top) && top->Representation == _selectedRepresentation) {
        engine::Log::Info("SortPlaceContainerManager : clicked container have item with same representation");
    } else {
        engine::Log::Info(
            "SortPlaceContainerManager : clicked container is not empty and top item is not have same representation");
        DropBallsAndClearChosenContainers();
        return;
    }
    _transfer = StartRoutine(PlaceItemsFromContainerToContainer(chosen, tube));
}

void SortPlaceContainerManager::AddToChosenContainers(SortPlaceContainer* tube) {
    _chosenContainer = tube;
    // The top ball comes first, and _selectedItems keeps that order, which the transfer relies on
    // when it takes from the front.
    const std::vector<SortItem*> raised = tube->RaiseBalls();
    for (SortItem* ball : raised) ball->Pick();
    for (SortItem* ball : raised) _selectedItems.emplace_back(ball);
    if (!_selectedItems.empty() && _selectedItems.front()) _selectedRepresentation = _selectedItems.front()->Representation;
    engine::Log::Info(engine::Format("AddToChosenContainers : raisedBalls.Count {0}", static_cast<int>(raised.size())));
}

engine::Routine SortPlaceContainerManager::PlaceItemsFromContainerToContainer(engine::Ref<SortPlaceContainer> from,
                                                                              engine::Ref<SortPlaceContainer> to) {
    _clickIsPossible = false;
    // With 3 of 4 slots taken and two balls lifted, free is 1: one ball moves, the other stays in
    // _selectedItems and is lowered at the end.
    int free = to ? to->MaxPlaces - to->SlotCount() : 0;
    engine::Log::Info(
        engine::Format("SortPlaceContainerManager : PlaceItemsFromContainerToContainer freePlacesCount {0}", free));
    // Both tubes are tested again on each pass, because the wait inside spans frames in which they
    // may go away.
    while (free > 0 && !_selectedItems.empty() && from && to) {
        engine::Ref<SortItem> ball = _selectedItems.front();
        _selectedItems.erase(_selectedItems.begin());
        if (!ball) continue;
        // Pops the source's top slot, which is the one under the front ball of the selection.
        from->RemoveItem();
        _movingItem = ball;
        co_await to->JumpItemToFirstEmptyPlaceCo(ball, true);
        _movingItem = nullptr;
        if (ball) ball->Drop();
        --free;
    }
    // Has to come before the clearing below, which resets _selectedRepresentation to -1 and would
    // lose the colour.
    if (to) to->TryPlayParticles(GetBallColor(_selectedRepresentation));
    _clickIsPossible = true;
    DropBallsAndClearChosenContainers();
}

void SortPlaceContainerManager::DropBallsAndClearChosenContainers() {
    if (SortPlaceContainer* clicked = _clickedContainer.get()) clicked->StartRoutine(clicked->LowerBallsCo());
    ClearChosenContainers();
}

void SortPlaceContainerManager::ClearChosenContainers() {
    engine::Log::Info(engine::Format("SortPlaceContainerManager : ClearChosenContainers PlaceContainers.Count {0}",
                                     static_cast<int>(_tubes.size())));
    PlayTap();
    _selectedRepresentation = -1;
    // All tubes can be asked, since TryLowerBall returns at once for a ball that is not raised.
    for (SortPlaceContainer* tube : PlaceContainers()) tube->StartRoutine(tube->LowerBallsCo());
    // Balls that were transferred have been erased from the list and dropped already, so they do
    // not get a second Drop here.
    for (const auto& ref : _selectedItems)
        if (SortItem* ball = ref.get()) ball->Drop();
    _chosenContainer = nullptr;
    _selectedItems.clear();
    ClearColors();
}

void SortPlaceContainerManager::ClearColors() {
    for (SortPlaceContainer* tube : PlaceContainers())
        if (engine::SpriteRenderer* sr = Picture(tube)) sr->SetColor(engine::Color::White());
}

void SortPlaceContainerManager::InvokeOnSwitched() {
    if (OnSwitched.size() > 0) OnSwitched.Invoke();
}

engine::Color SortPlaceContainerManager::GetBallColor(int representation) { return BallColor(representation); }

// Collected anew on each call, leaving out tubes whose Ref is null.
std::vector<SortPlaceContainer*> SortPlaceContainerManager::PlaceContainers() const {
    std::vector<SortPlaceContainer*> tubes;
    for (const TubeWiring& wiring : _tubes)
        if (SortPlaceContainer* tube = wiring.tube.get()) tubes.push_back(tube);
    return tubes;
}

std::vector<SortItem*> SortPlaceContainerManager::AllSortItems() const {
    std::vector<SortItem*> balls;
    for (const auto& ref : _allSortItems)
        if (SortItem* ball = ref.get()) balls.push_back(ball);
    return balls;
}

std::vector<engine::GameObject*> SortPlaceContainerManager::GetBottomContainers() const {
    const std::vector<SortPlaceContainer*> tubes = PlaceContainers();
    std::vector<engine::GameObject*> lower;
    if (tubes.empty()) return lower;
    float top = tubes.front()->transform()->position().y;
    for (SortPlaceContainer* tube : tubes) top = std::max(top, tube->transform()->position().y);
    // In a single row all tubes share one y, so nothing is strictly below the top and the result
    // is empty. With six tubes it holds the four of the lower row.
    for (SortPlaceContainer* tube : tubes)
        if (tube->transform()->position().y < top) lower.push_back(tube->gameObject());
    return lower;
}

engine::Vector2 SortPlaceContainerManager::ColliderContainerSize() const {
    const std::vector<SortPlaceContainer*> tubes = PlaceContainers();
    // The first tube stands for all, as the spawner gives them one common size; without tubes the
    // result is a default Vector2.
    auto* box = tubes.empty() ? nullptr : tubes.front()->GetComponent<engine::BoxCollider2D>();
    return box ? box->size() : engine::Vector2{};
}

engine::Vector2 SortPlaceContainerManager::SpriteContainerSize() const {
    const std::vector<SortPlaceContainer*> tubes = PlaceContainers();
    auto* sr = tubes.empty() ? nullptr : tubes.front()->GetComponent<engine::SpriteRenderer>();
    return sr ? sr->size() : engine::Vector2{};
}

}  // namespace GameScripts::Sort
