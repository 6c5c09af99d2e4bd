#pragma once
// An invisible edge collider closing the game field, widened or narrowed per side.

#include <array>

#include "engine/core/engine.h"

namespace engine {
class EdgeCollider2D;
}

namespace UtilityScripts {
class Canvas;
}

namespace GameScripts {

class CameraCalculator;

class WallPlacer : public engine::Component {
public:
    // Keeps the canvas and places the walls.
    virtual void Initialize(UtilityScripts::Canvas* canvas, engine::Vector2 gameFieldSize,
                            engine::Vector2 gameFieldPosition);
    // The wall lines around the field (its centre at gameFieldPosition), each side's amount added
    // to its line, and the collider's closed five-point outline from the bottom-left corner.
    virtual void SetColliderCorners(engine::Vector2 gameFieldSize, engine::Vector2 gameFieldPosition);

    float TopY = 0;
    float BotY = 0;
    float LeftX = 0;
    float RightX = 0;
    float WallHeight = 0;
    float WallWidth = 0;

    // Editor-set.
    engine::Ref<CameraCalculator> _cameraCalculator;
    engine::Ref<engine::EdgeCollider2D> _wallPrefabCollider;
    float _topAdditionalValue = 0;
    float _bottomAdditionalValue = 0;
    float _leftAdditionalValue = 0;
    float _rightAdditionalValue = 0;

    const std::array<engine::Vector2, 5>& corners() const { return _corners; }

protected:
    std::array<engine::Vector2, 5> _corners{};
    engine::Ref<UtilityScripts::Canvas> _canvas;
};

}  // namespace GameScripts
