/*
 * Measures UI rectangles in the units of the main camera's world. Corners or centres go from
 * canvas to screen through the render camera, then from screen to world through the main camera.
 * The bounds are put together from the centre and size methods, while GetWorldRect reads the
 * corners directly.
 */
#include "core/utils/transform_helper.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::Runtime::Utils {

using engine::Vector3;

namespace {

// Callers return a zero value when this gives false; the operation name tells them apart in the
// log.
bool Check(const engine::RectTransform* rt, const engine::Camera* mainCamera,
           const char* operation) {
    if (rt && mainCamera) return true;
    engine::Log::Error(engine::Format(
        "TransformHelper : {0} needs a rect transform and a main camera", operation));
    return false;
}

// Screen point of a canvas point (depth kept), back into the main camera's world.
Vector3 ToMainWorld(const engine::Camera* renderCamera, Vector3 point,
                    const engine::Camera* mainCamera) {
    Vector3 screen =
        renderCamera ? renderCamera->WorldToScreenPoint(point) : Vector3{point.x, point.y, 0};
    return mainCamera->ScreenToWorldPoint(screen);
}

}  // namespace

Vector3 TransformHelper::CenterPositionInWorld(const engine::Camera* renderCamera,
                                               const engine::RectTransform* rectTransform,
                                               const engine::Camera* mainCamera) {
    if (!Check(rectTransform, mainCamera, "CenterPositionInWorld")) return {};
    Vector3 c[4];
    rectTransform->GetWorldCorners(c);
    // Corner 3 gives the width and corner 1 the height, both from corner 0 and along the axes,
    // which presumes an unrotated rectangle. Corner 0 at (100, 50) with sides 40 and 20 gives
    // (120, 60).
    Vector3 center{c[0].x + (c[3].x - c[0].x) / 2, c[0].y + (c[1].y - c[0].y) / 2, c[0].z};
    Vector3 world = ToMainWorld(renderCamera, center, mainCamera);
    // The depth is used for the conversion and then dropped, so the result lies at z = 0.
    return {world.x, world.y, 0};
}

engine::Vector2 TransformHelper::GetSizeInWorld(const engine::Camera* renderCamera,
                                                const engine::RectTransform* rectTransform,
                                                const engine::Camera* mainCamera) {
    if (!Check(rectTransform, mainCamera, "GetSizeInWorld")) return {};
    Vector3 c[4];
    rectTransform->GetWorldCorners(c);
    // Corners are converted before they are subtracted, because the size is wanted in world units
    // and not in those of the canvas.
    for (Vector3& corner : c) corner = ToMainWorld(renderCamera, corner, mainCamera);
    return {c[3].x - c[0].x, c[1].y - c[0].y};
}

engine::Bounds TransformHelper::GetBoundsInWorld(const engine::Camera* renderCamera,
                                                 const engine::RectTransform* rectTransform,
                                                 const engine::Camera* mainCamera) {
    // Checked here although both methods below check again: a missing argument is then logged
    // once, under this name.
    if (!Check(rectTransform, mainCamera, "GetBoundsInWorld")) return {};
    Vector3 center = CenterPositionInWorld(renderCamera, rectTransform, mainCamera);
    engine::Vector2 size = GetSizeInWorld(renderCamera, rectTransform, mainCamera);
    Vector3 extents{size.x / 2, size.y / 2, 0};
    // Built from the lowest and highest corner: centre (2, 3) and size (4, 2) give (0, 2) to (4,
    // 4).
    return {center - extents, center + extents};
}

engine::Rect TransformHelper::GetWorldRect(const engine::RectTransform* rt) {
    if (!rt) {
        engine::Log::Error("TransformHelper : GetWorldRect needs a rect transform");
        return {};
    }
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corner 0 is the origin, and the sides are differences along x and y.
    return {c[0].x, c[0].y, c[3].x - c[0].x, c[1].y - c[0].y};
}

}  // namespace Kestrova::Runtime::Utils
