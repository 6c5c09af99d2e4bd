/*
 * Assembles the memory game in code and makes it available by name. Registration stores a card
 * builder and a scene builder, then gives the shell a loader and a data getter over the same
 * levels config that the scene's controller receives. When the scene is built, the board refers to
 * cards by template name, the scene controller joins board, input and levels, and listeners turn a
 * tapped card and a wrong pair into sound events. Registration has to run before the scene or a
 * card is asked for by name.
 */
#include "app/pollund_memory_scene.h"

#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "contract/input/input_controllers.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "pollund/core/scene_utilities.h"
#include "pollund/memory/memory_scene.h"
#include "shell/core/logic_games_catalogue.h"

namespace app {

namespace {

using namespace engine;
using namespace Kestrova;
using Runtime::Managers::Events::BoolGameEvent;

// Used when the scene gets an empty level text.
constexpr const char* kDebugLevelText =
    R"({"levelId":0,"boardCols":2,"boardRows":2,"tilesInGroupCount":2,"spritesNums":[1,2]})";

// The body and back pictures are 360 pixels wide, drawn 0.9 units; with the 0.1 gap a card
// spans one cell.
constexpr float kCardPixelsPerUnit = 400;

SpriteRenderer* AddSprite(GameObject* go, SpritePtr sprite, int order) {
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingOrder(order);
    return r;
}

// Body and face face the camera at 0 degrees; the back shows once the card turns past 90.
GameObject* BuildCard(Transform* parent) {
    GameObject* root = GameObject::Create("MemoryBoardTile", parent);
    auto* tile = root->AddComponent<MemoryBoardTile>();
    auto* sides = root->AddComponent<MemoryCardSides>();

    tile->_bgSprite = AddSprite(GameObject::Create("Body", root->transform()),
                                LoadSprite("Memory/card_body", kCardPixelsPerUnit), 1);
    GameObject* face = GameObject::Create("Face", root->transform());
    face->transform()->SetLocalScale({0.25f, 0.25f, 1});
    // The face starts without a picture: one template serves all cards, so the builder cannot know
    // which picture a card will show.
    tile->_cardSprite = AddSprite(face, nullptr, 2);
    SpriteRenderer* back = AddSprite(GameObject::Create("Back", root->transform()),
                                     LoadSprite("Memory/card_back", kCardPixelsPerUnit), 3);
    // The back has the highest order of the three and would cover body and face while enabled, so
    // it starts disabled and a new card lies face up.
    back->SetEnabled(false);

    sides->_frontRenderers = {Ref<Renderer>(tile->_bgSprite.get()), Ref<Renderer>(tile->_cardSprite.get())};
    sides->_backRenderers = {Ref<Renderer>(back)};
    return root;
}

void BuildScene(Scene&) {
    Camera* camera = pollund::AddBoardCamera("Memory Camera", Color{0.6f, 0.76f, 0.85f, 1}, "Memory/background", 2);

    GameObject* game = GameObject::Create("MemoryGame");
    auto* board = game->AddComponent<MemoryBoardController>();
    board->_boardTilePrefab = Template{kPollundMemoryCardTemplate};
    board->_tilesContainer = GameObject::Create("Tiles", game->transform())->transform();
    board->_distanceBetweenCells = 0.1f;
    board->_debugJson = kDebugLevelText;

    GameObject* inputObject = GameObject::Create("MemoryInput");
    inputObject->AddComponent<AllDevicesGesturesDetector>();
    auto* input = inputObject->AddComponent<MemoryTilesSelectionController>();

    auto* controller = game->AddComponent<MemorySceneController>();
    controller->_levelsConfig = PollundMemoryLevelsConfig();
    controller->_inputController = input;
    controller->_boardController = board;

    auto* field = game->AddComponent<MemoryGameFieldParametersGetter>();
    field->_boardController = board;
    auto* tutorial = game->AddComponent<MemoryTutorialParametersGetter>();
    tutorial->_memorySceneController = controller;

    auto* sounds = game->AddComponent<SoundEventsSender>();
    sounds->_tapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundMemoryTapSoundKey);
    sounds->_untapSoundEvent = Resources::Shared<BoolGameEvent>(kPollundMemoryWrongSoundKey);
    // The listeners capture a Ref instead of the raw pointer and test it on each call, so an empty
    // one skips the sound instead of being dereferenced.
    Ref<SoundEventsSender> soundsRef(sounds);
    input->CardDidTapped.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendTapSoundEvent();
    });
    // The wrong-pair cue travels through the sender's untap slot, which was given the wrong-sound
    // channel above.
    controller->PairDidWrong.AddListener([soundsRef] {
        if (soundsRef) soundsRef->SendUnTapSoundEvent();
    });

    // This comes last because the adapter takes pointers to the controller, both getters and the
    // camera, which must exist by then.
    pollund::AddLoaderAdapter(game, controller, field, tutorial, camera);
}

}  // namespace

std::shared_ptr<MemoryLevelsConfig> PollundMemoryLevelsConfig() {
    static const std::shared_ptr<MemoryLevelsConfig> config = [] {
        auto c = std::make_shared<MemoryLevelsConfig>(kPollundMemorySceneName, kPollundMemoryLevelsPath);
        // The values read from the asset are applied on top of a config that is already complete,
        // so a missing asset costs a warning and the defaults stay. Callers get a non-null config
        // either way.
        if (std::optional<nlohmann::json> j = Resources::LoadJson(kPollundMemoryConfigPath)) {
            from_json(*j, *c);
        } else {
            Log::Warning("PollundMemoryScene : No memory config; default durations");
        }
        return c;
    }();
    return config;
}

void RegisterPollundMemoryScene() {
    Templates::Register(kPollundMemoryCardTemplate, BuildCard);
    SceneManager::Register(kPollundMemorySceneName, BuildScene);
    // Asking for the config here reads the durations during registration, unless something asked
    // earlier, so resources must be loadable by this point.
    pollund::RegisterKindAssets("MemoryLoader", "MemoryDataGetter", PollundMemoryLevelsConfig());
}

}  // namespace app
