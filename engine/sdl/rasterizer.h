#pragma once
// Draws a DrawList with an SDL renderer, and renders one offscreen into a surface.
//
// Offscreen rendering draws on the CPU straight into a plain surface (SoftwareRasterizer): no
// window, display or video driver is needed.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/sdl/software_rasterizer.h"

namespace engine::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Draws lists through one SDL renderer, uploading each texture once per id and version.
class DrawListRasterizer {
public:
    // `smooth` filters scaled textures linearly; the software renderer is much faster without.
    explicit DrawListRasterizer(SDL_Renderer* renderer, bool smooth = true)
        : renderer_(renderer), smooth_(smooth) {}
    ~DrawListRasterizer();
    DrawListRasterizer(const DrawListRasterizer&) = delete;
    DrawListRasterizer& operator=(const DrawListRasterizer&) = delete;

    // Clears and commands in order, alpha-blended, in the list's pixels (the caller sets any
    // scaling of the renderer). Does not present.
    void Draw(const DrawList& list);

    // Draws the list into a picture this rasteriser keeps (a render target of `width` x `height`
    // pixels, the list's pixels scaled by `scale`): only `damage` (list pixels) is drawn again
    // over the last picture, or all of it when `whole`, the picture is new or a Draw came since.
    // Null when the renderer has no render targets (then Draw the whole list instead). Does not
    // present.
    SDL_Texture* DrawKept(const DrawList& list, const Rect& damage, bool whole, int width, int height, Vector2 scale);

    size_t cachedTextures() const { return textures_.size(); }
    // Pixel bytes of the textures the renderer holds now (four a pixel).
    size_t cachedTextureBytes() const;
    uint64_t uploads() const { return uploads_; }
    // Frames drawn into the kept picture (whole or in part).
    uint64_t keptDraws() const { return kept_draws_; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        std::weak_ptr<Texture> source;
    };
    // Conversion buffers up to this size are kept for the next upload.
    static constexpr size_t kKeptConvertBytes = 256 * 1024;
    // Dropping textures of at least this many pixel bytes in one frame gives free heap pages back.
    static constexpr size_t kTrimAfterDroppedBytes = 256 * 1024;

    // How a list's pixels land on the renderer's target: scaled by `scale` and, when `area` is
    // set, only within it (target pixels; commands wholly outside it are left out).
    struct Placement {
        Vector2 scale{1, 1};
        const SDL_Rect* area = nullptr;
    };

    SDL_Texture* TextureFor(const TexturePtr& texture);
    void DropDeadTextures();
    void DrawCommands(const DrawList& list, const Placement& placement);

    SDL_Renderer* renderer_;
    bool smooth_;
    std::unordered_map<uint64_t, Cached> textures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<uint8_t> convert_;
    SDL_Texture* kept_ = nullptr;
    bool kept_stale_ = true;
    uint64_t kept_draws_ = 0;
    int kept_width_ = 0, kept_height_ = 0;
    Vector2 kept_scale_;
    uint64_t uploads_ = 0;
    bool warned_geometry_ = false;
};

// Draws on the CPU into its own ARGB8888 surface, reused from frame to frame.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height);

    bool ok() const { return surface_ != nullptr; }
    // Clears to opaque black, then draws the list stretched to the surface. Null when not ok().
    SDL_Surface* Render(const DrawList& list);
    SDL_Surface* surface() const { return surface_.get(); }
    const SoftwareRasterizer* rasterizer() const { return &rasterizer_; }

private:
    SurfacePtr surface_;
    SoftwareRasterizer rasterizer_;
};

// The list rendered into a new w x h ARGB8888 surface (null, logged, on failure).
SurfacePtr RenderDrawListToSurface(const DrawList& list, int width, int height);
// Writes a surface as PNG; false (logged) on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path);
// Renders the render system's current draw list offscreen at its own size and writes it.
bool SaveScreenshotPng(const std::string& path);

}  // namespace engine::sdl
