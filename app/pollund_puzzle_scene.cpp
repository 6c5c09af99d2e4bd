/*
 * Builds the picture puzzle, in which masked tiles show pieces of one picture and are swapped on a
 * board. Registration files the tile and scene builders by name and passes the levels config to
 * the shell; the scene builder later creates board, input and controller and connects them. Sounds
 * have two sources: the input reports a selected tile, while the board reports a completed call to
 * swap. The loader adapter is added at the end, once the parts it points to exist.
 */
#include "app/pollund_puzzle_scene.h"

#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "contract/input/input_controllers.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "pollund/core/scene_utilities.h"
#include "pollund/puzzle/puzzle_scene.h"
#include "shell/core/logic_games_catalogue.h"

namespace app {

namespace {

using namespace engine;
using namespace Kestrova;
using Runtime::Managers::Events::BoolGameEvent;

// Used when the scene gets an empty level text.
constexpr const char* kDebugLevelText = R"({"boardCols":3,"boardRows":3,"spriteName":"sailboat"})";

using pollund::AddSprite;

// A sorting group holding a unit-square mask, the picture copy (added by Setup), a thin edge and
// the selection highlight.
GameObject* BuildTile(Transform* parent) {
    GameObject* root = GameObject::Create("PuzzleBoardTile", parent);
    auto* group = root->AddComponent<SortingGroup>();
    auto* tile = root->AddComponent<PuzzleBoardTile>();
    // The tile keeps the group because it is the one handle that moves mask, edge and highlight
    // through the draw order together, for instance to lift a tile above its neighbours.
    tile->_sortingGroup = group;

    GameObject* mask = GameObject::Create("Mask", root->transform());
    mask->AddComponent<SpriteMask>()->SetSprite(LoadSprite("Puzzles/Board/tile_mask"));

    AddSprite(GameObject::Create("Edge", root->transform()), "Puzzles/Board/tile_edge", 4);

    SpriteRenderer* highlight = AddSprite(GameObject::Create("Highlight", root->transform()),
                                          "Puzzles/Board/tile_highlight", 5);
    // A new tile is not selected, so the highlight starts off. Its order, 5, puts it over the edge
    // at 4 when it is enabled.
    highlight->SetEnabled(false);
    tile->_highlightSpriteRenderer = highlight;
    return root;
}

void BuildScene(Scene&) {
    Camera* camera = pollund::AddBoardCamera("Puzzle Camera", Color{0.13f, 0.16f, 0.22f, 1}, "Puzzles/Board/background", 4);

    GameObject* game = GameObject::Create("PuzzleGame");
    auto* board = game->AddComponent<PuzzleBoardController>();
    board->_tileTemplate = Template{kPollundPuzzleTileTemplate};
    board->_tilesContainer = GameObject::Create("Tiles", game->transform())->transform();
    board->_animateSwipeDuration = 0.25f;
    board->_debugLevelText = kDebugLevelText;

    // This renderer gets no sprite here, since the picture depends on the level: the debug text
    // above, for example, names it in spriteName.
    GameObject* pictureObject = GameObject::Create("WholePicture", game->transform());
    auto* picture = pictureObject->AddComponent<SpriteRenderer>();
    // Drawn only through the tiles' masks.
    picture->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    board->_puzzleSpriteRenderer = picture;

    GameObject* inputObject = GameObject::Create("PuzzleInput");
    inputObject->AddComponent<AllDevicesGesturesDetector>();
    auto* input = inputObject->AddComponent<PuzzleTilesMovingController>();

    auto* controller = game->AddComponent<PuzzleSceneController>();
    controller->_levelsConfig = PollundPuzzleLevelsConfig();
    controller->_inputController = input;
    controller->_boardController = board;

    // This object lends its renderer to the field getter as the sample tile. It uses the same
    // picture as the tiles' mask, so the two sizes agree; a change of mask picture has to be made
    // in both places. It is inactive so that the sample is not drawn on the board.
    GameObject* tileSize = GameObject::Create("TileSize", game->transform());
    auto* tileSizeRenderer = AddSprite(tileSize, "Puzzles/Board/tile_mask", 0);
    tileSize->SetActive(false);
    auto* field = game->AddComponent<PuzzleGameFieldParametersGetter>();
    field->_boardController = board;
    field->_boardTile = tileSizeRenderer;
    auto* tutorial = game->AddComponent<PuzzleTutorialParametersGetter>();
    tutorial->_boardController = board;

    auto* sounds = game->AddComponent<SoundEventsSender>();
    sounds->_tapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundPuzzleTapSoundKey);
    sounds->_untapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundPuzzleSwapSoundKey);
    // Both listeners hold a Ref and check it before sending, so they do nothing once it is empty.
    Ref<SoundEventsSender> soundsRef(sounds);
    input->TileDidSelected.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendTapSoundEvent();
    });
    // The swap cue is hooked to the board, not to the input, because the swap is the board's
    // event. It uses the sender's untap slot, which carries the swap channel here.
    board->TilesDidSwaped.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendUnTapSoundEvent();
    });

    pollund::AddLoaderAdapter(game, controller, field, tutorial, camera);
}

}  // namespace

std::shared_ptr<PuzzleLevelsConfig> PollundPuzzleLevelsConfig() {
    // The first call creates the config and later calls return the same pointer, so a change made
    // through one holder is seen by the others.
    static const auto config = std::make_shared<PuzzleLevelsConfig>(kPollundPuzzleSceneName, kPollundPuzzleLevelsPath);
    return config;
}

// The template name given here must be the one the board's Template uses, and both registrations
// must be done before the scene is opened.
void RegisterPollundPuzzleScene() {
    Templates::Register(kPollundPuzzleTileTemplate, BuildTile);
    SceneManager::Register(kPollundPuzzleSceneName, BuildScene);
    pollund::RegisterKindAssets("PuzzleLoader", "PuzzleDataGetter", PollundPuzzleLevelsConfig());
}

}  // namespace app
