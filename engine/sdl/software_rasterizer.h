#pragma once
// Draws a DrawList straight into an ARGB8888 surface on the CPU, for offscreen frames and
// screenshots. Upright quads (sprites, images, glyphs, clears) are copied row by row with nearest
// sampling; anything else is rasterised as triangles over the rows and spans they cover. Nothing
// goes through temporary surfaces, so a picture scaled far past the screen costs what it shows.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::sdl {

class SoftwareRasterizer {
public:
    // Clears and commands in order, alpha-blended, with the list's pixels scaled to the surface.
    void Draw(const DrawList& list, SDL_Surface* target);

    size_t cachedTextures() const { return textures_.size(); }
    // Conversions of a texture into the surface's pixel format: once per texture id and version.
    uint64_t uploads() const { return uploads_; }

    struct Pixels {
        std::vector<uint32_t> argb;
        int width = 0, height = 0;
        uint64_t version = 0;
        bool opaque = false;
        std::weak_ptr<Texture> source;
    };

private:
    const Pixels* PixelsFor(const TexturePtr& texture);
    void DropDeadTextures();

    std::unordered_map<uint64_t, Pixels> textures_;
    std::vector<int> columns_;
    uint64_t uploads_ = 0;
};

}  // namespace engine::sdl
