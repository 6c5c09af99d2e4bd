/*
 * Builds an equations level, carries dropped tiles to grid places and decides when the level is
 * won. Start loads the level through one of two loaders, spawns the tiles, then cuts the grid
 * matrix into Equation objects by row and by column. A drop runs through OnItemDropped to a
 * place's TryPlaceItem, and an equation that turns correct calls TryCompleteLevel. Tile and
 * equation subscriptions are kept as tokens, which Unwire gives back both when the level's items
 * are disabled and when the controller is destroyed.
 */
#include "quendle/games/equations/equations_controller.h"

#include <cmath>
#include <limits>

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/pointer.h"
#include "quendle/framework/singletons.h"
#include "quendle/framework/scene_search.h"

namespace GameScripts::Equations {

namespace {
constexpr const char* kTag = "[Quendle] EquationsGameController : ";
}

// ---- EquationsDiscard ----

EquationsDiscard::EquationsDiscard(std::vector<EquationsItem*> tiles) {
    for (EquationsItem* tile : tiles) _items.emplace_back(tile);
}

// Handles one tile at a time: the place it lies on is emptied first, then its own link is set to
// home before home is asked to take it. A tile that no longer exists is skipped, and one without a
// home ends up with no current place.
void EquationsDiscard::DiscardLevel() {
    for (const auto& ref : _items) {
        EquationsItem* tile = ref.get();
        if (!tile) continue;
        if (IItemPlace* place = tile->CurrentPlace()) place->RemoveItem();
        IItemPlace* home = tile->DefaultPlace();
        tile->SetCurrentPlace(home);
        if (home) home->TryPlaceItem(tile);
        tile->SetPosition();
    }
}

// ---- EquationTutorial ----

engine::Routine EquationTutorial::StartTutorialCor() {
    // Needs a start and an end point; with fewer there is nothing to show.
    const size_t n = _waypoints.size();
    if (n < 2) co_return;
    for (size_t i = 1; i < n; ++i) {
        // The pause grows with the step. With a delay of 0.8 and two waypoints the arrow waits 0.8
        // s, glides for 0.8 s, shrinks in 0.15 s, travels back in 0.4 s of another 0.8 s wait and
        // grows in 0.1 s before the next run starts.
        co_await engine::WaitForSeconds(_delay * static_cast<float>(i));
        engine::GameObject* arrow = _arrow.get();
        if (!arrow) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[i], _delay);
        if (!_isStopped && i == n - 1) {
            co_await engine::WaitForSeconds(_delay);
            // The arrow can be destroyed during a wait, so it is fetched again after each one
            // before it is used.
            if (!(arrow = _arrow.get())) co_return;
            // Read before the shrinking starts, since afterwards the arrow's own scale is zero and
            // the size to grow back to would be lost.
            const engine::Vector3 scale = arrow->transform()->localScale();
            engine::Tween::Scale(arrow->transform(), engine::Vector3::Zero(), 0.15f);
            co_await engine::WaitForSeconds(0.15f);
            if (!(arrow = _arrow.get())) co_return;
            engine::Tween::Move(arrow->transform(), _waypoints[0], _delay * 0.5f);
            co_await engine::WaitForSeconds(_delay);
            if (!(arrow = _arrow.get())) co_return;
            engine::Tween::Scale(arrow->transform(), scale, 0.1f);
            if (!_isStopped) StartRun();
            co_return;
        }
    }
}

// ---- EquationsGameController ----

const EquationsLevelJSON& EquationsGameController::level() const {
    // Static because the function returns a reference, which has to stay valid after the call when
    // neither loader exists yet.
    static const EquationsLevelJSON none;
    if (_randomLoader) return _randomLoader->LevelJSON();
    return _fileLoader ? _fileLoader->LevelJSON() : none;
}

int EquationsGameController::TopLeftNumber() const {
    return _randomLoader ? _randomLoader->TopLeftNumber() : (_fileLoader ? _fileLoader->TopLeftNumber() : 0);
}

std::vector<EquationsItem*> EquationsGameController::Tiles() const {
    return _tileSpawner ? _tileSpawner->Tiles() : std::vector<EquationsItem*>{};
}

