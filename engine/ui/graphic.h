#pragma once
// The base of everything a canvas draws: a colour and a mesh in the rect's local space.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
struct CanvasWalkState;

struct UIVertex {
    Vector2 position;  // local space of the graphic's rect transform
    Vector2 uv;        // 0..1, v = 0 at the top of the texture
    Color color;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;  // triangles

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int AddVert(Vector2 position, Vector2 uv, Color color) {
        vertices.push_back({position, uv, color});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    // Axis-aligned quad; uv_min belongs to the bottom-left corner, uv_max to the top-right.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uv_min, Vector2 uv_max, Color color);
};

class Graphic : public Component {
  public:
    ~Graphic() override;

    Color color() const { return color_; }
    void SetColor(Color c);
    // Pointer raycasts hit this graphic's rect when on.
    bool raycastTarget() const { return raycast_target_; }
    void SetRaycastTarget(bool on) { raycast_target_ = on; }
    // Multiplied over color() when drawing, leaving color() alone (used by selectables).
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    virtual TexturePtr mainTexture() { return nullptr; }

    // The mesh, rebuilt first when something changed.
    const UIMesh& mesh();
    void SetVerticesDirty() { mesh_dirty_ = true; }
    void SetLayoutDirty();
    void SetAllDirty() {
        SetVerticesDirty();
        SetLayoutDirty();
    }
    // Position in its canvas's draw order at the last draw; -1 before.
    int depth() const { return depth_; }

    // Meshes rebuilt so far, by all graphics.
    static uint64_t meshRebuildCount();

    // Subclasses overriding these call the base.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: the canvas's draw pass.
    void EmitTo(DrawList& list, const Camera* camera, float screen_height,
                const CanvasWalkState& state, int depth, float scale_factor, float reference_ppu);

  protected:
    Graphic() = default;
    virtual void OnPopulateMesh(UIMesh& mesh);
    // Canvas units to pixels and the canvas's reference pixels per unit, as of the last mesh.
    float canvasScale() const { return canvas_scale_; }
    float canvasReferencePixelsPerUnit() const { return canvas_ppu_; }
    // Looks the canvas values up now (outside a draw).
    void RefreshCanvasValues();

  private:
    const UIMesh& MeshNow();

    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycast_target_ = true;
    UIMesh mesh_;
    bool mesh_dirty_ = true;
    uint64_t mesh_rect_version_ = ~uint64_t{0};
    float canvas_scale_ = 1.0f;
    float canvas_ppu_ = 100.0f;
    int depth_ = -1;
    bool warned_ = false;
    mutable RectTransform* rect_transform_ = nullptr;
    mutable bool rect_looked_up_ = false;
};

}  // namespace engine
