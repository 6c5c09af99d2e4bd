/*
 * Assembles and runs a small drag-and-drop puzzle from level files that the tests write
 * themselves. The scene builder wires up the objects, then the controller's Start reads the level,
 * spawns slots and pieces and joins them by events: picking a piece empties its place, dropping it
 * spends a turn, and filling a slot triggers the completion check. Templates and scene have to be
 * registered, the assets folder switched and the level written before the scene loads. The
 * remaining helpers save a screenshot and supply a level rotation.
 */
#include "test_kind.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/quendle_scene_parts.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "quendle/framework/game_scene_controller.h"

namespace quendle_test {

namespace {

using namespace engine;
using GameScripts::IItem;

// 64 pixels at 64 pixels per unit make a sprite one world unit wide with its pivot in the centre.
// An object's scale is therefore also its size in units, which TestPlace relies on for its width
// and height.
SpritePtr Square(Color color) {
    auto texture = Texture::Create(64, 64, color);
    return Sprite::Create(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 64);
}

GameObject* BuildPiece(Transform* parent) {
    GameObject* go = GameObject::Create("TestPiece", parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Square({0.9f, 0.6f, 0.2f, 1}));
    // Draws a piece over the place it lies on, whose renderer keeps the default order.
    sr->SetSortingOrder(5);
    go->AddComponent<BoxCollider2D>();
    go->AddComponent<TestPiece>();
    return go;
}

GameObject* BuildPlace(Transform* parent) {
    GameObject* go = GameObject::Create("TestPlace", parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Square({0.3f, 0.35f, 0.45f, 1}));
    go->AddComponent<BoxCollider2D>();
    go->AddComponent<TestPlace>();
    return go;
}

void BuildScene(Scene&) {
    app::quendle::SceneBase base = app::quendle::BuildSceneBase("TestKind Camera");
    GameObject* game = app::quendle::CreateControllerObject("TestKindGame");
    auto* controller = game->AddComponent<TestKindController>();
    // The piece template also serves as the tutorial's arrow, so no further template is needed.
    controller->_itemPrefab = Template{kPieceTemplate};
    controller->_arrowPrefab = Template{kPieceTemplate};
    controller->_lvlCompleteDelay = 0.3f;

    GameObject* panel = GameObject::Create("Panel", game->transform());
    controller->_panel = panel->AddComponent<TestPlaceSpawner>();
    controller->_panel->_cameraCalculator = base.calculator;
    controller->_itemSpawner = panel;
    controller->_field = game->AddComponent<TestFieldGetter>();
    controller->_baseGameFieldParametersGetter = controller->_field.get();
    controller->_slotsRoot = GameObject::Create("Slots", game->transform());
}

}  // namespace

// The world scale includes the scale of the parents, so a place under a scaled panel reports its
// real size.
float TestPlace::Width() const { return transform()->lossyScale().x; }
float TestPlace::Height() const { return transform()->lossyScale().y; }

// A null item or an occupied place is ignored. The place is marked full and the item positioned
// before placed is raised, because its handler in the controller runs the completion check and
// must find the slot filled.
void TestPlace::TryPlaceItem(IItem* item) {
    if (!item || !_isEmpty) return;
    item->SetCurrentPlace(this);
    _isEmpty = false;
    _item = item;
    // The handler tests this reference, so a pick that comes after the place was destroyed does
    // nothing.
    Ref<TestPlace> self(this);
    _pickToken = item->SubscribeOnPicked([self] {
        if (self) self->RemoveItem();
    });
    item->SetPosition();
    placed.Invoke();
}

// Dropping the subscription matters once a piece moves on: if it went from A to B and A still
// listened, the next pick from B would also empty A, even with another piece in it. A second call
// finds the place empty and returns.
void TestPlace::RemoveItem() {
    if (_isEmpty) return;
    _isEmpty = true;
    if (IItem* item = _item.get()) item->UnsubscribeOnPicked(_pickToken);
    _pickToken = 0;
    _item = nullptr;
}

// This just redirects the piece; the placing itself happens on its release. On a full or inactive
// place the piece keeps its current place, and so goes back there.
void TestPlace::OnDrop(PointerEventData& data) {
    GameObject* dragged = data.pointerDrag.get();
    IItem* item = dragged ? dragged->GetComponent<IItem>() : nullptr;
    if (item && _isEmpty && _isActive) item->SetCurrentPlace(this);
}

void TestKindController::Start() {
    TestPlaceSpawner* panel = _panel.get();
    _placeSpawner = panel;
    // The level is read through the tracker's pack and number, and LevelJSON is valid after this
    // call. An unreadable level gives the loader's fallback of one slot and one turn.
    _loader.Load(panel, GameScripts::LevelTracker::PackToLoad(), GameScripts::LevelTracker::LevelToLoad());
    const TestLevelJSON& level = _loader.LevelJSON();
    _turns = level.turns;

    // The slots, in a row centred in the free area above the panel.
    GameScripts::CameraCalculator* calculator = cameraCalculator();
    const float side = panel ? std::max(panel->PlaceWidth(), 0.5f) : 1.0f;
    const float pitch = side * 1.3f;
    const float top = calculator ? calculator->TopPanelYCorner : 4;
    const float bottom = panel ? panel->TopYPos() : -4;
    const float y = (top + bottom) * 0.5f;
    // Centres the row on x = 0: three slots of side 1 have a pitch of 1.3 and stand at -1.3, 0 and
    // 1.3.
    for (int i = 0; i < level.slots; ++i) {
        GameObject* go = Instantiate(Template{kPlaceTemplate}, _slotsRoot->transform());
        go->transform()->SetLocalScale({side, side, 1});
        go->transform()->SetPosition({pitch * (static_cast<float>(i) - 0.5f * static_cast<float>(level.slots - 1)), y, 0});
        auto* slot = go->GetComponent<TestPlace>();
        Ref<TestKindController> self(this);
        slot->placed.Add([self] {
            if (self) self->TryCompleteLevel();
        });
        _slots.emplace_back(slot);
        _interactivePlaces.emplace_back(slot);
    }
    if (TestFieldGetter* field = _field.get()) {
        // Three slots of side 1 give 3.9 by 1. The maximum keeps the width at one side when the
        // level has no slots.
        field->size = {std::max(pitch * static_cast<float>(level.slots), side), side};
        field->position = {0, y};
    }

    // One piece on every panel place.
    if (panel) {
        for (const auto& ref : panel->ItemPlaces()) {
            GameScripts::IItemPlace* home = ref.get();
            if (!home) continue;
            GameObject* go = Instantiate(_itemPrefab, gameObject()->transform());
            auto* piece = go->GetComponent<TestPiece>();
            home->SetIsPanelPlace(true);
            piece->SetDefaultPlace(home);
            piece->SetCurrentPlace(home);
            piece->SetPosition(Vector2{home->GetPosition().x, home->GetPosition().y});
            home->TryPlaceItem(piece);
            Ref<TestKindController> self(this);
            piece->SubscribeOnPicked([self] {
                if (self) self->DisableRaycastTarget();
            });
            piece->SubscribeOnDropped([self] {
                if (!self) return;
                self->SetRaycastTarget();
                // Stops at zero, so a drop after the last turn reports 0 again. Without a bridge
                // the count still falls but is not announced.
                self->_turns = std::max(self->_turns - 1, 0);
                if (GameScripts::GameSceneController* bridge = self->gameSceneController())
                    bridge->FireRemainingTurnsOnChanged(self->_turns);
            });
            _pieces.emplace_back(piece);
            _itemsOnPanel.emplace_back(piece);
        }
    }
    // The base start comes last, so it runs with the slots and pieces already in place.
    AbstractGameController::Start();
}

void TestKindController::Tutorial() {
    // With the default limit of 2, level 1 gets the arrow and level 2 does not. The empty checks
    // protect the front() calls below.
    if (GameScripts::LevelTracker::LevelToLoad() >= _tutorialBelowLevel || _slots.empty() || _pieces.empty()) return;
    GameObject* arrow = Instantiate(_arrowPrefab, gameObject()->transform());
    arrow->SetName("TutorialArrow");
    std::vector<Vector3> points = {_pieces.front()->transform()->position(), _slots.front()->transform()->position()};
    _tutorial = std::make_shared<GameScripts::TutorialBase>(arrow, points, 0.5f);
    _tutorial->StartTutorial();
}

void RegisterTestKind() {
    app::quendle::RegisterQuendleFramework();
    Templates::Register(kPieceTemplate, BuildPiece);
    Templates::Register(kPlaceTemplate, BuildPlace);
    SceneManager::Register(kSceneName, BuildScene);
}

TestKindAssets::TestKindAssets() : _previous(Application::AssetsPath()) {
    namespace fs = std::filesystem;
    // The process number separates test processes running side by side, and the object's address
    // separates instances alive in the same process.
    _root = fs::temp_directory_path() / fs::path("quendle_assets_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(reinterpret_cast<uintptr_t>(this)));
    // The engine reads no file through a link out of its assets folder, so the data files are
    // copied (pictures and sounds are left behind).
    for (const auto& entry : fs::recursive_directory_iterator(_previous)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".json" && ext != ".txt") continue;
        // The relative path is kept, so resources are found under the same names as in the real
        // folder.
        const fs::path target = _root / fs::relative(entry.path(), _previous);
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
    fs::create_directories(_root / "Levels");
    Application::SetAssetsPath(_root);
    // Assets already loaded from the previous folder would otherwise still be served from the
    // cache. The destructor clears it again for the same reason.
    Resources::ClearCache();
}

TestKindAssets::~TestKindAssets() {
    Application::SetAssetsPath(_previous);
    Resources::ClearCache();
    std::error_code ec;
    // The error code overload keeps a failed deletion from throwing out of the destructor.
    std::filesystem::remove_all(_root, ec);
}

void TestKindAssets::WriteLevel(int number, const std::string& json) {
    const std::string folder = std::string("Levels/") + kTypeString + "/" + std::to_string(number);
    WriteFile(folder + "/levelJSON.json", json);
    // The itemPlace text must match kPlaceTemplate, as the panel creates its places by that name.
    WriteFile(folder + "/BasePlaceConfigSO.json",
              R"({"itemPlace": "QuendleTestPlace", "row": "QuendlePanelRow", "maxPlacesInARow": 4,
                  "xPadding": 0.2, "yPadding": 0.1, "itemPanelHeightInPercentsOfSafeArea": 25})");
}

void TestKindAssets::WriteFile(const std::string& relative, const std::string& text) {
    std::filesystem::path file = _root / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller loads it.
    std::ofstream(file) << text;
}

engine::TexturePtr SaveScreenshot(engine::testing::TestHost& host, const std::string& file) {
    engine::RenderSystem::Get().Build();
    const char* dir = std::getenv("PUZZLE_SCREENSHOT_DIR");
    // An empty variable counts as unset.
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string path = (out / file).string();
    if (!engine::sdl::SaveScreenshotPng(path)) return nullptr;
    return engine::LoadTextureFile(path);
}

std::shared_ptr<GameScripts::LevelRotationSO> TestRotation(bool isHaveTurns) {
    auto asset = std::make_shared<GameScripts::LevelRotationSO>();
    const char* order[] = {"Weights", "Equations", "SticksFigures", "Maze", "Figures", "Untangle",
                           "Sort", "Paths", "Differences", "PathsSingle", "Unblock"};
    for (const char* type : order) asset->levelTypeDatas.push_back({type, 0, false, false});
    // Replaces the entry by index, so Weights has to stay first in the list above. The turns flag
    // affects this entry alone.
    asset->levelTypeDatas[0] = {kTypeString, 0, false, isHaveTurns};
    return asset;
}

}  // namespace quendle_test
