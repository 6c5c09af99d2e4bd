/*
 * Builds a small scene around DummyLogicGameSC with a camera, a canvas and two buttons that report
 * the game as won or lost. Button taps call the component directly, while toolbar taps arrive
 * through an event listener on the same object. The component is made first, because the listeners
 * capture a Ref to it. Registration only stores the builder under the scene's name.
 */
#include "app/contract_scenes.h"

#include "contract/debug/dummy_logic_game_sc.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace app {

namespace {

using namespace engine;

// The button is anchored to the bottom centre of its parent, so `pos` is an offset from there. At
// 420 wide, the two buttons placed at x -240 and 240 have a gap of 60 units between them.
Button* MakeButton(Transform* parent, const char* name, const char* label, Vector2 pos, Color color) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin({0.5f, 0});
    rt->SetAnchorMax({0.5f, 0});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta({420, 140});
    go->AddComponent<Image>()->SetColor(color);
    auto* button = go->AddComponent<Button>();

    GameObject* textObject = GameObject::CreateWith<RectTransform>("Label", rt);
    auto* textRect = static_cast<RectTransform*>(textObject->transform());
    textRect->SetAnchorMin({0, 0});
    textRect->SetAnchorMax({1, 1});
    // With the anchors on the parent's corners, a zero size delta makes the label exactly as large
    // as the button.
    textRect->SetSizeDelta({0, 0});
    auto* text = textObject->AddComponent<Text>();
    text->SetText(label);
    text->SetFontSize(48);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color::White());
    // Keeps the caption from catching the pointer, so a press on it reaches the button's image
    // behind.
    text->SetRaycastTarget(false);
    return button;
}

void BuildDummyLogicGameScene(Scene&) {
    using Kestrova::DummyLogicGameSC;

    GameObject* cameraObject = GameObject::Create("Dummy Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->SetBackgroundColor({0.15f, 0.2f, 0.15f, 1});

    GameObject* gameObject = GameObject::Create("DummyLogicGameSC");
    auto* game = gameObject->AddComponent<DummyLogicGameSC>();
    game->_gameCompleteEvent =
        Resources::Shared<Kestrova::Runtime::Managers::Events::BoolGameEvent>(Kestrova::kGameCompleteEventKey);
    game->_debugSceneParameters.inputLogicGameData = std::make_shared<Kestrova::CommonInputLogicGameData>();
    // The callbacks below hold this Ref and test it before they call, so an event that comes when
    // the component is gone does nothing.
    Ref<DummyLogicGameSC> gameRef(game);

    auto* buttons = gameObject->AddComponent<Kestrova::UIBtnTappedGameEventListener>();
    buttons->SetEvent(Resources::Shared<Kestrova::UIBtnTappedGameEvent>(Kestrova::kUIBtnTappedGameEventKey));
    buttons->response.AddListener([gameRef](Kestrova::UIButtonType type) {
        if (gameRef) gameRef->UIBtnTapped(type);
    });

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Dummy Canvas");
    canvasObject->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Positions and sizes on this canvas are in units of a 1080 by 1920 portrait screen, and the
    // scaler fits them to the real one.
    scaler->SetReferenceResolution({1080, 1920});

    Button* complete = MakeButton(canvasObject->transform(), "CompleteTrueButton", "Complete", {-240, 400},
                                  {0.2f, 0.6f, 0.3f, 1});
    complete->onClick.AddListener(game, [gameRef] {
        if (gameRef) gameRef->SendGameCompleteTrueEventTapped();
    });
    Button* fail = MakeButton(canvasObject->transform(), "CompleteFalseButton", "Fail", {240, 400},
                              {0.7f, 0.25f, 0.2f, 1});
    fail->onClick.AddListener(game, [gameRef] {
        if (gameRef) gameRef->SendGameCompleteFalseEventTapped();
    });
}

}  // namespace

void RegisterContractScenes() {
    SceneManager::Register(Kestrova::DummyLogicGameSC::kSceneName, BuildDummyLogicGameScene);
}

}  // namespace app