std::vector<EquationsItemPlace*> EquationsGameController::DigitPlaces() const {
    EquationsPlaceInteractiveSpawner* grid = _interactiveSpawner.get();
    return grid ? grid->DigitPlaces() : std::vector<EquationsItemPlace*>{};
}

void EquationsGameController::Start() {
    // Either reference can be empty; later steps test both, and a level without a grid simply gets
    // no equations from here.
    EquationsPlacePanelSpawner* panel = _placeSpawnerW.get();
    EquationsPlaceInteractiveSpawner* grid = _interactiveSpawner.get();
    _placeSpawner = panel;
    const AbstractLevelLoader<EquationsLevelJSON>* loader = nullptr;
    if (LevelTracker::IsRandom()) {
        _randomLoader = std::make_unique<EquationsRandomLevelLoader>();
        _randomLoader->Load(panel, _randomLevelSo, grid, _placeConfigSo);
        // Has to come before the tiles and equations are made, as both are built from what the
        // loader holds by then.
        UseStoredGeneratedLevel(*_randomLoader);
        loader = _randomLoader.get();
    } else {
        _fileLoader = std::make_unique<EquationsLevelLoader>();
        _fileLoader->Load(panel, grid, _placeConfigSo);
        loader = _fileLoader.get();
    }

    std::vector<engine::InterfaceRef<IItemPlace>> panelPlaces;
    if (panel) panelPlaces = panel->ItemPlaces();
    // The spawner is handed a pointer to the loader's level, so the loader is kept in a member
    // rather than dropped after loading.
    _tileSpawner = std::make_unique<EquationsItemSpawner>(_itemPrefab, panelPlaces, &loader->LevelJSON(), loader->LevelFolder());
    _tileSpawner->Build();
    _itemsOnPanel = _tileSpawner->PanelItems();
    _interactivePlaces.clear();
    if (grid)
        for (EquationsItemPlace* place : grid->DigitPlaces()) _interactivePlaces.emplace_back(static_cast<IItemPlace*>(place));

    // The callbacks hold engine references and test them on each call, so an event that arrives
    // after the controller or the tile is gone does nothing.
    engine::Ref<EquationsGameController> self(this);
    for (EquationsItem* tile : Tiles()) {
        engine::Ref<EquationsItem> ref(tile);
        TileWiring wiring;
        wiring.tile = tile;
        wiring.picked = tile->SubscribeOnPicked([self] {
            if (self) self->DisableRaycastTarget();
        });
        // Raycasts are switched back on before the drop is handled, so they return even when the
        // tile lands nowhere.
        wiring.dropped = tile->SubscribeOnDropped([self, ref] {
            if (!self) return;
            self->SetRaycastTarget();
            if (ref) self->OnItemDropped(ref.get());
        });
        _tileWiring.push_back(wiring);
    }

    if (grid) _equationsMatrix = grid->EquationsMatrix();
    CreateHorizontalEquations();
    // A template of a single row has no column to read downwards.
    if (loader->LevelJSON().templ.size() > 1) CreateVerticalEquations();
    for (const auto& equation : _equations) {
        // Tokens are stored in the order of _equations; Unwire pairs the two lists by index, so
        // neither may be reordered or added to alone.
        _correctTokens.push_back(equation->OnCorrect.Add([self] {
            if (self) self->TryCompleteLevel();
        }));
    }
    _levelComplete = std::make_shared<LevelCompleteBase>();
    for (const auto& ref : panelPlaces) {
        auto* place = ref.get();
        engine::SpriteRenderer* sr = place ? place->GetGameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!sr) continue;
        if (_panelSprite) sr->SetSprite(_panelSprite);
        // Zero alpha makes the panel places invisible, while the grid places below are drawn in
        // full white.
        sr->SetColor({0, 0, 0, 0});
    }
    for (const auto& ref : _interactivePlaces) {
        auto* place = dynamic_cast<EquationsItemPlace*>(ref.get());
        engine::SpriteRenderer* sr = place ? place->Sr() : nullptr;
        if (!sr) continue;
        if (_interactiveSprite) sr->SetSprite(_interactiveSprite);
        sr->SetColor({1, 1, 1, 1});
    }
    _discarder = std::make_shared<EquationsDiscard>(Tiles());
    // Called once equations, completion step and discarder are in place, so the base start finds
    // them ready.
    AbstractGameController::Start();
    _placeContainer = grid ? grid->Container() : nullptr;
}

