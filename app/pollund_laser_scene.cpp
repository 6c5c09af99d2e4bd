/*
 * Sets up the laser puzzle: builders for the board's pieces, the scene that holds the controllers,
 * and one shared level config. The scene gives the board template names instead of finished
 * objects, so the pieces are made by the registered builders. Input events flow from the moving
 * controller to the scene controller and to the sound sender, through listeners added here. Within
 * the scene the order matters, since later components take pointers to earlier ones and the loader
 * adapter at the end takes several of them.
 */
#include "app/pollund_laser_scene.h"

#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "contract/input/input_controllers.h"
#include "engine/assets/resources.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "pollund/core/scene_utilities.h"
#include "pollund/laser/laser_debug.h"
#include "pollund/laser/laser_scene.h"
#include "shell/core/logic_games_catalogue.h"

namespace app {

namespace {

using namespace engine;
using namespace Kestrova;
using Runtime::Managers::Events::BoolGameEvent;

// Drawing order: tiles, mirrors, beams, targets, sources, light dots, a carried mirror.
constexpr int kTileOrder = 0;
// Goes to the mirror's sorting group, not to its sprite.
constexpr int kMirrorOrder = 2;
// Beams draw over mirrors but under targets and sources, which therefore cover the ends of the
// line.
constexpr int kBeamOrder = 4;
constexpr int kTargetOrder = 5;
constexpr int kSourceOrder = 6;
constexpr int kDotOrder = 7;
// Must stay the highest value, or a mirror being dragged would slip under other pieces.
constexpr int kCarriedOrder = 10;

using pollund::AddSprite;

GameObject* BuildTile(Transform* parent) {
    GameObject* root = GameObject::Create("LaserBoardTile", parent);
    root->AddComponent<LaserBoardTile>()->_background = AddSprite(root, "Lasers/Board/tile", kTileOrder);
    return root;
}

// The box fills the cell, so a diagonal beam meets a face at a side midpoint and stays on the
// grid of midpoints after the bounce.
GameObject* BuildObstacle(Transform* parent) {
    GameObject* root = GameObject::Create("LaserObstacle", parent);
    auto* mirror = root->AddComponent<LaserObstacle>();
    mirror->_laserLevelsConfig = PollundLaserLevelsConfig();
    mirror->_sortingGroup = root->AddComponent<SortingGroup>();
    // Order 0 counts only inside the sorting group. The group places the mirror among the other
    // pieces, at 2 on the board and at 10 while selected.
    mirror->_background = AddSprite(root, "Lasers/Board/mirror", 0);
    auto* box = root->AddComponent<BoxCollider2D>();
    // For a cell centred on (0, 0), a beam going up and left from (1, -0.5) hits the right face at
    // (0.5, 0) and leaves for (1, 0.5), again a midpoint. Another box size would move the bounce
    // off that grid.
    box->SetSize({1, 1});
    mirror->_collider = box;
    mirror->_selectedSortingOrder = kCarriedOrder;
    mirror->_notSelectedSortingOrder = kMirrorOrder;
    return root;
}

GameObject* BuildBeam(Transform* parent) {
    GameObject* root = GameObject::Create("LaserBeam", parent);
    auto* beam = root->AddComponent<LaserBeam>();
    beam->_laserLevelsConfig = PollundLaserLevelsConfig();
    beam->_background = AddSprite(root, "Lasers/Board/source", kSourceOrder);
    GameObject* lineObject = GameObject::Create("Beam", root->transform());
    auto* line = lineObject->AddComponent<LineRenderer>();
    // The line's points are world positions, so moving or turning the source does not shift them a
    // second time.
    line->SetUseWorldSpace(true);
    line->SetSortingOrder(kBeamOrder);
    beam->_lineRenderer = line;
    // A separate child keeps the light dots apart from the line, yet they still move and disappear
    // with the beam.
    beam->_lightDotsContainer = GameObject::Create("LightDots", root->transform())->transform();
    beam->_lightDotPrefab = Template{kPollundLaserLightDotTemplate};
    return root;
}

GameObject* BuildTarget(Transform* parent) {
    GameObject* root = GameObject::Create("LaserTarget", parent);
    auto* target = root->AddComponent<LaserTarget>();
    target->_laserLevelsConfig = PollundLaserLevelsConfig();
    target->_backgrounds.emplace_back(AddSprite(root, "Lasers/Board/target", kTargetOrder));
    // The hit area is a circle half a cell wide, so a beam can cross the target's cell near a
    // corner without touching it.
    root->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    return root;
}

GameObject* BuildLightDot(Transform* parent) {
    GameObject* root = GameObject::Create("LightDot", parent);
    AddSprite(root, "Lasers/Board/light_dot", kDotOrder);
    return root;
}

// Puts the board and the game components on one object and the input on another, then joins them
// through fields and listeners.
void BuildScene(Scene&) {
    Camera* camera = pollund::AddBoardCamera("Laser Camera", Color{0.07f, 0.08f, 0.15f, 1}, "Lasers/Board/background", 6);

    GameObject* game = GameObject::Create("LaserGame");
    auto* board = game->AddComponent<LaserBoardController>();
    board->_boardTilePrefab = Template{kPollundLaserTileTemplate};
    board->_obstaclePrefab = Template{kPollundLaserObstacleTemplate};
    board->_laserPrefab = Template{kPollundLaserBeamTemplate};
    board->_targetPrefab = Template{kPollundLaserTargetTemplate};
    // Each kind of piece gets its own container, so one kind can be handled without going through
    // the others.
    board->_tilesContainer = GameObject::Create("Tiles", game->transform())->transform();
    board->_obstaclesContainer = GameObject::Create("Obstacles", game->transform())->transform();
    board->_lasersContainer = GameObject::Create("Lasers", game->transform())->transform();
    board->_targetsContainer = GameObject::Create("Targets", game->transform())->transform();
    board->_defaultBoardSize = {5, 5};

    GameObject* inputObject = GameObject::Create("LaserInput");
    inputObject->AddComponent<AllDevicesGesturesDetector>();
    auto* input = inputObject->AddComponent<LaserObstacleMovingController>();

    // Added after the board and the input, because it needs pointers to both.
    auto* controller = game->AddComponent<LaserSceneController>();
    controller->_levelsConfig = PollundLaserLevelsConfig();
    controller->_inputController = input;
    controller->_boardController = board;

    // The input lives on a separate object and may still send events when the controller is gone,
    // so the callbacks test this Ref first.
    Ref<LaserSceneController> controllerRef(controller);
    input->ObstacleDidBeginDragging.AddListener([controllerRef] {
        if (controllerRef) controllerRef->OnBeginDragObstacle();
    });
    // A drop has two listeners, this one for the game and another below for the sound.
    input->ObstacleDidDropped.AddListener([controllerRef] {
        if (controllerRef) controllerRef->OnDropObstacle();
    });

    auto* field = game->AddComponent<LaserGameFieldParametersGetter>();
    field->_boardController = board;
    // Tiles and sources are one world unit across, the same as the mirror's box. Change these
    // sizes together, or the reported field no longer fits the pieces.
    field->_boardTileSize = {1, 1};
    field->_laserSourceSize = {1, 1};
    auto* tutorial = game->AddComponent<LaserTutorialParametersGetter>();
    tutorial->_firstObstaclePosition = kPollundLaserTutorialFirst;
    tutorial->_winningObstaclePosition = kPollundLaserTutorialWinning;

    auto* sounds = game->AddComponent<SoundEventsSender>();
    sounds->_tapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundLaserPickSoundKey);
    sounds->_untapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundLaserDropSoundKey);
    Ref<SoundEventsSender> soundsRef(sounds);
    // The pick sound hangs on picking a mirror up, not on the start of the drag, which is a
    // separate event.
    input->ObstacleDidPicked.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendTapSoundEvent();
    });
    input->ObstacleDidDropped.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendUnTapSoundEvent();
    });

    // The level editor; off unless a designer switches it on.
    auto* editor = game->AddComponent<DebugLaserStaffOnBoard>();
    // The editor copies its templates from the board, so it has to come after the board's fields
    // are filled. Both then place the same kinds of pieces.
    editor->_boardController = board;
    editor->_obstaclePrefab = board->_obstaclePrefab;
    editor->_laserPrefab = board->_laserPrefab;
    editor->_laserTarget = board->_targetPrefab;
    editor->_debugStaffContainer = GameObject::Create("DebugStaff", game->transform())->transform();

    // Comes last because the controller, the field, the tutorial and the camera must already
    // exist.
    pollund::AddLoaderAdapter(game, controller, field, tutorial, camera);
}

}  // namespace

