/*
 * Builds the parts the Quendle game scenes share and registers the templates those parts name. A
 * scene builder calls BuildSceneBase first, then passes the returned calculator to its own
 * spawners. The panel set and the managers are not created there: the canvas loader and the
 * start-up manager hold templates, which are names tied to build functions by
 * RegisterQuendleFramework. That registration must therefore have run before such a template is
 * instantiated.
 */
#include "app/quendle_scene_parts.h"

#include "app/pollund_scene_parts.h"
#include "engine/assets/resources.h"
#include "engine/input/event_system.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/singletons.h"
#include "quendle/games/weights/weights_item_place.h"
#include "shell/core/logic_games_catalogue.h"

namespace app::quendle {

namespace {

using namespace engine;

// The panel is invisible and ignores pointer rays, so it does not block taps on the board. With a
// zero size delta it fills its parent along an axis whose anchors differ and has no extent along
// an axis whose anchors coincide: TopPanel, anchored (0,1) to (1,1), is full width and zero
// height. Its pivot lies on that edge, so a height given later grows inwards.
RectTransform* Panel(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
    auto* image = go->AddComponent<Image>();
    image->SetColor({0, 0, 0, 0});
    image->SetRaycastTarget(false);
    return rt;
}

// The panel set: four panels on the edges of the safe area, scaled like the shell's canvas so
// that its offsets mean the same pixels.
GameObject* BuildPanelSet(Transform* parent) {
    GameObject* root = GameObject::CreateWith<RectTransform>("QuendlePanelSet", parent);
    root->AddComponent<engine::Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    const float aspect =
        Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 0.5625f;
    // A screen wider than 9:16 is scaled by height, a narrower one by width, so the 1080 by 1920
    // reference area stays fully visible. For example, 1536 by 2048 has aspect 0.75 and matches
    // height, while 1080 by 2400 has 0.45 and matches width. A screen height of zero falls back to
    // 0.5625, which avoids the division and selects width.
    scaler->SetMatchWidthOrHeight(aspect > 1080.0f / 1920.0f ? 1.0f : 0.0f);

    // The four edge panels are children of this fitted rectangle, not of the root, so their edges
    // follow the safe area.
    RectTransform* safe = Panel("SafeArea", root->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f});
    safe->gameObject()->AddComponent<GameScripts::SafeAreaFitter>();
    auto* panels = root->AddComponent<UtilityScripts::Canvas>();
    // The cast holds because the root was created with a RectTransform as its transform.
    panels->_canvas = static_cast<RectTransform*>(root->transform());
    panels->_safeAreaContainer = safe;
    panels->_topPanel = Panel("TopPanel", safe, {0, 1}, {1, 1}, {0.5f, 1});
    panels->_botPanel = Panel("BotPanel", safe, {0, 0}, {1, 0}, {0.5f, 0});
    panels->_leftPanel = Panel("LeftPanel", safe, {0, 0}, {0, 1}, {0, 0.5f});
    panels->_rightPanel = Panel("RightPanel", safe, {1, 0}, {1, 1}, {1, 0.5f});
    return root;
}

GameObject* BuildRow(Transform* parent) { return GameObject::Create("Row", parent); }

GameObject* BuildCoroutiner(Transform* parent) {
    GameObject* go = GameObject::Create("Coroutiner", parent);
    go->AddComponent<GameScripts::Coroutiner>();
    return go;
}

GameObject* BuildAudioManager(Transform* parent) {
    GameObject* go = GameObject::Create("AudioManager", parent);
    go->AddComponent<GameScripts::AudioManager>()->UseSharedChannels();
    return go;
}

GameObject* BuildAudioBtnSubscriber(Transform* parent) {
    GameObject* go = GameObject::Create("AudioBtnSubscriber", parent);
    go->AddComponent<GameScripts::AudioBtnSubscriber>();
    return go;
}

// The collider takes the picture's world size, so the touch area matches what is drawn. If the
// picture did not load, the collider keeps its default size and the place is still built.
GameObject* BuildWeightsItemPlace(Transform* parent) {
    GameObject* go = SpriteObject("WeightsItemPlace", "Weights/place", parent, 1);
    auto* sr = go->GetComponent<SpriteRenderer>();
    auto* box = go->AddComponent<BoxCollider2D>();
    if (const SpritePtr& sprite = sr->sprite()) box->SetSize(sprite->worldSize());
    go->AddComponent<GameScripts::Weights::WeightsItemPlace>();
    return go;
}

}  // namespace