// The last cell of a row must carry an EquationsItemPlace to serve as the result; otherwise the
// row makes no equation. For cells X, +, X, = and 5 the text is "X+X=", and the 5 is passed
// separately as the result place.
void EquationsGameController::CreateHorizontalEquations() {
    for (const auto& row : _equationsMatrix) {
        if (row.empty()) continue;
        engine::GameObject* last = row.back().object.get();
        auto* result = last ? last->GetComponent<EquationsItemPlace>() : nullptr;
        if (!result) continue;
        std::vector<EquationsItemPlace*> places;
        std::string text;
        for (size_t c = 0; c + 1 < row.size(); ++c) {
            text += row[c].text;
            engine::GameObject* go = row[c].object.get();
            if (auto* place = go ? go->GetComponent<EquationsItemPlace>() : nullptr) places.push_back(place);
        }
        _equations.push_back(Equation::Make(places, result, text));
    }
}

// Same reading from top to bottom, with the bottom row holding the results. The width is taken
// from the first row, so the other rows must be at least that wide.
void EquationsGameController::CreateVerticalEquations() {
    const size_t rows = _equationsMatrix.size();
    const size_t cols = rows ? _equationsMatrix[0].size() : 0;
    for (size_t c = 0; c < cols; ++c) {
        engine::GameObject* last = _equationsMatrix[rows - 1][c].object.get();
        auto* result = last ? last->GetComponent<EquationsItemPlace>() : nullptr;
        if (!result) continue;
        std::vector<EquationsItemPlace*> places;
        std::string text;
        for (size_t r = 0; r + 1 < rows; ++r) {
            const GridCell& cell = _equationsMatrix[r][c];
            text += cell.text;
            engine::GameObject* go = cell.object.get();
            if (!go) continue;
            // Turned a quarter so that its strokes stand upright between the column and the result
            // beneath it.
            if (cell.text == "=") go->transform()->SetEulerAngles({0, 0, 90});
            if (auto* place = go->GetComponent<EquationsItemPlace>()) places.push_back(place);
        }
        _equations.push_back(Equation::Make(places, result, text));
        // the column's result reads from the top of its tile
        if (engine::WorldText* label = _equations.back()->ResultText()) label->SetAnchor(engine::TextAnchor::UpperCenter);
        // Only the height and the sideways offset change; the label keeps its depth.
        if (engine::WorldText* label = _equations.back()->ResultText())
            label->transform()->SetLocalPosition({0, 0.45f, label->transform()->localPosition().z});
    }
}

// Two tests in one pass. A place whose centre lies within half the summed scales of the tile's
// centre wins at once: with scales 1 and 1.2 the reach is 1.1, so a place 0.9 across and 0.5 up
// (distance about 1.03) takes it. The first such place in container order is used, not the
// nearest, and no other is tried even if it refuses the tile.
void EquationsGameController::OnItemDropped(EquationsItem* tile) {
    engine::Log::Info("OnItemDropped");
    EquationsPlaceContainer* container = _placeContainer.get();
    if (!tile || !container) return;
    // The tile rides above the finger: it lands on the box it covers, else on the box under the
    // finger, where the player sees it going.
    const engine::Vector3 at = tile->transform()->position();
    const engine::Vector3 pointer = tile->GetMousePosInWorldCoord(0);
    EquationsItemPlace* underPointer = nullptr;
    for (const auto& ref : container->ItemPlaceGOs()) {
        EquationsItemPlace* place = ref.get();
        if (!place) continue;
        const engine::Vector3 p = place->GetPosition();
        const float reach = (tile->transform()->localScale().x + place->transform()->localScale().x) * 0.5f;
        if (std::hypot(at.x - p.x, at.y - p.y) <= reach) {
            place->TryPlaceItem(tile);
            return;
        }
        // Only remembered here, because a later place may still be covered by the tile itself, and
        // that counts for more than the finger.
        if (!underPointer && std::abs(pointer.x - p.x) <= place->Width() * 0.5f &&
            std::abs(pointer.y - p.y) <= place->Height() * 0.5f)
            underPointer = place;
    }
    if (underPointer) underPointer->TryPlaceItem(tile);
}