// The config is made on the first call and the same object is returned from then on. The mirrors,
// beams, targets, scene controller and loader share it, so a change made through one of them is
// seen by the others.
std::shared_ptr<LaserLevelsConfig> PollundLaserLevelsConfig() {
    static const auto config = [] {
        auto c = std::make_shared<LaserLevelsConfig>(kPollundLaserSceneName, kPollundLaserLevelsPath);
        // A laser colour used in a level needs an entry here; only these three are filled in.
        c->_laserColorDict = {{ColorName::Red, {0.96f, 0.29f, 0.33f, 1}},
                              {ColorName::Blue, {0.27f, 0.62f, 1.0f, 1}},
                              {ColorName::Green, {0.35f, 0.9f, 0.47f, 1}}};
        // In world units, so a beam is a little under a tenth of a cell wide.
        c->_laserWidth = 0.09f;
        return c;
    }();
    return config;
}

// Stores the builders without running them, so no piece exists until a template or the scene is
// requested. The template names must be the ones the board and the beam refer to. The last call
// also creates the level config, unless something asked for it earlier.
void RegisterPollundLaserScene() {
    Templates::Register(kPollundLaserTileTemplate, BuildTile);
    Templates::Register(kPollundLaserObstacleTemplate, BuildObstacle);
    Templates::Register(kPollundLaserBeamTemplate, BuildBeam);
    Templates::Register(kPollundLaserTargetTemplate, BuildTarget);
    Templates::Register(kPollundLaserLightDotTemplate, BuildLightDot);
    SceneManager::Register(kPollundLaserSceneName, BuildScene);
    pollund::RegisterKindAssets("LasersLoader", "LasersDataGetter", PollundLaserLevelsConfig());
}

}  // namespace app
