#pragma once
// Fits an orthographic game camera so the field, plus margins, shows centred in the part of the
// screen the toolbars and the safe area leave free. Call order: Prepare, the main offsets, the
// safe-area container, the margins, then Setup.

#include <functional>
#include <memory>

#include "contract/camera/game_object_centralizer.h"
#include "contract/interfaces.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova {

class BaseCameraController : public engine::Component, public ICameraController {
public:
    // Editor-set.
    engine::Ref<engine::Camera> _gameCamera;

    engine::Camera* Camera() const { return _gameCamera.get(); }

    // Valid only after a successful Setup; 0 before the first.
    float TopMainOffsetHeightInUnits() const;
    float BottomMainOffsetHeightInUnits() const;
    float LeftMainOffsetWidthInUnits() const;
    float RightMainOffsetWidthInUnits() const;

    const GameObjectCentralizer::ResultData& resultData() const { return _resultData; }
    bool prepared() const { return _prepared; }

    // Checks the camera is set.
    void Start() override;

    BaseCameraController& Prepare(engine::CanvasScaler* canvasScaler, engine::Vector2 sizeOfCentralizedObject,
                                  engine::Vector2 positionOfCentralizedObject) override;
    // Fits the camera, then invokes the callback. Unprepared or degenerate fits log an error,
    // leave the camera as it was and skip the callback.
    void Setup(std::function<void()> setupFinishCallback = {}) override;

    // Values persist from one fit to the next.
    BaseCameraController& SetSafeAreaContainer(engine::RectTransform* container);
    BaseCameraController& SetTopMainOffsetInPixels(float pixels);
    BaseCameraController& SetBottomMainOffsetInPixels(float pixels);
    BaseCameraController& SetLeftMainOffsetInPixels(float pixels);
    BaseCameraController& SetRightMainOffsetInPixels(float pixels);
    BaseCameraController& SetTopAdditionalOffsetUnits(float units);
    BaseCameraController& SetBottomAdditionalOffsetUnits(float units);
    BaseCameraController& SetLeftAdditionalOffsetUnits(float units);
    BaseCameraController& SetRightAdditionalOffsetUnits(float units);
    // The canvas scaler's screen match; match width or height by default.
    BaseCameraController& SetScreenMatchMode(ScreenMatchMode mode);

private:
    engine::Ref<engine::RectTransform> _safeAreaContainer;
    float _topMainOffsetInPixels = 0;
    float _bottomMainOffsetInPixels = 0;
    float _leftMainOffsetInPixels = 0;
    float _rightMainOffsetInPixels = 0;
    float _topAdditionalOffsetInUnits = 0;
    float _bottomAdditionalOffsetInUnits = 0;
    float _leftAdditionalOffsetInUnits = 0;
    float _rightAdditionalOffsetInUnits = 0;
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    std::unique_ptr<GameObjectCentralizer> _gameObjectCentralizer;
    GameObjectCentralizer::ResultData _resultData;
    engine::Ref<engine::CanvasScaler> _canvasScaler;
    engine::Vector2 _sizeOfCentralizedObject;
    engine::Vector2 _positionOfCentralizedObject;
    engine::Vector3 _cameraPosition;
    bool _prepared = false;
};

}  // namespace Kestrova
