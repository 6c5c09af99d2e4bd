/*
 * Works out the size and position that make an orthographic camera show a field, plus margins,
 * inside the part of the canvas left free. Calculate runs in a fixed order: canvas size, safe-area
 * insets added to the pixel offsets, free space, camera size, offsets in world units, then
 * position. Later steps read fields written by earlier ones, so the order matters. The position
 * and size in the result start as the caller's inputs and are overwritten in place, which is why a
 * failed fit restores them. The static helpers do the canvas scaling and unit conversion from the
 * current screen and can be used without an instance.
 */
#include "contract/camera/game_object_centralizer.h"

#include <cmath>

#include "engine/ui/canvas.h"

namespace Kestrova {

using engine::Vector2;

GameObjectCentralizer::GameObjectCentralizer(engine::CanvasScaler* canvasScaler, Vector2 sizeObjToCentralize,
                                             Vector2 positionObjToCentralize, float cameraOrthographicSize)
    : _canvasScaler(canvasScaler), _sizeObjToCentralize(sizeObjToCentralize) {
    // The result doubles as input: the field's position is the starting point that gets corrected,
    // and the given size is what remains after a failed fit.
    _resultData.PositionCamera = positionObjToCentralize;
    _resultData.OrthographicSizeCamera = cameraOrthographicSize;
}

// This sets the total outright and Calculate adds the inset to it, so it must be called before
// Calculate.
GameObjectCentralizer& GameObjectCentralizer::SetTopMainOffsetInPixels(float pixels) {
    _topTotalOffsetHeight = pixels;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetBottomMainOffsetInPixels(float pixels) {
    _bottomTotalOffsetHeight = pixels;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetLeftMainOffsetInPixels(float pixels) {
    _leftTotalOffsetWidth = pixels;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetRightMainOffsetInPixels(float pixels) {
    _rightTotalOffsetWidth = pixels;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetTopAdditionalOffsetUnits(float units) {
    _topAdditionalOffset = units;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetBottomAdditionalOffsetUnits(float units) {
    _bottomAdditionalOffset = units;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetLeftAdditionalOffsetUnits(float units) {
    _leftAdditionalOffset = units;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetRightAdditionalOffsetUnits(float units) {
    _rightAdditionalOffset = units;
    return *this;
}
// Anchors are fractions of the canvas from the bottom left; 0,0 to 1,1 means no insets.
GameObjectCentralizer& GameObjectCentralizer::SetSafeAreaAnchoredMinMax(Vector2 anchoredMin, Vector2 anchoredMax) {
    _safeAreaAnchoredMin = anchoredMin;
    _safeAreaAnchoredMax = anchoredMax;
    return *this;
}
GameObjectCentralizer& GameObjectCentralizer::SetScreenMatchMode(ScreenMatchMode mode) {
    _screenMatchMode = mode;
    return *this;
}

// Logs and clears the flag but does not end the calculation; the caller has to return after it.
bool GameObjectCentralizer::Fail(const char* what) {
    engine::Log::Error(engine::Format("GameObjectCentralizer : Cannot fit the camera: {0}", what));
    _succeeded = false;
    return false;
}

const GameObjectCentralizer::ResultData& GameObjectCentralizer::Calculate() {
    _succeeded = false;
    _canvasSize = GetCanvasSizeInPixels(_canvasScaler.get(), _screenMatchMode);
    // Written as a negated test so that NaN fails as well. A scale of 0, from a missing scaler or
    // an unknown mode, ends here as an infinite size.
    if (!(std::isfinite(_canvasSize.x) && std::isfinite(_canvasSize.y) && _canvasSize.x > 0 && _canvasSize.y > 0)) {
        Fail("no usable canvas size; check the canvas scaler, its match mode and the screen size");
        return _resultData;
    }
    if (!(_sizeObjToCentralize.x > 0 && _sizeObjToCentralize.y > 0)) {
        Fail("the field size must be positive");
        return _resultData;
    }
    ApplySafeAreaOffsetsToToolbarsSizes();
    CalculateFreeSpaceForGameObject();
    const Vector2 free = _resultData.FreeSpaceForGameObject;
    // Checked before the size is computed, which divides by the free share of the canvas.
    if (!(free.x > 0 && free.y > 0)) {
        Fail("the toolbars and the safe area leave no free space");
        return _resultData;
    }
    // Shares of the canvas with insets included: 480 of 1920 gives 0.25.
    _coeffTopToolbarHeightToCanvasHeight = _topTotalOffsetHeight / _canvasSize.y;
    _coeffBottomToolbarHeightToCanvasHeight = _bottomTotalOffsetHeight / _canvasSize.y;
    _coeffLeftToolbarWidthToCanvasWidth = _leftTotalOffsetWidth / _canvasSize.x;
    _coeffRightToolbarWidthToCanvasWidth = _rightTotalOffsetWidth / _canvasSize.x;

    // Kept because the next call overwrites the size in the result.
    const float given = _resultData.OrthographicSizeCamera;
    CalculateOrthographicSize();
    const float size = _resultData.OrthographicSizeCamera;
    // Negative margins can outweigh the field: a height of 4 with margins adding up to -5 gives a
    // negative size.
    if (!(std::isfinite(size) && size > 0)) {
        _resultData.OrthographicSizeCamera = given;
        Fail("the fitted size is not finite and positive; check the margins");
        return _resultData;
    }
    const Vector2 start = _resultData.PositionCamera;
    // Must follow the size, since pixels are converted with the fitted size, and must precede the
    // position, which uses the converted offsets.
    UpdateOffsetsInUnits();
    CorrectCameraPositionByOffsets();
    if (!(std::isfinite(_resultData.PositionCamera.x) && std::isfinite(_resultData.PositionCamera.y))) {
        _resultData.PositionCamera = start;
        _resultData.OrthographicSizeCamera = given;
        Fail("the fitted position is not finite");
        return _resultData;
    }
    _succeeded = true;
    return _resultData;
}

// Grows the totals in place. On a canvas 1920 high, a maximum anchor of 0.95 adds 96 to the top.
void GameObjectCentralizer::ApplySafeAreaOffsetsToToolbarsSizes() {
    _topTotalOffsetHeight += (1 - _safeAreaAnchoredMax.y) * _canvasSize.y;
    _bottomTotalOffsetHeight += _safeAreaAnchoredMin.y * _canvasSize.y;
    _leftTotalOffsetWidth += _safeAreaAnchoredMin.x * _canvasSize.x;
    _rightTotalOffsetWidth += (1 - _safeAreaAnchoredMax.x) * _canvasSize.x;
}

// May come out zero or negative; Calculate rejects that.
void GameObjectCentralizer::CalculateFreeSpaceForGameObject() {
    _resultData.FreeSpaceForGameObject = {_canvasSize.x - _leftTotalOffsetWidth - _rightTotalOffsetWidth,
                                          _canvasSize.y - _topTotalOffsetHeight - _bottomTotalOffsetHeight};
}

void GameObjectCentralizer::CalculateOrthographicSize() {
    const float width = _sizeObjToCentralize.x + _rightAdditionalOffset + _leftAdditionalOffset;
    const float height = _sizeObjToCentralize.y + _topAdditionalOffset + _bottomAdditionalOffset;
    const Vector2 free = _resultData.FreeSpaceForGameObject;
    float size;
    // The tighter direction decides. A field of 10 x 16 in a free area of 1080 x 1440 compares
    // 0.625 with 0.75, so height decides; a field of 10 x 10 there compares 1 with 0.75, so width
    // does.
    if (width / height > free.x / free.y) {
        const float screenAspect =
            static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        // The visible width is the visible height times the screen aspect, so dividing by the
        // aspect turns the width into a height. A width of 10 on a 1080 x 1920 screen without side
        // offsets needs a visible height of 17.78.
        size = width / (screenAspect * (1 - _coeffLeftToolbarWidthToCanvasWidth - _coeffRightToolbarWidthToCanvasWidth));
    } else {
        // The field must fit in the free share of the height: 16 units with a quarter of the
        // canvas covered need 16 / 0.75 = 21.33.
        size = height / (1 - _coeffTopToolbarHeightToCanvasHeight - _coeffBottomToolbarHeightToCanvasHeight);
    }
    // Orthographic size is half the visible height, so 21.33 becomes 10.67.
    _resultData.OrthographicSizeCamera = size * 0.5f;
}

// Twice the size is the visible height in units, spread over the canvas height. The same ratio
// serves horizontal offsets, because a canvas pixel covers as many units across as up. With a size
// of 10.67 and a height of 1920, 300 pixels are 3.33 units.
float GameObjectCentralizer::ToUnits(float pixels) const {
    return _resultData.OrthographicSizeCamera * (pixels / _canvasSize.y) * 2;
}

void GameObjectCentralizer::UpdateOffsetsInUnits() {
    _topMainOffsetHeightInUnits = ToUnits(_topTotalOffsetHeight);
    _bottomMainOffsetHeightInUnits = ToUnits(_bottomTotalOffsetHeight);
    _leftMainOffsetWidthInUnits = ToUnits(_leftTotalOffsetWidth);
    _rightMainOffsetWidthInUnits = ToUnits(_rightTotalOffsetWidth);
}

// The camera moves towards the side with the larger offset, which brings the field to the middle
// of the free area. With 300 pixels at the top and 180 at the bottom, 3.33 and 2 units, it rises
// by 0.67. Margins shift it the same way, so the field and its margins are centred together.
void GameObjectCentralizer::CorrectCameraPositionByOffsets() {
    Vector2& p = _resultData.PositionCamera;
    p.y += (_topMainOffsetHeightInUnits - _bottomMainOffsetHeightInUnits) * 0.5f;
    p.y += (_topAdditionalOffset - _bottomAdditionalOffset) * 0.5f;
    p.x += (_rightMainOffsetWidthInUnits - _leftMainOffsetWidthInUnits) * 0.5f;
    p.x += (_rightAdditionalOffset - _leftAdditionalOffset) * 0.5f;
}

namespace {

// Offsets in units against the canvas height now; the stored height once the scaler is gone.
float OffsetInUnits(float size, float pixels, engine::CanvasScaler* scaler, ScreenMatchMode mode, float storedHeight) {
    float height = scaler ? GameObjectCentralizer::GetCanvasSizeInPixels(scaler, mode).y : storedHeight;
    // Gives 0 instead of dividing by an unusable height, for example when the scaler is gone and
    // Calculate has not stored a height.
    if (!(height > 0) || !std::isfinite(height)) return 0;
    return size * pixels / height * 2;
}

}  // namespace

// The pixel total and the size stay as the fit left them; the canvas height is read again at each
// call.
float GameObjectCentralizer::TopMainOffsetHeightInUnits() const {
    return OffsetInUnits(_resultData.OrthographicSizeCamera, _topTotalOffsetHeight, _canvasScaler.get(),
                         _screenMatchMode, _canvasSize.y);
}
float GameObjectCentralizer::BottomMainOffsetHeightInUnits() const {
    return OffsetInUnits(_resultData.OrthographicSizeCamera, _bottomTotalOffsetHeight, _canvasScaler.get(),
                         _screenMatchMode, _canvasSize.y);
}
float GameObjectCentralizer::LeftMainOffsetWidthInUnits() const {
    return OffsetInUnits(_resultData.OrthographicSizeCamera, _leftTotalOffsetWidth, _canvasScaler.get(),
                         _screenMatchMode, _canvasSize.y);
}
float GameObjectCentralizer::GetRightMainOffsetWidthInUnits() const {
    return OffsetInUnits(_resultData.OrthographicSizeCamera, _rightTotalOffsetWidth, _canvasScaler.get(),
                         _screenMatchMode, _canvasSize.y);
}

// Needs a scaler with a usable scale. At a canvas height of 1920 and a camera size of 10, 96
// pixels make 1 unit.
float GameObjectCentralizer::ConvertPixelsToUnits(engine::CanvasScaler* canvasScaler, float cameraOrthographicSize,
                                                  float pixels, ScreenMatchMode mode) {
    return pixels / GetCanvasSizeInPixels(canvasScaler, mode).y * cameraOrthographicSize * 2;
}

// The inverse of ConvertPixelsToUnits; the camera size must not be zero.
float GameObjectCentralizer::ConvertUnitsToPixels(engine::CanvasScaler* canvasScaler, float cameraOrthographicSize,
                                                  float units, ScreenMatchMode mode) {
    return GetCanvasSizeInPixels(canvasScaler, mode).y * units / (2 * cameraOrthographicSize);
}

// A 1440 x 2560 screen with a 1080 x 1920 reference has a scale of 1.33 and so a canvas of 1080 x
// 1920. A scale of 0 gives no finite size, so callers need to check.
Vector2 GameObjectCentralizer::GetCanvasSizeInPixels(engine::CanvasScaler* canvasScaler, ScreenMatchMode mode) {
    const float scale = GetScaleFactor(canvasScaler, mode);
    return {static_cast<float>(engine::Screen::width()) / scale, static_cast<float>(engine::Screen::height()) / scale};
}

// Takes the reference resolution and match from the scaler but the mode from the argument.
float GameObjectCentralizer::GetScaleFactor(engine::CanvasScaler* canvasScaler, ScreenMatchMode mode) {
    if (!canvasScaler) {
        engine::Log::Error("GameObjectCentralizer : No canvas scaler; pass the UI canvas's scaler to Prepare");
        return 0;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const Vector2 reference = canvasScaler->referenceResolution();
    switch (mode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending the logarithms lets opposite ratios cancel: 2 in width and 0.5 in height
            // with a match of 0.5 give a scale of 1, where a plain average would give 1.25.
            const float a = static_cast<float>(std::log2(static_cast<double>(w / reference.x)));
            const float b = static_cast<float>(std::log2(static_cast<double>(h / reference.y)));
            const float t = engine::Mathf::Clamp01(canvasScaler->matchWidthOrHeight());
            return std::pow(2.0f, a + (b - a) * t);
        }
        // The smaller ratio keeps the canvas at least as large as the reference, the larger one at
        // most as large. A 1080 x 2400 screen against 1080 x 1920 has ratios 1 and 1.25: Expand
        // gives a canvas of 1080 x 2400, Shrink 864 x 1920.
        case ScreenMatchMode::Expand: return std::min(w / reference.x, h / reference.y);
        case ScreenMatchMode::Shrink: return std::max(w / reference.x, h / reference.y);
    }
    // Reached by a value outside the enum, such as a cast integer; the 0 then makes Calculate
    // fail.
    engine::Log::Error(engine::Format("GameObjectCentralizer : Unknown screen match mode {0}", static_cast<int>(mode)));
    return 0;
}

}  // namespace Kestrova
