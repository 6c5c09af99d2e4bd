/*
 * Tests one screen point against the graphics of the drawable canvases and returns the hits in
 * topmost-first order. RaycastUI walks each canvas, projects the point onto a graphic's rectangle
 * and records a Hit, which pairs the public result with sort keys the caller never sees. One sort
 * over the hits of all canvases then settles the order, and the keys are dropped.
 */
#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::vector<RaycastResult> RaycastUI(Vector2 screen_position) {
    struct Hit {
        RaycastResult result;
        bool overlay;
        float camera_depth;
        size_t canvas_index;
    };
    std::vector<Hit> hits;
    auto canvases = Canvas::allCanvases();
    for (size_t ci = 0; ci < canvases.size(); ++ci) {
        Canvas* canvas = canvases[ci];
        if (!canvas->IsDrawable()) continue;
        // A null camera marks an overlay canvas from here on: its hits get distance 0, skip the
        // test for lying behind the camera and sort ahead of the rest.
        Camera* cam = canvas->TargetCamera();
        int layer = canvas->SortingLayerValue(), order = canvas->SortingOrder();
        int depth = 0;
        WalkCanvas(canvas, [&](Graphic* g, const CanvasWalkState& s, bool) {
            // Counted before any rejection, so depth is the graphic's place in the walk: if the
            // third graphic visited is the first one hit, its depth is 2.
            int d = depth++;
            if (!g->raycastTarget() || !s.blocksRaycasts) return;
            if (s.clipped && !s.clip.Contains(screen_position)) return;
            RectTransform* rt = g->rectTransform();
            Vector3 world;
            if (!rt || !RectTransformUtility::ScreenPointToWorldPointInRectangle(
                           rt, screen_position, cam, world))
                return;
            Vector2 local = rt->InverseTransformPoint(world);
            Rect r = rt->rect();
            // Points exactly on an edge count as inside.
            if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() ||
                local.y > r.yMax())
                return;
            float distance = 0;
            if (cam) {
                Transform* ct = cam->transform();
                // Measured along the camera's forward axis, not in a straight line: from a camera
                // at the origin facing +z, the point (3, 0, 4) is at 4, not 5. A negative value
                // lies behind the camera.
                distance = Vector3::Dot(world - ct->position(), ct->forward());
                if (distance < 0) return;
            }
            RaycastResult res;
            res.gameObject = g->gameObject();
            res.screenPosition = screen_position;
            res.worldPosition = world;
            res.distance = distance;
            res.sortingLayer = layer;
            res.sortingOrder = order;
            res.depth = d;
            hits.push_back({res, cam == nullptr, cam ? cam->depth() : 0.0f, ci});
        });
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.overlay != b.overlay) return a.overlay;
        const RaycastResult &x = a.result, &y = b.result;
        if (!a.overlay) {
            if (a.camera_depth != b.camera_depth) return a.camera_depth > b.camera_depth;
            if (x.sortingLayer != y.sortingLayer) return x.sortingLayer > y.sortingLayer;
        }
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder > y.sortingOrder;
        // Distance decides only between different canvases. Within one canvas the draw order wins,
        // even if a tilted graphic lies nearer.
        if (!a.overlay && x.distance != y.distance && a.canvas_index != b.canvas_index)
            return x.distance < y.distance;
        if (a.canvas_index != b.canvas_index) return a.canvas_index > b.canvas_index;
        return x.depth > y.depth;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(std::move(h.result));
    return out;
}

}  // namespace engine
