/*
 * Checks a shared mesh, bounds it in world space and copies it into one draw command. EmitDraw
 * runs IsValid before it reads the per-vertex arrays, because its loop indexes them without
 * further tests.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"

namespace engine {

Bounds Mesh::localBounds() const {
    if (vertices.empty()) return {};
    Bounds b = Bounds::At(vertices[0]);
    for (const Vector3& v : vertices) b.Encapsulate(v);
    return b;
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    // Negative indices are tested first, since the cast would turn them into huge values.
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

Bounds MeshRenderer::bounds() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    if (!mesh_ || mesh_->vertices.empty()) return Bounds::At(m.MultiplyPoint({}));
    Bounds local = mesh_->localBounds();
    Bounds b = Bounds::At(m.MultiplyPoint(local.min));
    // The bits of i choose the corner: 5 takes max x, min y and max z. All eight are needed
    // because a rotation can make any of them the outermost.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint({i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                                       i & 4 ? local.max.z : local.min.z}));
    return b;
}

void MeshRenderer::EmitDraw(DrawList& list, const RenderView& view) {
    if (!HasContent()) return;
    const Mesh& mesh = *mesh_;
    if (!mesh.IsValid()) {
        // The flag holds until SetMesh, so a bad mesh does not log again on each draw.
        if (!warned_) Log::Error(Format("MeshRenderer : mesh '{0}' on '{1}' is invalid", mesh.name, name()));
        warned_ = true;
        return;
    }
    DrawTransform to_draw = view.LocalToDraw(transform()->localToWorldMatrix());
    DrawCommand& cmd = NewCommand(list, texture_);
    cmd.vertices.reserve(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Mesh v runs up from the bottom and draw v down from the top, so 0.25 becomes 0.75.
        Vector2 uv = mesh.uv.empty() ? Vector2{} : Vector2{mesh.uv[i].x, 1 - mesh.uv[i].y};
        Color c = (mesh.colors.empty() ? Color::White() : mesh.colors[i]) * color_;
        cmd.vertices.push_back({to_draw(mesh.vertices[i]), uv, c});
    }
    cmd.indices = mesh.triangles;
}

}  // namespace engine
