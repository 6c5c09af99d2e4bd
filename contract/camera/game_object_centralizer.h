#pragma once
// Arithmetic of fitting an orthographic camera to a field between toolbars (canvas pixels) and
// the safe area, with margins in world units. Computes once: Calculate changes its totals and the
// result in place, so a new fit needs a new centralizer.

#include "engine/core/engine.h"

namespace engine {
class CanvasScaler;
}

namespace Kestrova {

// How the canvas scale follows the screen, by the scale-with-screen-size rule.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class GameObjectCentralizer {
public:
    struct ResultData {
        engine::Vector2 PositionCamera;
        float OrthographicSizeCamera = 0;
        // Free width and height in canvas pixels.
        engine::Vector2 FreeSpaceForGameObject;
    };

    GameObjectCentralizer(engine::CanvasScaler* canvasScaler, engine::Vector2 sizeObjToCentralize,
                          engine::Vector2 positionObjToCentralize, float cameraOrthographicSize);

    GameObjectCentralizer& SetTopMainOffsetInPixels(float pixels);
    GameObjectCentralizer& SetBottomMainOffsetInPixels(float pixels);
    GameObjectCentralizer& SetLeftMainOffsetInPixels(float pixels);
    GameObjectCentralizer& SetRightMainOffsetInPixels(float pixels);
    GameObjectCentralizer& SetTopAdditionalOffsetUnits(float units);
    GameObjectCentralizer& SetBottomAdditionalOffsetUnits(float units);
    GameObjectCentralizer& SetLeftAdditionalOffsetUnits(float units);
    GameObjectCentralizer& SetRightAdditionalOffsetUnits(float units);
    GameObjectCentralizer& SetSafeAreaAnchoredMinMax(engine::Vector2 anchoredMin, engine::Vector2 anchoredMax);
    GameObjectCentralizer& SetScreenMatchMode(ScreenMatchMode mode);

    // Fits and returns the result. Degenerate inputs (no free space, a field of zero or negative
    // size, an unusable scale, a result not finite or not positive) log an error, leave the
    // result's size as given and make succeeded() false.
    const ResultData& Calculate();
    bool succeeded() const { return _succeeded; }
    const ResultData& resultData() const { return _resultData; }

    // Total offsets (safe-area insets included after Calculate) in world units.
    float TopMainOffsetHeightInUnits() const;
    float BottomMainOffsetHeightInUnits() const;
    float LeftMainOffsetWidthInUnits() const;
    float GetRightMainOffsetWidthInUnits() const;

    static float ConvertPixelsToUnits(engine::CanvasScaler* canvasScaler, float cameraOrthographicSize, float pixels,
                                      ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    static float ConvertUnitsToPixels(engine::CanvasScaler* canvasScaler, float cameraOrthographicSize, float units,
                                      ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    // Screen size in device pixels over the scale factor.
    static engine::Vector2 GetCanvasSizeInPixels(engine::CanvasScaler* canvasScaler,
                                                 ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    // From the screen size and the scaler's reference resolution and match; 0 for an unknown mode
    // or no scaler.
    static float GetScaleFactor(engine::CanvasScaler* canvasScaler,
                                ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);

private:
    void ApplySafeAreaOffsetsToToolbarsSizes();
    void CalculateFreeSpaceForGameObject();
    void CalculateOrthographicSize();
    void UpdateOffsetsInUnits();
    void CorrectCameraPositionByOffsets();
    float ToUnits(float pixels) const;
    bool Fail(const char* what);

    engine::Ref<engine::CanvasScaler> _canvasScaler;
    engine::Vector2 _sizeObjToCentralize;
    engine::Vector2 _canvasSize;
    float _topTotalOffsetHeight = 0;
    float _bottomTotalOffsetHeight = 0;
    float _leftTotalOffsetWidth = 0;
    float _rightTotalOffsetWidth = 0;
    float _topAdditionalOffset = 0;
    float _bottomAdditionalOffset = 0;
    float _leftAdditionalOffset = 0;
    float _rightAdditionalOffset = 0;
    float _topMainOffsetHeightInUnits = 0;
    float _bottomMainOffsetHeightInUnits = 0;
    float _leftMainOffsetWidthInUnits = 0;
    float _rightMainOffsetWidthInUnits = 0;
    float _coeffTopToolbarHeightToCanvasHeight = 0;
    float _coeffBottomToolbarHeightToCanvasHeight = 0;
    float _coeffLeftToolbarWidthToCanvasWidth = 0;
    float _coeffRightToolbarWidthToCanvasWidth = 0;
    engine::Vector2 _safeAreaAnchoredMin{0, 0};
    engine::Vector2 _safeAreaAnchoredMax{1, 1};
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    ResultData _resultData;
    bool _succeeded = false;
};

}  // namespace Kestrova