// True as well when there are no equations at all.
bool EquationsGameController::CheckForMatch() {
    for (const auto& equation : _equations)
        if (!equation->IsCorrect()) return false;
    return true;
}

void EquationsGameController::DiscardLevel() { AbstractGameController::DiscardLevel(); }

// Can be called twice, as happens when a finished level is destroyed: the lists are emptied, so
// the second call finds nothing to remove.
void EquationsGameController::Unwire() {
    for (TileWiring& wiring : _tileWiring) {
        if (EquationsItem* tile = wiring.tile.get()) {
            tile->UnsubscribeOnPicked(wiring.picked);
            tile->UnsubscribeOnDropped(wiring.dropped);
        }
    }
    _tileWiring.clear();
    for (size_t i = 0; i < _equations.size() && i < _correctTokens.size(); ++i) _equations[i]->OnCorrect.Remove(_correctTokens[i]);
    _correctTokens.clear();
}

void EquationsGameController::DisableItems() {
    if (EquationsPlacePanelSpawner* panel = _placeSpawnerW.get()) {
        // The panel goes on the list together with the tiles still lying at home; tiles placed on
        // the grid are left out and stay visible. The list has to be filled before the base call
        // at the end.
        _levelCompleteObjsToDisable.emplace_back(panel->gameObject());
        for (EquationsItem* tile : Tiles()) {
            IItemPlace* place = tile->CurrentPlace();
            if (place && place == tile->DefaultPlace()) _levelCompleteObjsToDisable.emplace_back(tile->gameObject());
        }
    }
    Unwire();
    for (EquationsItem* tile : Tiles()) tile->SetIsDisabled(true);
    AbstractGameController::DisableItems();
}

void EquationsGameController::Tutorial() {
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    const int number = TopLeftNumber();
    EquationsItem* tile = nullptr;
    for (EquationsItem* t : Tiles()) {
        // Several tiles may show the same number; the first one with a home is taken, since that
        // home is where the arrow starts.
        if (t->Value() == number && t->DefaultPlace()) {
            tile = t;
            break;
        }
    }
    // Extreme start values let the first place replace both. Left and top are found separately:
    // places at (-1, 2) and (0, 3) give the corner (-1, 3), where no place lies, and then there is
    // no tutorial.
    float left = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::lowest();
    for (const auto& ref : _interactivePlaces) {
        if (IItemPlace* place = ref.get()) {
            left = std::min(left, place->GetPosition().x);
            top = std::max(top, place->GetPosition().y);
        }
    }
    IItemPlace* target = nullptr;
    if (EquationsPlaceInteractiveSpawner* grid = _interactiveSpawner.get()) {
        for (EquationsItemPlace* place : grid->DigitPlaces()) {
            // Exact comparison works here because left and top are copies of positions of these
            // same places.
            if (place->GetPosition().x == left && place->GetPosition().y == top) {
                target = place;
                break;
            }
        }
    }
    if (!tile || !target) {
        engine::Log::Warning(engine::Format("{0}no tutorial: {1}", kTag,
                                            !tile ? engine::Format("no tile shows the top-left number {0}", number)
                                                  : std::string("no digit place is at the top-left corner")));
        return;
    }
    if (!_arrowPrefab.valid() || !engine::Templates::Exists(_arrowPrefab.name)) return;
    engine::GameObject* arrow = InstantiateInSceneOf(gameObject(), _arrowPrefab);
    std::vector<engine::Vector3> points{tile->DefaultPlace()->GetPosition(), target->GetPosition()};
    _tutorial = std::make_shared<EquationTutorial>(arrow, points, c_tutorialDelay);
    _tutorial->StartTutorial();
}

void EquationsGameController::OnDestroy() {
    // Comes before the equations are cleared, since removing the tokens needs the equations they
    // belong to.
    Unwire();
    for (const auto& equation : _equations) equation->Dispose();
    _equations.clear();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::Equations
