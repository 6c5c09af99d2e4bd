/*
 * Puts together the pipes game: tiles with a water layer, water spatters, the board and its input,
 * and the links between them. The registration function stores the tile, spatter and scene
 * builders under fixed names and hands the levels config to the shell. Building the scene later
 * fetches that same config for the controller and loads the tile pictures' config for the board,
 * which the debug designer then shares. A touch on a tile reaches the sound sender through a
 * listener.
 */
#include "app/pollund_pipes_scene.h"

#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "pollund/core/scene_utilities.h"
#include "pollund/pipes/pipes_scene.h"
#include "shell/core/logic_games_catalogue.h"

namespace app {

namespace {

using namespace engine;
using namespace Kestrova;
using namespace Kestrova::Pipes;
using Runtime::Managers::Events::BoolGameEvent;

constexpr float kPixelsPerUnit = 256;
// The spatter's width in world units (its picture is one unit square).
constexpr float kSpatterSize = 0.45f;

// A null picture gives a renderer with its order set but no sprite, for layers whose picture is
// decided later. Sprites loaded here use 256 pixels per unit, so a picture 256 pixels wide covers
// one world unit.
SpriteRenderer* AddSprite(GameObject* go, const char* picture, int order) {
    auto* r = go->AddComponent<SpriteRenderer>();
    if (picture) r->SetSprite(LoadSprite(picture, kPixelsPerUnit));
    r->SetSortingOrder(order);
    return r;
}

// A cell background, the pipe picture and the water overlay above it.
GameObject* BuildTile(Transform* parent) {
    GameObject* root = GameObject::Create("PipesBoardTile", parent);
    AddSprite(GameObject::Create("Cell", root->transform()), "Pipes/cell", 0);
    auto* tile = root->AddComponent<PipesBoardTile>();
    // Pipe and water start empty because one template serves every pipe type. Orders 0, 1 and 2
    // keep the cell below the pipe and the pipe below the water.
    tile->_pipeSpite = AddSprite(GameObject::Create("Pipe", root->transform()), nullptr, 1);
    tile->_waterPipeSpite = AddSprite(GameObject::Create("Water", root->transform()), nullptr, 2);
    return root;
}

GameObject* BuildSpatter(Transform* parent) {
    GameObject* root = GameObject::Create("SpatterWater", parent);
    root->transform()->SetLocalScale({kSpatterSize, kSpatterSize, 1});
    // Order 5 draws the spatter over the tile layers, which end at 2, so it stays visible where it
    // overlaps a tile.
    AddSprite(root, "Pipes/spatter", 5);
    return root;
}

void BuildScene(Scene&) {
    // No background picture is passed, so the camera shows just this colour behind the board.
    Camera* camera = pollund::AddBoardCamera("Pipes Camera", Color{0.10f, 0.13f, 0.20f, 1});

    GameObject* game = GameObject::Create("PipesGame");
    auto* board = game->AddComponent<PipesBoardController>();
    board->_tilesConfig = PollundPipesTilesConfig();
    board->_tileTemplate = Template{kPollundPipesTileTemplate};
    board->_tilesContainer = GameObject::Create("Tiles", game->transform())->transform();
    board->_defaultBoardSize = {3, 3};

    auto* spatter = game->AddComponent<SpatterWaterController>();
    spatter->_spatterWatersContainer = GameObject::Create("Spatters", game->transform())->transform();
    spatter->_spatterWaterTemplate = Template{kPollundPipesSpatterTemplate};

    GameObject* inputObject = GameObject::Create("PipesInput");
    inputObject->AddComponent<AllDevicesGesturesDetector>();
    auto* input = inputObject->AddComponent<PipesTilesSelectionController>();

    auto* controller = game->AddComponent<PipesSceneController>();
    controller->_levelsConfig = PollundPipesLevelsConfig();
    controller->_inputController = input;
    controller->_boardController = board;
    controller->_spatterWaterController = spatter;

    auto* field = game->AddComponent<PipesGameFieldParametersGetter>();
    field->_boardController = board;
    auto* tutorial = game->AddComponent<PipesTutorialParametersGetter>();
    tutorial->_pipesBoardController = board;
    tutorial->_tileIndex = kPollundPipesTutorialTileIndex;

    // Just the tap channel is filled in, since this scene hooks up no second sound.
    auto* sounds = game->AddComponent<SoundEventsSender>();
    sounds->_tapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundPipesTapSoundKey);
    Ref<SoundEventsSender> soundsRef(sounds);
    input->TileDidTapped.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendTapSoundEvent();
    });

    auto* designer = game->AddComponent<DebugPipesOnBoard>();
    // The designer takes the board's own pointer, so both work from one tiles config, and both get
    // null if it could not be loaded.
    designer->_tilesConfig = board->_tilesConfig;
    designer->_boardController = board;

    // The adapter is kept because this scene needs extra room around the field. A spatter 0.45
    // wide, centred on an outer edge, sticks out 0.225, which on two opposite sides adds up to
    // 0.45 per axis.
    auto* adapter = pollund::AddLoaderAdapter(game, controller, field, tutorial, camera);
    // A spatter sits mid-edge and reaches half its width past the outer cells on each side.
    adapter->_additionalGameFieldSize = {kSpatterSize, kSpatterSize};
}

}  // namespace

std::shared_ptr<PipesLevelsConfig> PollundPipesLevelsConfig() {
    // Built on the first call and kept until the program ends, so the shell's loader and the
    // scene's controller hold the same object.
    static const auto config = std::make_shared<PipesLevelsConfig>(
        kPollundPipesSceneName, kPollundPipesLevelsPath,
        std::vector<PipeType>{PipeType::Source, PipeType::Target, PipeType::None});
    return config;
}

std::shared_ptr<const TilesConfig> PollundPipesTilesConfig() {
    static std::shared_ptr<const TilesConfig> config;
    // A failed load leaves the pointer null, so the next call tries again; once a load succeeds,
    // later calls return that object without reading the asset.
    if (!config) config = TilesConfig::Load(kPollundPipesTilesConfigPath);
    return config;
}

// Run this before the scene is opened, because the board and the spatter controller refer to their
// templates by name. The tiles config is not touched here; it is first needed when the scene is
// built.
void RegisterPollundPipesScene() {
    Templates::Register(kPollundPipesTileTemplate, BuildTile);
    Templates::Register(kPollundPipesSpatterTemplate, BuildSpatter);
    SceneManager::Register(kPollundPipesSceneName, BuildScene);
    pollund::RegisterKindAssets("PipesLoader", "PipesDataGetter", PollundPipesLevelsConfig());
}

}  // namespace app