// The order matters: the calculator sits on the camera's object, and the canvas loader needs that
// calculator. Scene builders keep the returned pointers to wire their own components.
SceneBase BuildSceneBase(const char* cameraName, Color background) {
    SceneBase base;
    base.camera = pollund::AddBoardCamera(cameraName, background);
    base.camera->SetOrthographicSize(GameScripts::Abstractions::AbstractGameController::c_defaultCameraOrthoSize);
    base.camera->gameObject()->AddComponent<Physics2DRaycaster>();
    base.calculator = base.camera->gameObject()->AddComponent<GameScripts::CameraCalculator>();

    GameObject* canvasLoader = GameObject::Create("CanvasLoader");
    base.canvasLoader = canvasLoader->AddComponent<GameScripts::CanvasLoader>();
    base.canvasLoader->_canvas = Template{kPanelSetTemplate};
    base.canvasLoader->_cameraCalculator = base.calculator;

    GameObject* bridge = GameObject::Create("GameSceneController");
    base.bridge = bridge->AddComponent<GameScripts::GameSceneController>();
    base.bridge->UseSharedChannels();

    BuildFamilyStartup(nullptr);
    return base;
}

// Also registered as a template itself, so the same start-up object can be built by name or, as in
// BuildSceneBase, directly with a null parent.
GameObject* BuildFamilyStartup(Transform* parent) {
    GameObject* startup = GameObject::Create("StartupManager", parent);
    auto* manager = startup->AddComponent<Managers::StartupManager>();
    manager->_managers = {Template{kCoroutinerTemplate}, Template{kAudioManagerTemplate},
                          Template{kAudioBtnSubscriberTemplate}};
    return startup;
}

// A picture that fails to load leaves the renderer without a sprite, so callers that size
// colliders from it test sprite() first.
GameObject* SpriteObject(const char* name, const char* picture, Transform* parent, int order, float pixelsPerUnit) {
    GameObject* go = GameObject::Create(name, parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(LoadSprite(picture, pixelsPerUnit));
    sr->SetSortingOrder(order);
    return go;
}

// Deactivated before anything is attached, so the controller and the children placed under it are
// wired while the object is inactive. Activating it here would let components start with their
// fields still unset.
GameObject* CreateControllerObject(const char* name) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    return go;
}

void RegisterQuendleFramework() {
    Templates::Register(kPanelSetTemplate, BuildPanelSet);
    Templates::Register(kPanelRowTemplate, BuildRow);
    Templates::Register(kCoroutinerTemplate, BuildCoroutiner);
    Templates::Register(kAudioManagerTemplate, BuildAudioManager);
    Templates::Register(kAudioBtnSubscriberTemplate, BuildAudioBtnSubscriber);
    Templates::Register(kFamilyStartupTemplate, BuildFamilyStartup);
    Templates::Register(kWeightsItemPlaceTemplate, BuildWeightsItemPlace);
    // The enum is walked by number, so its values must run from 0 to c_gameTypesCount - 1 without
    // gaps. The type's text forms both the asset path and the registered name: "Weights" gives
    // "WeightsLoader" and "WeightsDataGetter".
    for (int i = 0; i < GameScripts::c_gameTypesCount; ++i) {
        const std::string type = GameScripts::ToText(static_cast<GameScripts::GameType>(i));
        const std::string loader = type + "Loader";
        const std::string getter = type + "DataGetter";
        // A kind without this asset is skipped and its name stays unregistered, while the rest of
        // the loop goes on. The cast drops const from the shared pointer, so the catalogue holds
        // the loaded object itself, not a copy.
        if (auto asset = Resources::LoadConfig<GameScripts::LogicGameSceneLoader>(std::string(kKindAssetsFolder) + "/" + loader))
            Shell::LogicGameAssets::Register(loader, std::const_pointer_cast<GameScripts::LogicGameSceneLoader>(asset));
        if (auto asset = Resources::LoadConfig<GameScripts::LogicGameDataGetter>(std::string(kKindAssetsFolder) + "/" + getter))
            Shell::LogicGameAssets::Register(getter, std::const_pointer_cast<GameScripts::LogicGameDataGetter>(asset));
    }
}

}  // namespace app::quendle
