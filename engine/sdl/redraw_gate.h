#pragma once
// Tells the window whether a frame needs drawing: a draw list needs it when it differs from the
// last one drawn in anything that reaches the screen (size, clears, commands, their vertices,
// indices, clips, textures and texture versions), or when the window's picture was lost (a
// resize, an exposed window). A still screen is then drawn once, not every frame.
//
// It also tells where the list differs: the damage, the part of the screen (list pixels) that the
// commands added, removed or changed since the last list drawn cover, before or after. Only that
// part needs drawing again over the last picture; a lost picture or changed clears damage it all.

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::sdl {

class RedrawGate {
public:
    // True when `list` must be drawn; it then counts as the last one drawn and damage() tells
    // where it differs from the one before.
    bool NeedsDrawing(const DrawList& list);
    // The next list is drawn whatever it holds, all of it.
    void Invalidate() { valid_ = false; }

    // After NeedsDrawing returned true: the part of the list's screen to draw again, in list
    // pixels; the whole screen when wholeDamage().
    const Rect& damage() const { return damage_; }
    bool wholeDamage() const { return whole_; }
    // After NeedsDrawing returned true: what drawing the whole list covers, in screens (the
    // commands' areas on the screen added up; overlaps count each time).
    float coverage() const { return coverage_; }

    uint64_t drawn() const { return drawn_; }
    uint64_t skipped() const { return skipped_; }

private:
    // One list as bytes: the header (size and clears), then each command (texture by id and
    // version), with where each command's bytes lie and the screen part it covers.
    struct Serialized {
        std::vector<uint8_t> bytes;
        size_t headerSize = 0;
        std::vector<size_t> commandEnds;
        std::vector<Rect> bounds;

        void Clear();
        bool SameCommand(size_t i, const Serialized& other, size_t j) const;
    };
    void Serialize(const DrawList& list, Serialized& out);
    void FindDamage(const Serialized& before, const Serialized& after, int width, int height);
    void AddDamage(const Rect& area);

    Serialized last_;
    Serialized next_;
    bool valid_ = false;
    Rect damage_;
    bool whole_ = true;
    float coverage_ = 0;
    uint64_t drawn_ = 0;
    uint64_t skipped_ = 0;
};

}  // namespace engine::sdl
