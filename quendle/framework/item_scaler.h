#pragma once
// Sizing pieces and cells in world units, and centring grids above the bottom panel.
//
// A piece is measured by its sprite renderer's world bounds, or its box collider's when it has no
// sprite: its size already includes its current scale.

#include <optional>

#include "engine/core/engine.h"

namespace GameScripts {

class CameraCalculator;
class IPLaceSpawner;

class ItemScaler {
public:
    // World width and height of the object's sprite (else its box collider); none without either.
    static std::optional<engine::Vector2> MeasureWorldSize(const engine::GameObject* item);

    // Rescales the object in place so that it just fits boundsWidth x boundsHeight, keeping its
    // aspect; nothing without a shape or with a non-positive box.
    static void CorrectItemScale(engine::GameObject* item, float boundsWidth, float boundsHeight);
    // Divides the object's scale by coef when it has a sprite renderer (coef must be non-zero).
    static void CorrectItemScale(engine::GameObject* item, float coef);
    static engine::Vector3 ApplyCoef(engine::Vector3 scale, float coef);
    // The object's scale divided by max(itemWidth / boundsWidth, itemHeight / boundsHeight).
    static engine::Vector3 GetItemScale(const engine::GameObject* item, float itemWidth, float itemHeight,
                                        float boundsWidth, float boundsHeight);
    // The scale that makes the object fit the box; (1, 1, 1) without a shape, the current scale
    // for a non-positive box.
    static engine::Vector3 GetTargetScale(const engine::GameObject* item, float boundsWidth, float boundsHeight);
    static void SetScaleToPlaceScale(engine::GameObject* item, const engine::GameObject* place);

    // Scale of one cell of a columns x rows grid filling the safe-area width and the game-area
    // height less heightCorrector, 0.3 world units taken from every cell; z is 0. Square cells
    // take the smaller side. A template without a shape, or no columns or rows, is logged and
    // gives (1, 1, 0).
    static engine::Vector3 GetGridItemScale(const engine::GameObject* item, const CameraCalculator& cameraCalculator,
                                            float width, float height, bool isSquare, float heightCorrector,
                                            float widthCorrector);

    // Local position for a grid laid out around its centre from integer halves: centred between
    // the panel's upper edge and the top panel.
    static engine::Vector3 GetPositionOfGrid(const IPLaceSpawner& placePanel, const CameraCalculator& cameraCalculator,
                                             const engine::Transform* grid, int width, int height,
                                             engine::Vector2 offset);
    // The same, at the base height yBotPos.
    static engine::Vector3 GetPositionOfGrid(float yBotPos, const CameraCalculator& cameraCalculator,
                                             const engine::Transform* grid, int width, int height,
                                             engine::Vector2 offset);
    // The same, at the base height yPosY.
    static engine::Vector3 GetPositionOfGrid(const CameraCalculator& cameraCalculator, const engine::Transform* grid,
                                             int width, int height, engine::Vector2 offset, float yPosY);

    static engine::Vector3 GetCenteredPositionOfComposite(const CameraCalculator& cameraCalculator,
                                                          const IPLaceSpawner& placePanel,
                                                          const engine::Transform* composite);
};

}  // namespace GameScripts
