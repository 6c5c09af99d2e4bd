/*
 * Builds a graphic's mesh in local space on demand and turns it into a draw command. Setters and
 * OnEnable just mark things dirty; the rebuild waits for MeshNow, reached through mesh() outside a
 * draw or through EmitTo in the canvas's draw pass. It repopulates when the mesh is dirty or the
 * rect's version has moved. Both callers compare the canvas scale and reference pixels per unit
 * first, because a populated mesh may depend on them.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
uint64_t g_mesh_rebuilds = 0;
}

// Corners run bottom-left, top-left, top-right, bottom-right, and both triangles share the a-c
// diagonal, so they wind the same way.
void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uv_min, Vector2 uv_max, Color color) {
    int a = AddVert(min, uv_min, color);
    int b = AddVert({min.x, max.y}, {uv_min.x, uv_max.y}, color);
    int c = AddVert(max, uv_max, color);
    int d = AddVert({max.x, min.y}, {uv_max.x, uv_min.y}, color);
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
}

Graphic::~Graphic() = default;

uint64_t Graphic::meshRebuildCount() {
    return g_mesh_rebuilds;
}

void Graphic::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
    // An object keeps its transform for life.
    if (!rect_looked_up_ && gameObject()) {
        // A failed cast is remembered as null too. A call made before there is a game object
        // leaves the flag down, so a later call looks again.
        rect_transform_ = dynamic_cast<RectTransform*>(gameObject()->transform());
        rect_looked_up_ = true;
    }
    return rect_transform_;
}

Canvas* Graphic::canvas() const {
    // A disabled canvas is passed over and the climb goes on, so the result can be a canvas
    // further up.
    for (Transform* t = transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->isActiveAndEnabled())
                return cv;
    return nullptr;
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutSystem::MarkLayoutForRebuild(rt);
}

void Graphic::Awake() {
    RectTransform::Attach<Graphic>(this, &RectTransform::Parts::graphic, this);
}

void Graphic::OnDestroy() {
    RectTransform::Detach<Graphic>(this, &RectTransform::Parts::graphic, this);
}

void Graphic::OnEnable() {
    SetAllDirty();
}

// The mesh is kept while disabled; OnEnable marks it dirty again together with the layout.
void Graphic::OnDisable() {
    SetLayoutDirty();
}

void Graphic::RefreshCanvasValues() {
    // With no active canvas above, the last known values stay in use, at first 1 and 100.
    if (Canvas* c = canvas()) {
        float s = c->scaleFactor(), ppu = c->referencePixelsPerUnit();
        if (s != canvas_scale_ || ppu != canvas_ppu_) {
            canvas_scale_ = s;
            canvas_ppu_ = ppu;
            mesh_dirty_ = true;
        }
    }
}

const UIMesh& Graphic::mesh() {
    RefreshCanvasValues();
    return MeshNow();
}

const UIMesh& Graphic::MeshNow() {
    RectTransform* rt = rectTransform();
    if (!rt) {
        if (!warned_) Log::Warning(Format("Graphic : '{0}' needs a RectTransform to draw", name()));
        warned_ = true;
        mesh_.Clear();
        return mesh_;
    }
    // Must precede the version test, so that a rect changed by pending layout is noticed in this
    // call.
    rt->Resolve();
    if (mesh_dirty_ || rt->rectVersion() != mesh_rect_version_) {
        // Cleared before populating, so a SetVerticesDirty() made inside OnPopulateMesh survives
        // and causes another rebuild on the next call.
        mesh_dirty_ = false;
        mesh_rect_version_ = rt->rectVersion();
        mesh_.Clear();
        OnPopulateMesh(mesh_);
        // Populating may have resolved more layout; keep what the mesh was built for.
        mesh_rect_version_ = rt->rectVersion();
        ++g_mesh_rebuilds;
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    Rect r = rectTransform()->rect();
    mesh.AddQuad(r.min(), r.max(), {0, 1}, {1, 0}, color_);
}

void Graphic::EmitTo(DrawList& list, const Camera* camera, float screen_height,
                     const CanvasWalkState& state, int depth, float scale_factor,
                     float reference_ppu) {
    // Stored ahead of the early returns, so a transparent or clipped graphic still gets its place
    // in the order.
    depth_ = depth;
    if (state.alpha <= 0) return;
    if (scale_factor != canvas_scale_ || reference_ppu != canvas_ppu_) {
        canvas_scale_ = scale_factor;
        canvas_ppu_ = reference_ppu;
        mesh_dirty_ = true;
    }
    const UIMesh& m = MeshNow();
    if (m.indices.empty()) return;
    const Matrix4x4& world = transform()->localToWorldMatrix();

    // Screen positions first, to leave out what a clip hides entirely.
    static std::vector<Vector2> screen;
    // One buffer serves all graphics to reuse its capacity. Its entries match m.vertices index for
    // index, which the loop below relies on.
    screen.clear();
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
    for (const UIVertex& v : m.vertices) {
        Vector3 w = world.MultiplyPoint(v.position);
        // Without a camera, world coordinates count directly as screen pixels.
        Vector2 p = camera ? Vector2(camera->WorldToScreenPoint(w)) : Vector2(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        screen.push_back(p);
    }
    const Rect& c = state.clip;
    if (state.clipped &&
        (hi.x <= c.xMin() || lo.x >= c.xMax() || hi.y <= c.yMin() || lo.y >= c.yMax()))
        return;

    DrawCommand& cmd = list.NewCommand();
    // Tint and inherited alpha are applied to the command's copy of the vertices, so fading costs
    // no mesh rebuild.
    Color tint = tint_;
    tint.a *= state.alpha;
    cmd.vertices.reserve(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const UIVertex& v = m.vertices[i];
        cmd.vertices.push_back({{screen[i].x, screen_height - screen[i].y}, v.uv, v.color * tint});
    }
    if (state.clipped) {
        cmd.clipped = true;
        // Flips from y up to y down, so the clip's top edge becomes its origin: with height 600, a
        // clip from y = 100 to 150 starts at 450.
        cmd.clip = {c.x, screen_height - c.yMax(), c.width, c.height};
    }
    cmd.indices.assign(m.indices.begin(), m.indices.end());
    cmd.texture = mainTexture();
    cmd.source_id = InstanceId();
    cmd.label = name();
}

}  // namespace engine
