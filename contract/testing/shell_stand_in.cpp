/*
 * Builds a small shell in the active scene, hands a loader its input, and fits cameras around the
 * game that comes back. The constructor makes the camera, canvas and completion listener. Load
 * passes on the level index and offsets, and its callback stores the adapter in a shared state.
 * FitCamera needs that adapter and the record kept by Load, so a load has to call back before it
 * can succeed.
 */
#include "contract/testing/shell_stand_in.h"

#include "core/events/game_event.h"
#include "core/ui/safe_area.h"
#include "engine/assets/resources.h"

namespace Kestrova::testing {

using Runtime::Managers::Events::BoolGameEvent;
using Runtime::Managers::Events::BoolGameEventListener;

ShellStandIn::ShellStandIn(ShellStandInOptions options)
    : _options(options), _offsets(std::make_shared<StandInOffsets>(options)) {
    engine::GameObject* root = engine::GameObject::Create("ShellStandIn");
    _root = root;

    engine::GameObject* cameraObject = engine::GameObject::Create("Shell Camera", root->transform());
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetMain(true);
    _camera = camera;
    auto* controller = cameraObject->AddComponent<BaseCameraController>();
    controller->_gameCamera = camera;
    controller->SetScreenMatchMode(options.screenMatchMode);
    _controller = controller;

    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Shell Canvas");
    canvasObject->transform()->SetParent(root->transform());
    canvasObject->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(options.referenceResolution);
    scaler->SetMatchWidthOrHeight(options.matchWidthOrHeight);
    _scaler = scaler;

    if (options.useSafeAreaContainer) {
        engine::GameObject* safe = engine::GameObject::CreateWith<engine::RectTransform>("SafeArea", canvasObject->transform());
        auto* rect = static_cast<engine::RectTransform*>(safe->transform());
        // Anchors at opposite corners with a zero size delta make the rectangle fill the canvas.
        // Without this option _safeArea stays null, and FitCamera passes that null on.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        safe->AddComponent<Runtime::Utils::SafeAreaHelper>();
        _safeArea = rect;
    }

    // The channel is set before the listener is enabled, so it registers without a complaint.
    engine::BuildDeferred([&] {
        auto* listener = root->AddComponent<BoolGameEventListener>();
        listener->SetEvent(engine::Resources::Shared<BoolGameEvent>(kGameCompleteEventKey));
        std::weak_ptr<State> weak = _state;
        listener->response.AddListener([weak](bool value) {
            engine::Log::Info(engine::Format("ShellStandIn : OnGameCompleted {0}", value));
            if (auto state = weak.lock()) state->completions.push_back(value);
        });
    });
}

void ShellStandIn::Load(ILogicGameLoader& loader, int index) {
    // Kept as a member because FitCamera reads the same offsets back from this record.
    _lastInput = std::make_shared<CommonInputLogicGameData>(index, _offsets);
    std::weak_ptr<State> weak = _state;
    loader.LoadLogicGame(_lastInput, [weak](LogicGameAdapterRef adapter) {
        if (auto state = weak.lock()) {
            state->adapter = adapter;
            // Counts each callback, even one that brought a null adapter, so LoadAndWait can
            // return true while FitCamera still refuses.
            ++state->loadCallbacks;
        }
    });
}

bool ShellStandIn::LoadAndWait(engine::testing::TestHost& host, ILogicGameLoader& loader, int index, int maxFrames) {
    // Taken before Load because a loader may call back before LoadLogicGame returns. With one
    // earlier load the wait starts from 1 and ends when the count reaches 2.
    const int before = _state->loadCallbacks;
    Load(loader, index);
    return host.StepUntil([&] { return _state->loadCallbacks > before; }, maxFrames);
}

bool ShellStandIn::FitCamera() {
    ILogicGameAdapter* game = _state->adapter.get();
    BaseCameraController* controller = _controller.get();
    engine::Camera* camera = _camera.get();
    if (!game || !controller || !camera) {
        engine::Log::Error("ShellStandIn : Nothing to fit; load a game first");
        return false;
    }
    // Used twice: the fit reserves this height below the field, and the panel is later centred
    // within it.
    const float panelHeight = game->GetBottomGameDraggableElementsPanelHeightInUnits();
    controller->Prepare(_scaler.get(), game->GetGameFieldSize(), game->GetGameFieldPosition())
        .SetTopMainOffsetInPixels(_lastInput->GetTopOffsetPix(game->GameHaveTurns()))
        .SetBottomMainOffsetInPixels(_lastInput->GetBottomOffsetPix())
        .SetLeftMainOffsetInPixels(_lastInput->GetLeftOffsetPix())
        .SetRightMainOffsetInPixels(_lastInput->GetRightOffsetPix())
        .SetSafeAreaContainer(_safeArea.get())
        .SetBottomAdditionalOffsetUnits(panelHeight);
    // Becomes true only if Setup runs its callback before returning. Otherwise the other cameras
    // and _panelY keep their previous values.
    bool fitted = false;
    controller->Setup([&] { fitted = true; });
    if (!fitted) return false;

    // The game scenes' cameras follow the shell's.
    engine::Scene* own = _root ? _root->scene() : nullptr;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        // The shell's own scene is skipped, so only cameras elsewhere are overwritten. They
        // receive the size and position, nothing else.
        if (!scene || scene == own) continue;
        for (engine::GameObject* go : scene->GetRootGameObjects())
            for (engine::Camera* other : go->GetComponentsInChildren<engine::Camera>(true)) {
                other->SetOrthographicSize(camera->orthographicSize());
                other->transform()->SetPosition(camera->transform()->position());
            }
    }

    // Has to follow the fit, since the world height of the screen's bottom edge depends on the
    // camera just set up.
    const float bottomY =
        camera->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()) / 2, 0, 0}).y;
    // Gives the panel's centre, hence half its height. With a bottom edge at -9.6, an offset of 3
    // units and a panel 2 units high, y is -9.6 + 3 + 1 = -5.6.
    _panelY = bottomY + controller->BottomMainOffsetHeightInUnits() + panelHeight / 2;
    game->SetYPositionBottomGameDraggableElementsPanel(_panelY);
    return true;
}

}  // namespace Kestrova::testing
