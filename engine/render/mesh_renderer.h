#pragma once
// Triangle meshes in an object's local space.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<Color> colors;   // per vertex; white when empty
    std::vector<Vector2> uv;     // per vertex, v = 0 at the bottom; optional
    std::string name;

    Bounds localBounds() const;
    // Indices in range, a whole number of triangles, colours and uvs empty or one per vertex.
    bool IsValid() const;
};

using MeshPtr = std::shared_ptr<Mesh>;

class MeshRenderer : public Renderer {
public:
    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) {
        mesh_ = std::move(mesh);
        warned_ = false;
    }
    // Sampled with the mesh's uvs; none draws flat colour.
    const TexturePtr& texture() const { return texture_; }
    void SetTexture(TexturePtr t) { texture_ = std::move(t); }
    // Multiplies the vertex colours.
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    Bounds bounds() const override;
    bool HasContent() const override { return mesh_ && !mesh_->triangles.empty(); }
    // An invalid mesh logs once and draws nothing.
    void EmitDraw(DrawList& list, const RenderView& view) override;

private:
    MeshPtr mesh_;
    TexturePtr texture_;
    Color color_ = Color::White();
    bool warned_ = false;
};

}  // namespace engine
