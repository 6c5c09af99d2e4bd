/*
 * Holds a frame's draw commands and recycles their buffers, hands out creation stamps, and
 * registers canvas sources for as long as they live. Reset moves used commands to a spare pool,
 * and NewCommand draws from that pool before it allocates.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<CanvasDrawSource*>& Sources() {
    static std::vector<CanvasDrawSource*> sources;
    return sources;
}
uint64_t g_next_sequence = 1;
}  // namespace

uint64_t NextDrawSequence() { return g_next_sequence++; }

void DrawList::Reset(int w, int h) {
    width = w;
    height = h;
    clears.clear();
    // Clearing a vector keeps its capacity, so the next frame can refill it without allocating;
    // the texture reference is dropped at once.
    for (DrawCommand& c : commands) {
        c.texture.reset();
        c.vertices.clear();
        c.indices.clear();
        c.clipped = false;
        c.clip = {};
        c.source_id = 0;
        c.label.clear();
    }
    for (DrawCommand& c : commands) spare_.push_back(std::move(c));
    commands.clear();
}

// The reference lasts until the next command is added, which may move the whole vector.
DrawCommand& DrawList::NewCommand() {
    if (spare_.empty()) return commands.emplace_back();
    commands.push_back(std::move(spare_.back()));
    spare_.pop_back();
    return commands.back();
}

DrawCommand& DrawList::AddQuad(const TexturePtr& tex, const Vector2 corners[4], const Vector2 uvs[4], Color color) {
    DrawCommand& cmd = NewCommand();
    cmd.texture = tex;
    for (int i = 0; i < 4; ++i) cmd.vertices.push_back({corners[i], uvs[i], color});
    // Both triangles share the diagonal from corner 0 to corner 2.
    cmd.indices = {0, 1, 2, 0, 2, 3};
    return cmd;
}

CanvasDrawSource::CanvasDrawSource() : draw_sequence_(NextDrawSequence()) { Sources().push_back(this); }

CanvasDrawSource::~CanvasDrawSource() { std::erase(Sources(), this); }

const std::vector<CanvasDrawSource*>& CanvasDrawSource::All() { return Sources(); }

}  // namespace engine
