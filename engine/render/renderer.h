#pragma once
// The base of everything the render system draws in the world: a sorting layer and order,
// world bounds for culling and the triangles it adds to the draw list for one camera.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sorting.h"

namespace engine {

class Camera;

// Axis-aligned box in world space.
struct Bounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return size() * 0.5f; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    void Encapsulate(Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    static Bounds At(Vector3 p) { return {p, p}; }
};

// The world box around a local rectangle (z = 0) under `local_to_world`.
Bounds WorldBoundsOf(const Matrix4x4& local_to_world, Rect local);

// The x and y rows of an affine map, applied inline.
struct DrawTransform {
    float xx = 1, xy = 0, xz = 0, xw = 0;
    float yx = 0, yy = 1, yz = 0, yw = 0;
    Vector2 operator()(float x, float y, float z = 0) const {
        return {xx * x + xy * y + xz * z + xw, yx * x + yy * y + yz * z + yw};
    }
    Vector2 operator()(Vector3 p) const { return (*this)(p.x, p.y, p.z); }
};

// One camera's projection, as emitters need it.
struct RenderView {
    const Camera* camera = nullptr;
    Matrix4x4 world_to_draw;  // world to draw list pixels (origin top-left); z is the depth
    DrawTransform world;      // its x and y rows

    // For `camera` on a draw list `screen_height` pixels high.
    static RenderView For(const Camera& camera, float screen_height);
    Vector2 ToDraw(Vector3 world_point) const { return world(world_point); }
    // Local space of `local_to_world` straight to draw list pixels.
    DrawTransform LocalToDraw(const Matrix4x4& local_to_world) const;
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    const std::string& sortingLayerName() const { return layer_.name(); }
    // An unknown name logs once and sorts as Default.
    void SetSortingLayerName(std::string name) { layer_.SetName(std::move(name)); }
    int sortingLayerValue() const { return layer_.value(); }
    int sortingOrder() const { return order_; }
    void SetSortingOrder(int order) { order_ = order; }
    uint64_t drawSequence() const { return sequence_; }

    // World-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;
    // False when there is nothing to draw (no sprite, no points).
    virtual bool HasContent() const { return true; }
    // Appends this renderer's commands for one camera.
    virtual void EmitDraw(DrawList& list, const RenderView& view) = 0;

    // Enabled renderers on active objects, in no particular order.
    static const std::vector<Renderer*>& allEnabled();

    // Subclasses overriding these call the base.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // A new command labelled with the object's name.
    DrawCommand& NewCommand(DrawList& list, const TexturePtr& texture) const;

private:
    void Unlist();

    SortingLayerRef layer_;
    int order_ = 0;
    uint64_t sequence_;
    int slot_ = -1;
};

}  // namespace engine
