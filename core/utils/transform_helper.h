#pragma once
// UI rectangles measured in the world: through the camera that draws their canvas (null for a
// screen-overlay canvas) and back through the camera of the world.

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Kestrova::Runtime::Utils {

class TransformHelper {
public:
    // Zero results, logged, without a rectangle or a main camera.
    static engine::Vector3 CenterPositionInWorld(const engine::Camera* renderCamera,
                                                 const engine::RectTransform* rectTransform,
                                                 const engine::Camera* mainCamera);
    static engine::Vector2 GetSizeInWorld(const engine::Camera* renderCamera,
                                          const engine::RectTransform* rectTransform,
                                          const engine::Camera* mainCamera);
    static engine::Bounds GetBoundsInWorld(const engine::Camera* renderCamera,
                                           const engine::RectTransform* rectTransform,
                                           const engine::Camera* mainCamera);
    // (x, y, width, height) of the world corners, no camera involved.
    static engine::Rect GetWorldRect(const engine::RectTransform* rt);
};

}  // namespace Kestrova::Runtime::Utils
