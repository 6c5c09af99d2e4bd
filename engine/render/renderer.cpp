/*
 * Keeps the list of enabled renderers that the render system walks, and the matrix work that takes
 * their geometry to draw list pixels. Each renderer remembers its index in the list as slot_, with
 * -1 meaning unlisted, so it can leave without a search. Enabling also makes sure a render system
 * exists.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

Bounds WorldBoundsOf(const Matrix4x4& m, Rect r) {
    // The centre moves with the matrix; the half size spreads by the absolute matrix.
    Vector2 c = r.center();
    Vector2 h{r.width * 0.5f, r.height * 0.5f};
    Vector3 center{m.at(0, 0) * c.x + m.at(0, 1) * c.y + m.at(0, 3), m.at(1, 0) * c.x + m.at(1, 1) * c.y + m.at(1, 3),
                   m.at(2, 0) * c.x + m.at(2, 1) * c.y + m.at(2, 3)};
    // Absolute values give the furthest reach of any corner. A 2 by 2 square turned 45 degrees
    // gets 0.707 + 0.707, about 1.414, each way.
    Vector3 ext{std::fabs(m.at(0, 0)) * h.x + std::fabs(m.at(0, 1)) * h.y,
                std::fabs(m.at(1, 0)) * h.x + std::fabs(m.at(1, 1)) * h.y,
                std::fabs(m.at(2, 0)) * h.x + std::fabs(m.at(2, 1)) * h.y};
    return {center - ext, center + ext};
}

RenderView RenderView::For(const Camera& camera, float screen_height) {
    RenderView v;
    v.camera = &camera;
    Matrix4x4 flip;  // y' = screen_height - y
    flip.at(1, 1) = -1;
    flip.at(1, 3) = screen_height;
    v.world_to_draw = flip * camera.worldToScreenMatrix();
    const Matrix4x4& w = v.world_to_draw;
    v.world = {w.at(0, 0), w.at(0, 1), w.at(0, 2), w.at(0, 3), w.at(1, 0), w.at(1, 1), w.at(1, 2), w.at(1, 3)};
    return v;
}

// Composes the two maps into one, so a point needs a single transform. The view's translation
// joins only column 3, which takes the local matrix's last row as 0, 0, 0, 1.
DrawTransform RenderView::LocalToDraw(const Matrix4x4& l) const {
    const DrawTransform& w = world;
    auto row = [&](float a, float b, float c, float d, float* out) {
        for (int col = 0; col < 4; ++col)
            out[col] = a * l.at(0, col) + b * l.at(1, col) + c * l.at(2, col) + (col == 3 ? d : 0.0f);
    };
    float x[4], y[4];
    row(w.xx, w.xy, w.xz, w.xw, x);
    row(w.yx, w.yy, w.yz, w.yw, y);
    return {x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3]};
}

Renderer::Renderer() : sequence_(NextDrawSequence()) {}

Renderer::~Renderer() { Unlist(); }

void Renderer::OnEnable() {
    if (slot_ < 0) {
        slot_ = static_cast<int>(Live().size());
        Live().push_back(this);
    }
    RenderSystem::Ensure();
}

void Renderer::OnDisable() { Unlist(); }

void Renderer::Unlist() {
    auto& list = Live();
    if (slot_ < 0) return;
    // The last renderer fills the gap, so order is not kept: removing slot 0 of three moves slot 2
    // there. When this is the last one, the final reset to -1 must follow the slot write.
    Renderer* last = list.back();
    list[static_cast<size_t>(slot_)] = last;
    last->slot_ = slot_;
    list.pop_back();
    slot_ = -1;
}

const std::vector<Renderer*>& Renderer::allEnabled() { return Live(); }

DrawCommand& Renderer::NewCommand(DrawList& list, const TexturePtr& texture) const {
    DrawCommand& cmd = list.NewCommand();
    cmd.texture = texture;
    cmd.source_id = InstanceId();
    cmd.label = gameObject() ? gameObject()->name() : std::string();
    return cmd;
}

}  // namespace engine
