/*
 * Computes the four wall lines from the field's centre and size, then hands them to the edge
 * collider as one closed outline.
 */
#include "quendle/framework/wall_placer.h"

#include "engine/physics/collider2d.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts {

void WallPlacer::Initialize(UtilityScripts::Canvas* canvas, engine::Vector2 gameFieldSize,
                            engine::Vector2 gameFieldPosition) {
    _canvas = canvas;
    SetColliderCorners(gameFieldSize, gameFieldPosition);
}

void WallPlacer::SetColliderCorners(engine::Vector2 size, engine::Vector2 position) {
    // The amounts are signed along the axes: a positive top or right widens the field, a positive
    // bottom or left narrows it. A field 10 high centred at y 1 with a top amount of 0.5 gives
    // TopY 6.5, BotY -4 and WallHeight 10.5.
    TopY = position.y + size.y * 0.5f + _topAdditionalValue;
    BotY = position.y - size.y * 0.5f + _bottomAdditionalValue;
    LeftX = position.x - size.x * 0.5f + _leftAdditionalValue;
    RightX = position.x + size.x * 0.5f + _rightAdditionalValue;
    _corners = {engine::Vector2{LeftX, BotY}, engine::Vector2{LeftX, TopY}, engine::Vector2{RightX, TopY},
                engine::Vector2{RightX, BotY}, engine::Vector2{LeftX, BotY}};
    if (auto* collider = _wallPrefabCollider.get())
        collider->SetPoints({_corners.begin(), _corners.end()});
    else
        engine::Log::Error("[Quendle] WallPlacer : Set _wallPrefabCollider");
    WallHeight = TopY - BotY;
    WallWidth = RightX - LeftX;
}

}  // namespace GameScripts
