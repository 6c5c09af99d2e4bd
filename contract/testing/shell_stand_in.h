#pragma once
// Plays the shell's side of the contract for tests: loads a kind through its loader, keeps the
// adapter, fits its camera between toolbar offsets and the safe area as the game screen does,
// and records every value fired on the completion channel.
//
//   engine::testing::TestHost host({.screen_width = 1080, .screen_height = 1920});
//   Kestrova::testing::ShellStandIn shell;
//   ASSERT_TRUE(shell.LoadAndWait(host, loader, 0));
//   ASSERT_TRUE(shell.FitCamera());

#include <memory>
#include <vector>

#include "contract/camera/base_camera_controller.h"
#include "contract/contract.h"
#include "engine/testing/test_host.h"

namespace Kestrova::testing {

struct ShellStandInOptions {
    // Toolbar offsets in canvas pixels.
    float topOffset = 200;
    float turnsTopOffset = 60;
    float bottomOffset = 300;
    float leftOffset = 0;
    float rightOffset = 0;
    engine::Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // A safe-area container following the screen's safe area, as the game screen has.
    bool useSafeAreaContainer = true;
};

// The shell's offset provider: top grows by the turns offset when the game counts turns.
class StandInOffsets : public IOffsetContainer {
public:
    explicit StandInOffsets(const ShellStandInOptions& o) : _options(o) {}
    float GetTopOffsetPix(bool logicGameIsHaveTurns) override {
        return _options.topOffset + (logicGameIsHaveTurns ? _options.turnsTopOffset : 0.0f);
    }
    float GetBottomOffsetPix() override { return _options.bottomOffset; }
    float GetLeftOffsetPix() override { return _options.leftOffset; }
    float GetRightOffsetPix() override { return _options.rightOffset; }

private:
    ShellStandInOptions _options;
};

class ShellStandIn {
public:
    // Builds the shell's camera, canvas and completion listener in the active scene.
    explicit ShellStandIn(ShellStandInOptions options = {});

    // Hands the loader a record with the level index and this stand-in's offsets.
    void Load(ILogicGameLoader& loader, int index);
    // Load, then steps until the loader called back; false when it did not within max_frames.
    bool LoadAndWait(engine::testing::TestHost& host, ILogicGameLoader& loader, int index, int maxFrames = 30);

    // Fits the shell's camera to the adapter's field and copies it onto the cameras of the other
    // loaded scenes, then places the game's bottom panel. False without a live adapter or when
    // the fit failed.
    bool FitCamera();

    LogicGameAdapterRef adapter() const { return _state->adapter; }
    int loadCallbacks() const { return _state->loadCallbacks; }
    // Every value the completion channel carried, in order.
    const std::vector<bool>& completions() const { return _state->completions; }
    const std::shared_ptr<CommonInputLogicGameData>& lastInput() const { return _lastInput; }
    // World y given to SetYPositionBottomGameDraggableElementsPanel by the last fit.
    float panelY() const { return _panelY; }

    BaseCameraController* cameraController() const { return _controller.get(); }
    engine::Camera* camera() const { return _camera.get(); }
    engine::CanvasScaler* canvasScaler() const { return _scaler.get(); }
    engine::RectTransform* safeAreaContainer() const { return _safeArea.get(); }
    const std::shared_ptr<StandInOffsets>& offsets() const { return _offsets; }

private:
    struct State {
        LogicGameAdapterRef adapter;
        int loadCallbacks = 0;
        std::vector<bool> completions;
    };

    ShellStandInOptions _options;
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::shared_ptr<StandInOffsets> _offsets;
    std::shared_ptr<CommonInputLogicGameData> _lastInput;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<BaseCameraController> _controller;
    engine::Ref<engine::CanvasScaler> _scaler;
    engine::Ref<engine::RectTransform> _safeArea;
    float _panelY = 0;
};

}  // namespace Kestrova::testing
