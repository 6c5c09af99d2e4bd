/*
 * Creates the ropes game, where strokes are drawn between dots, and registers it under fixed
 * names. One levels config carries both the level source and the looks of lines and dots; the
 * board, the scene controller and the shell's loader all receive that same object. The scene
 * builder makes the board and the stroke input first, then the controller and getters that point
 * to them, and finally the adapter that exposes them. Strokes begun and ended are passed on as
 * sound events.
 */
#include "app/pollund_ropes_scene.h"

#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "contract/input/input_controllers.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "pollund/core/scene_utilities.h"
#include "pollund/ropes/ropes_scene.h"
#include "shell/core/logic_games_catalogue.h"

namespace app {

namespace {

using namespace engine;
using namespace Kestrova;
using Runtime::Managers::Events::BoolGameEvent;

using pollund::AddSprite;

// A hidden cell marker and the dot.
GameObject* BuildTile(Transform* parent) {
    GameObject* root = GameObject::Create("RopesBoardTile", parent);
    auto* tile = root->AddComponent<RopesBoardTile>();
    tile->_background = AddSprite(GameObject::Create("Marker", root->transform()), "Ropes/Board/cell_marker", 1);
    // The dot's order, 10, leaves room beneath it: the moving line is drawn at 5, so it passes
    // over the markers at 1 and under the dots. Keep the three in this sequence when changing one.
    tile->_pointSprite = AddSprite(GameObject::Create("Dot", root->transform()), "Ropes/Board/dot", 10);
    return root;
}

void BuildScene(Scene&) {
    Camera* camera = pollund::AddBoardCamera("Ropes Camera", Color{0.08f, 0.13f, 0.24f, 1}, "Ropes/Board/background", 4);

    const auto config = PollundRopesLevelsConfig();
    GameObject* game = GameObject::Create("RopesGame");
    auto* board = game->AddComponent<RopesBoardController>();
    board->_ropesLevelsConfig = config;
    board->_tilePrefab = Template{kPollundRopesTileTemplate};
    board->_tilesContainer = GameObject::Create("Tiles", game->transform())->transform();
    board->_defaultBoardSize = {3, 3};
    // This sample level is a two by two board with three dots and two links that meet at row 1,
    // column 0, so together they form one bent path.
    board->_debugBoardJson =
        R"({"boardCols":2,"boardRows":2,"tilesWithPoint":[0,1,3],"connections":[{"coord1":{"row":0,"col":0},"coord2":{"row":1,"col":0},"isOccupied":false},{"coord1":{"row":1,"col":0},"coord2":{"row":1,"col":1},"isOccupied":false}]})";

    GameObject* inputObject = GameObject::Create("RopesInput");
    inputObject->AddComponent<AllDevicesGesturesDetector>();
    auto* input = inputObject->AddComponent<RopesPointsSelection>();
    // Lines get a container of their own beside the tiles' one, so they can be handled without
    // touching the tiles.
    input->_linesContainer = GameObject::Create("Lines", game->transform())->transform();
    input->_dynamicLineSortingOrder = 5;

    auto* controller = game->AddComponent<RopesSceneController>();
    controller->_levelsConfig = config;
    controller->_inputController = input;
    controller->_boardController = board;

    auto* field = game->AddComponent<RopesGameFieldParametersGetter>();
    field->_boardController = board;
    // The tile size is stated outright as one unit square and is not measured from a picture, so
    // it has to be kept in step with the board's spacing.
    field->_boardTileSize = {1, 1};
    // Level 1's stroke: round three sides of the square.
    auto* tutorial = game->AddComponent<RopesTutorialParametersGetter>();
    // The order of these four matters, as they are the stops of one stroke. Each step changes a
    // single coordinate by one, and the side from the last stop back to the first stays open.
    tutorial->_firstDotPosition = {0, 0};
    tutorial->_secondDotPosition = {0, 1};
    tutorial->_thirdDotPosition = {1, 1};
    tutorial->_fourthDotPosition = {1, 0};

    auto* editor = game->AddComponent<DebugRopes>();
    editor->_boardController = board;

    auto* sounds = game->AddComponent<SoundEventsSender>();
    sounds->_tapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundRopesTapSoundKey);
    sounds->_untapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundRopesDropSoundKey);
    // The check inside the listeners covers the case where the Ref has become empty before the
    // input's event fires.
    Ref<SoundEventsSender> soundsRef(sounds);
    input->PointDidTapped.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendTapSoundEvent();
    });
    input->PointDidDropped.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendUnTapSoundEvent();
    });

    pollund::AddLoaderAdapter(game, controller, field, tutorial, camera);
}

}  // namespace

std::shared_ptr<RopesLevelsConfig> PollundRopesLevelsConfig() {
    // The looks are filled in before the pointer is returned, so no caller sees a half-set config.
    // The widths rise from 0.14 for fixed lines to 0.26 for the moving one and 0.42 for the dot,
    // which keeps a dot wider than a line running through it.
    static const auto config = [] {
        auto c = std::make_shared<RopesLevelsConfig>(kPollundRopesSceneName, kPollundRopesLevelsPath);
        c->_staticLineWidth = 0.14f;
        c->_staticLineColor = {0.62f, 0.71f, 0.85f, 0.55f};
        c->_dynamicLineWidth = 0.26f;
        c->_dynamicLineColor = {1.0f, 0.72f, 0.25f, 1};
        c->_diameterDot = 0.42f;
        c->_defaultDotColor = {0.95f, 0.96f, 1.0f, 1};
        c->_enabledDotColor = {0.35f, 0.85f, 0.5f, 1};
        return c;
    }();
    return config;
}

// The last call also creates the config if nothing has asked for it yet; the scene builder fetches
// the same one later.
void RegisterPollundRopesScene() {
    Templates::Register(kPollundRopesTileTemplate, BuildTile);
    SceneManager::Register(kPollundRopesSceneName, BuildScene);
    pollund::RegisterKindAssets("RopesLoader", "RopesDataGetter", PollundRopesLevelsConfig());
}

}  // namespace app
