#pragma once
// Builds the frame's draw list from the cameras, the renderers and the canvases.
//
// The RenderSystem is an EngineSystem that runs in LateUpdate with Order() 1000, after layout.
// RenderSystem::Get() adds it when absent; enabling a camera or a renderer does so too (inside
// a frame it is added through the main-thread queue, so by the next Update at the latest).
// The app adds it at boot.
//
// What a frame draws, in order:
//  1. Each enabled camera, by depth (lower first), then creation. A camera with SolidColor
//     clear flags adds a clear of its pixel rectangle; Depth and Nothing add none. What a camera
//     draws is clipped to its pixel rectangle when that is not the whole screen.
//  2. For each camera, the renderers it sees: enabled, on an active object whose layer bit is
//     in the camera's culling mask, with something to draw and world bounds overlapping the
//     camera's view in x and y (depth does not cull). With them, the canvases whose
//     TargetCamera() is this camera.
//  3. These are sorted by sorting layer value (SortingLayers, "Default" = 0 first), then
//     sortingOrder, then depth along the camera's forward axis (farther first; a renderer's
//     depth is its bounds' centre, a canvas's its transform's position), then creation order.
//     Canvases take their layer and order from SortingLayerValue() and SortingOrder().
//  4. A SortingGroup sorts as one unit at its own layer and order, at its transform's depth;
//     its members sort among themselves by the same rules, nested groups likewise.
//  5. After all cameras, the screen-overlay canvases (TargetCamera() null), by SortingOrder,
//     then creation.
// Sprite masks clip by rectangles; see sprite_renderer.h.

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;
class Renderer;
class SortingGroup;
class SpriteMask;
struct RenderView;

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The current engine's render system, added if absent.
    static RenderSystem& Get();
    static bool Exists();
    // Get(), or inside a frame a queued Get() (systems may be mid-iteration then).
    static void Ensure();

    void LateUpdate() override { Build(); }
    int Order() const override { return 1000; }

    // Rebuilds the draw list now.
    void Build();
    const DrawList& drawList() const { return list_; }

private:
    struct Key {
        int layer;
        int order;
        float depth;
        uint64_t sequence;
        const void* owner;  // the renderer, canvas or sorting group
    };
    struct Item {
        Key top;               // the outermost sorting group, or the item itself
        uint32_t inner_begin;  // keys_ below the top, outermost first, ending with the item's own
        uint32_t inner_count;
        Renderer* renderer;
        CanvasDrawSource* canvas;
    };
    struct MaskRect {
        Rect rect;
        const SortingGroup* group;
        const SpriteMask* mask;
    };

    void BuildCamera(Camera* camera);
    void ApplyMasks(const Item& item, size_t first);
    bool InGroup(const Item& item, const SortingGroup* group) const;
    void ClipRange(size_t first, const Rect& clip);

    DrawList list_;
    std::vector<Item> items_;
    std::vector<Key> keys_;
    std::vector<MaskRect> masks_;
    std::vector<SortingGroup*> chain_;
    std::vector<DrawCommand> scratch_;
};

}  // namespace engine
