/*
 * Collects the inputs of a camera fit and applies the outcome to an orthographic camera. The
 * setters and Prepare just store values and return the controller for chaining; nothing moves
 * until Setup. Setup copies the stored values into a fresh GameObjectCentralizer, runs it and, if
 * the fit succeeds, keeps it, moves and resizes the camera and calls back. The offsets in world
 * units are read from the kept centralizer, so they belong to the last good fit and not to values
 * set since.
 */
#include "contract/camera/base_camera_controller.h"

namespace Kestrova {

namespace {

std::string VectorText(engine::Vector2 v) { return engine::Format("({0}, {1})", v.x, v.y); }

}  // namespace

// Reports the missing camera early; it does not stop anything, and Setup makes the same check
// again.
void BaseCameraController::Start() {
    if (!_gameCamera) engine::Log::Error("BaseCameraController : Set _gameCamera in inspector!");
}

BaseCameraController& BaseCameraController::Prepare(engine::CanvasScaler* canvasScaler,
                                                    engine::Vector2 sizeOfCentralizedObject,
                                                    engine::Vector2 positionOfCentralizedObject) {
    engine::Log::Info("BaseCameraController : Prepare");
    engine::Log::Info(engine::Format("BaseCameraController : sizeOfCentralizedObject {0}", VectorText(sizeOfCentralizedObject)));
    engine::Log::Info(
        engine::Format("BaseCameraController : positionOfCentralizedObject {0}", VectorText(positionOfCentralizedObject)));
    _canvasScaler = canvasScaler;
    _sizeOfCentralizedObject = sizeOfCentralizedObject;
    _positionOfCentralizedObject = positionOfCentralizedObject;
    // Not cleared by Setup, so one Prepare serves repeated fits with the same scaler and field.
    _prepared = true;
    return *this;
}

void BaseCameraController::Setup(std::function<void()> setupFinishCallback) {
    if (!_prepared) {
        engine::Log::Error("BaseCameraController : Сamera controller not prepared! Use Prepare method before Setup!");
        return;
    }
    engine::Camera* camera = _gameCamera.get();
    if (!camera) {
        engine::Log::Error("BaseCameraController : Set _gameCamera in inspector!");
        return;
    }
    // Built anew for each fit because Calculate adds the safe-area insets onto the pixel offsets:
    // with a toolbar of 80 and an inset of 100, a second run on the same object would use 280
    // instead of 180. The camera's present size is passed as the value to fall back on.
    auto centralizer = std::make_unique<GameObjectCentralizer>(_canvasScaler.get(), _sizeOfCentralizedObject,
                                                               _positionOfCentralizedObject, camera->orthographicSize());
    centralizer->SetTopMainOffsetInPixels(_topMainOffsetInPixels)
        .SetBottomMainOffsetInPixels(_bottomMainOffsetInPixels)
        .SetLeftMainOffsetInPixels(_leftMainOffsetInPixels)
        .SetRightMainOffsetInPixels(_rightMainOffsetInPixels)
        .SetTopAdditionalOffsetUnits(_topAdditionalOffsetInUnits)
        .SetBottomAdditionalOffsetUnits(_bottomAdditionalOffsetInUnits)
        .SetLeftAdditionalOffsetUnits(_leftAdditionalOffsetInUnits)
        .SetRightAdditionalOffsetUnits(_rightAdditionalOffsetInUnits)
        .SetScreenMatchMode(_screenMatchMode);
    // The anchors are read now, so a later change to the container needs another Setup. With no
    // container the centralizer keeps its default anchors of 0 and 1, which add no insets.
    if (engine::RectTransform* container = _safeAreaContainer.get())
        centralizer->SetSafeAreaAnchoredMinMax(container->anchorMin(), container->anchorMax());

    centralizer->Calculate();
    if (!centralizer->succeeded()) {
        // The last good fit stays, so the offsets in units still match the camera.
        engine::Log::Error("BaseCameraController : Camera left as it was; the fit inputs are degenerate");
        return;
    }
    // Replaced after the success check, so a failed fit cannot disturb what the getters report.
    _gameObjectCentralizer = std::move(centralizer);
    _resultData = _gameObjectCentralizer->resultData();

    engine::Transform* t = camera->transform();
    // The fit is two-dimensional; the camera keeps its own depth.
    _cameraPosition = {_resultData.PositionCamera.x, _resultData.PositionCamera.y, t->position().z};
    t->SetPosition(_cameraPosition);
    camera->SetOrthographicSize(_resultData.OrthographicSizeCamera);
    // Runs last, so the callback sees the camera in place and the getters on the new fit.
    if (setupFinishCallback) setupFinishCallback();
}

// The centralizer works this out at each call from the present canvas height, so the value can
// change with the screen size without a new Setup.
float BaseCameraController::TopMainOffsetHeightInUnits() const {
    return _gameObjectCentralizer ? _gameObjectCentralizer->TopMainOffsetHeightInUnits() : 0;
}
float BaseCameraController::BottomMainOffsetHeightInUnits() const {
    return _gameObjectCentralizer ? _gameObjectCentralizer->BottomMainOffsetHeightInUnits() : 0;
}
float BaseCameraController::LeftMainOffsetWidthInUnits() const {
    return _gameObjectCentralizer ? _gameObjectCentralizer->LeftMainOffsetWidthInUnits() : 0;
}
float BaseCameraController::RightMainOffsetWidthInUnits() const {
    return _gameObjectCentralizer ? _gameObjectCentralizer->GetRightMainOffsetWidthInUnits() : 0;
}

// Null is accepted and means no insets from the next Setup on.
BaseCameraController& BaseCameraController::SetSafeAreaContainer(engine::RectTransform* container) {
    _safeAreaContainer = container;
    return *this;
}
BaseCameraController& BaseCameraController::SetTopMainOffsetInPixels(float pixels) {
    _topMainOffsetInPixels = pixels;
    return *this;
}
BaseCameraController& BaseCameraController::SetBottomMainOffsetInPixels(float pixels) {
    _bottomMainOffsetInPixels = pixels;
    return *this;
}
BaseCameraController& BaseCameraController::SetLeftMainOffsetInPixels(float pixels) {
    _leftMainOffsetInPixels = pixels;
    return *this;
}
BaseCameraController& BaseCameraController::SetRightMainOffsetInPixels(float pixels) {
    _rightMainOffsetInPixels = pixels;
    return *this;
}
// Additional offsets are world units added around the field, while main offsets are canvas pixels
// taken from the screen.
BaseCameraController& BaseCameraController::SetTopAdditionalOffsetUnits(float units) {
    _topAdditionalOffsetInUnits = units;
    return *this;
}
BaseCameraController& BaseCameraController::SetBottomAdditionalOffsetUnits(float units) {
    _bottomAdditionalOffsetInUnits = units;
    return *this;
}
BaseCameraController& BaseCameraController::SetLeftAdditionalOffsetUnits(float units) {
    _leftAdditionalOffsetInUnits = units;
    return *this;
}
BaseCameraController& BaseCameraController::SetRightAdditionalOffsetUnits(float units) {
    _rightAdditionalOffsetInUnits = units;
    return *this;
}
// The mode is not read from the scaler, so the caller must keep the two in agreement.
BaseCameraController& BaseCameraController::SetScreenMatchMode(ScreenMatchMode mode) {
    _screenMatchMode = mode;
    return *this;
}

}  // namespace Kestrova
