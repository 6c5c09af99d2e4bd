#pragma once
// Tells the window whether a frame needs drawing: a draw list needs it when it differs from the
// last one drawn in anything that reaches the screen (size, clears, commands, their vertices,
// indices, clips, textures and texture versions), or when the window's picture was lost (a
// resize, an exposed window). A still screen is then drawn once, not every frame.

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::sdl {

class RedrawGate {
public:
    // True when `list` must be drawn; it then counts as the last one drawn.
    bool NeedsDrawing(const DrawList& list);
    // The next list is drawn whatever it holds.
    void Invalidate() { valid_ = false; }

    uint64_t drawn() const { return drawn_; }
    uint64_t skipped() const { return skipped_; }

private:
    // Everything of a list that reaches the screen, as bytes; textures by id and version.
    std::vector<uint8_t> last_;
    std::vector<uint8_t> next_;
    bool valid_ = false;
    uint64_t drawn_ = 0;
    uint64_t skipped_ = 0;
};

}  // namespace engine::sdl
