#pragma once
// What a frame draws, in order: textured or flat triangles in screen pixels (origin top-left,
// y down), each with an optional clip rectangle. Built headless; the window only rasterises it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct DrawVertex {
    Vector2 position;  // screen pixels, origin top-left
    Vector2 uv;        // 0..1, v = 0 at the top of the texture
    Color color;
};

struct DrawCommand {
    TexturePtr texture;  // null: flat colour
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;  // triangles
    bool clipped = false;
    Rect clip;                 // screen pixels, origin top-left
    uint64_t source_id = 0;    // instance id of the component that emitted it
    std::string label;         // object name, for tests and diagnostics
};

struct DrawList {
    int width = 0;
    int height = 0;
    // One clear per camera that clears, in the order cameras draw.
    struct Clear {
        size_t before_command;
        Rect area;  // screen pixels, origin top-left
        Color color;
    };
    std::vector<Clear> clears;
    std::vector<DrawCommand> commands;

    // Empties the list; the commands' storage is kept for NewCommand to reuse.
    void Reset(int w, int h);
    // A new empty command at the end.
    DrawCommand& NewCommand();
    // Adds a quad from four corners given top-left, top-right, bottom-right, bottom-left.
    DrawCommand& AddQuad(const TexturePtr& tex, const Vector2 corners[4], const Vector2 uvs[4], Color color);

private:
    std::vector<DrawCommand> spare_;
};

class Camera;

// Implemented by UI canvases, so the render system can draw them in their place.
class CanvasDrawSource {
public:
    virtual ~CanvasDrawSource();
    // Null: drawn over everything after all cameras (screen overlay).
    virtual Camera* TargetCamera() const = 0;
    virtual int SortingLayerValue() const = 0;
    virtual int SortingOrder() const = 0;
    virtual bool IsDrawable() const = 0;
    virtual void EmitDraw(DrawList& list) = 0;

    // Every live source, in creation order.
    static const std::vector<CanvasDrawSource*>& All();
    // Creation stamp shared with renderers and sorting groups; breaks sorting ties.
    uint64_t drawSequence() const { return draw_sequence_; }

protected:
    CanvasDrawSource();

private:
    uint64_t draw_sequence_;
};

// The next creation stamp, increasing over the whole run.
uint64_t NextDrawSequence();

}  // namespace engine
