/*
 * Replays a draw list's clears and commands through an SDL renderer, in list order. Draw paints on
 * the renderer's current target, while DrawKept repaints the damaged part of a texture that lasts
 * between frames; both first drop textures whose source is gone, then share DrawCommands, which
 * gets its uploads from TextureFor. The functions at the end take the CPU path instead: they
 * render a list into a surface and save it as PNG.
 */
#include "engine/sdl/rasterizer.h"

#include <SDL_image.h>

#ifdef __linux__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace engine::sdl {

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

// Rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps the cast within a byte.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The clip in whole pixels; false when nothing of it is left.
bool ToPixels(const Rect& r, SDL_Rect& out) {
    // Edges are rounded, not the size, so clips that share an edge still meet: 10.4 to 20.6
    // becomes 10 to 21, and a neighbour starting at 20.6 starts at 21.
    int x0 = static_cast<int>(std::lround(r.xMin())), y0 = static_cast<int>(std::lround(r.yMin()));
    int x1 = static_cast<int>(std::lround(r.xMax())), y1 = static_cast<int>(std::lround(r.yMax()));
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// A clip in whole pixels scaled as SDL scales a clip of its logical size (start down, size up).
SDL_Rect Scaled(const SDL_Rect& r, Vector2 scale) {
    // For example x 3 and width 5 at scale 1.5 give floor(4.5) = 4 and ceil(7.5) = 8.
    const double x = std::floor(r.x * static_cast<double>(scale.x)), y = std::floor(r.y * static_cast<double>(scale.y));
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(std::ceil(r.w * static_cast<double>(scale.x))),
            static_cast<int>(std::ceil(r.h * static_cast<double>(scale.y)))};
}

// The overlap of two rectangles; false when they do not overlap.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

}  // namespace

// The textures belong to renderer_, so this object has to go before the renderer does.
DrawListRasterizer::~DrawListRasterizer() {
    for (auto& [id, c] : textures_) SDL_DestroyTexture(c.texture);
    if (kept_) SDL_DestroyTexture(kept_);
}

size_t DrawListRasterizer::cachedTextureBytes() const {
    size_t bytes = 0;
    for (const auto& entry : textures_)
        bytes += static_cast<size_t>(entry.second.width) * static_cast<size_t>(entry.second.height) * 4;
    return bytes;
}

// The weak reference in each entry shows when the last owner of a picture let go. Both drawing
// paths call this before their commands, so the memory is freed before new uploads add to it.
void DrawListRasterizer::DropDeadTextures() {
    size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            dropped += static_cast<size_t>(it->second.width) * static_cast<size_t>(it->second.height) * 4;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
#ifdef __GLIBC__
    // The driver's copies of dropped pictures go back to the heap's free lists; whole free pages
    // go back to the system, so a screen change does not leave the last screen's pictures resident.
    if (dropped >= kTrimAfterDroppedBytes) malloc_trim(0);
#endif
}

// Returns the cached copy while version and size both match. A new version of the same size is
// written into the existing SDL texture. Null means there is nothing to draw with, and
// DrawCommands skips the command.
SDL_Texture* DrawListRasterizer::TextureFor(const TexturePtr& t) {
    Cached& c = textures_[t->id];
    if (c.texture && c.version == t->version && c.width == t->width && c.height == t->height) return c.texture;
    if (t->width <= 0 || t->height <= 0 ||
        t->rgba.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
        textures_.erase(t->id);
        return nullptr;
    }
    // An SDL texture cannot change size, so a resized picture needs a new one.
    if (c.texture && (c.width != t->width || c.height != t->height)) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    if (!c.texture) {
        c.texture = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
        if (!c.texture) {
            Log::Error("Window : cannot create a texture for '" + t->path + "': " + SDL_GetError());
            textures_.erase(t->id);
            return nullptr;
        }
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    // SDL's software blitters are fastest between ARGB8888 pixels.
    convert_.resize(t->rgba.size());
    // RGBA32 means the bytes lie in the order r, g, b, a on any machine. Rows are packed without
    // gaps, hence the pitch of width * 4.
    SDL_ConvertPixels(t->width, t->height, SDL_PIXELFORMAT_RGBA32, t->rgba.data(), t->width * 4, kFormat,
                      convert_.data(), t->width * 4);
    SDL_UpdateTexture(c.texture, nullptr, convert_.data(), t->width * 4);
    // The renderer holds the pixels now: a packed picture's mapped pages leave the resident set
    // until something reads them again.
    t->rgba.ReleaseResidentPages();
    // The next call compares against these values. The source is held weakly, so the cache does
    // not keep a picture alive.
    c.version = t->version;
    c.width = t->width;
    c.height = t->height;
    c.source = t;
    ++uploads_;
    return c.texture;
}

void DrawListRasterizer::Draw(const DrawList& list) {
    // This list does not reach the kept picture, so damage reported after it no longer describes
    // the difference from that picture; the next DrawKept repaints everything.
    kept_stale_ = true;
    DropDeadTextures();
    DrawCommands(list, {});
    // Uploads come in bursts when a screen opens; the conversion buffer is not kept between them.
    if (convert_.capacity() > kKeptConvertBytes) std::vector<uint8_t>().swap(convert_);
}

SDL_Texture* DrawListRasterizer::DrawKept(const DrawList& list, const Rect& damage, bool whole, int width, int height,
                                         Vector2 scale) {
    if (!SDL_RenderTargetSupported(renderer_) || width <= 0 || height <= 0) return nullptr;
    if (kept_ && (kept_width_ != width || kept_height_ != height)) {
        SDL_DestroyTexture(kept_);
        kept_ = nullptr;
    }
    if (!kept_) {
        kept_ = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!kept_) return nullptr;
        // The kept picture is already composed, so copying it replaces what lies beneath instead
        // of blending.
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
        kept_width_ = width;
        kept_height_ = height;
        // A new target's contents are undefined, so a partial repaint would leave garbage around
        // the damage.
        whole = true;
    }
    // At another scale each old pixel is in the wrong place, so a partial repaint cannot be joined
    // to the rest.
    if (kept_stale_ || scale.x != kept_scale_.x || scale.y != kept_scale_.y) whole = true;
    kept_stale_ = false;
    kept_scale_ = scale;
    // The damage in the picture's whole pixels, a pixel wider each way for the edges' rounding.
    SDL_Rect area{0, 0, width, height};
    if (!whole) {
        // Damage from x 10.2 to 20.5 at scale 1.5 spans 15.3 to 30.75, which becomes 14 to 32 with
        // the extra pixel on each side.
        const int x0 = static_cast<int>(std::floor(damage.xMin() * scale.x)) - 1;
        const int y0 = static_cast<int>(std::floor(damage.yMin() * scale.y)) - 1;
        const int x1 = static_cast<int>(std::ceil(damage.xMax() * scale.x)) + 1;
        const int y1 = static_cast<int>(std::ceil(damage.yMax() * scale.y)) + 1;
        const SDL_Rect grown{x0, y0, x1 - x0, y1 - y0};
        const SDL_Rect all{0, 0, width, height};
        // Damage wholly off the picture changes nothing visible, so the picture is returned as it
        // is and keptDraws does not count it.
        if (!Overlap(grown, all, area)) return kept_;
    }
    if (SDL_SetRenderTarget(renderer_, kept_) != 0) return nullptr;
    DropDeadTextures();
    // Set after the target, because switching to a texture target resets the clip.
    SDL_RenderSetClipRect(renderer_, &area);
    // Opaque black without blending wipes the old pixels; otherwise translucent commands would
    // build up over the last frame.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    // SDL resets its render scale to 1 on a texture target, so the scale is passed along and
    // applied to each coordinate.
    DrawCommands(list, {scale, &area});
    // Null selects the default target, not whichever target was set before the call.
    SDL_SetRenderTarget(renderer_, nullptr);
    ++kept_draws_;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    if (convert_.capacity() > kKeptConvertBytes) std::vector<uint8_t>().swap(convert_);
    return kept_;
}

// Copies each command's vertices, scaled, into the reused vertices_ buffer and draws them as one
// geometry call. Draw passes scale 1 and no area; DrawKept passes both.
void DrawListRasterizer::DrawCommands(const DrawList& list, const Placement& at) {
    const Vector2 scale = at.scale;
    // Without an area: clips as they are, the renderer's own scaling applied by SDL. With one:
    // every clip within it.
    auto set_clip = [&](const Rect* clip) {
        if (!at.area) {
            SDL_Rect pixels;
            // False tells the caller that the clip leaves nothing visible, so the command can be
            // skipped.
            if (clip && !ToPixels(*clip, pixels)) return false;
            SDL_RenderSetClipRect(renderer_, clip ? &pixels : nullptr);
            return true;
        }
        SDL_Rect pixels, within = *at.area;
        if (clip && (!ToPixels(*clip, pixels) || !Overlap(Scaled(pixels, scale), *at.area, within))) return false;
        SDL_RenderSetClipRect(renderer_, &within);
        return true;
    };
    size_t next_clear = 0;
    // Runs the clears due before a command and moves next_clear past them, so each runs once. It
    // stops at the first later one, so list.clears must be sorted by before_command.
    auto clears_before = [&](size_t command) {
        for (; next_clear < list.clears.size() && list.clears[next_clear].before_command <= command; ++next_clear) {
            const DrawList::Clear& c = list.clears[next_clear];
            // Clears are not bound by the clip the previous command left behind.
            set_clip(nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b),
                                   ToByte(c.color.a));
            SDL_FRect area{c.area.x * scale.x, c.area.y * scale.y, c.area.width * scale.x, c.area.height * scale.y};
            SDL_RenderFillRectF(renderer_, &area);
        }
        // Geometry without a texture uses the renderer's blend mode, so it must be back to
        // blending after a clear.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    };
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i < list.commands.size(); ++i) {
        // Comes before the skips below, so the clears due here run even if the command itself
        // draws nothing.
        clears_before(i);
        const DrawCommand& cmd = list.commands[i];
        if (cmd.indices.empty() || cmd.vertices.empty()) continue;
        vertices_.clear();
        float x0 = cmd.vertices[0].position.x * scale.x, x1 = x0;
        float y0 = cmd.vertices[0].position.y * scale.y, y1 = y0;
        for (const DrawVertex& v : cmd.vertices) {
            const SDL_FPoint p{v.position.x * scale.x, v.position.y * scale.y};
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
            vertices_.push_back(
                {p, {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)}, {v.uv.x, v.uv.y}});
        }
        // Wholly outside the area: nothing of it would be drawn.
        if (at.area && (x1 < static_cast<float>(at.area->x) || x0 > static_cast<float>(at.area->x + at.area->w) ||
                        y1 < static_cast<float>(at.area->y) || y0 > static_cast<float>(at.area->y + at.area->h)))
            continue;
        // Looked up after the area test, so a command outside the area causes no upload.
        SDL_Texture* texture = nullptr;
        if (cmd.texture) {
            texture = TextureFor(cmd.texture);
            if (!texture) continue;
        }
        if (!set_clip(cmd.clipped ? &cmd.clip : nullptr)) continue;
        if (SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                               cmd.indices.data(), static_cast<int>(cmd.indices.size())) != 0 &&
            !warned_geometry_) {
            // Reported once per rasteriser, since a failing command would otherwise fill the log
            // every frame.
            warned_geometry_ = true;
            Log::Error("Window : cannot draw '" + cmd.label + "': " + SDL_GetError());
        }
    }
    // Handles clears placed after the last command: with 3 commands, one with before_command 3
    // runs here. In a list without commands all its drawing happens here.
    clears_before(list.commands.size());
    SDL_RenderSetClipRect(renderer_, nullptr);
}

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, kFormat));
    if (!surface_) Log::Error(Format("Window : cannot render offscreen at {0}x{1}: {2}", width, height, SDL_GetError()));
}

SDL_Surface* OffscreenRenderer::Render(const DrawList& list) {
    if (!surface_) return nullptr;
    // The surface is reused, so the last frame has to be wiped first.
    SDL_FillRect(surface_.get(), nullptr, SDL_MapRGBA(surface_->format, 0, 0, 0, 255));
    rasterizer_.Draw(list, surface_.get());
    // The surface stays owned by this object, and the next Render overwrites it.
    return surface_.get();
}

SurfacePtr RenderDrawListToSurface(const DrawList& list, int width, int height) {
    SurfacePtr out;
    OffscreenRenderer offscreen(width, height);
    if (!offscreen.Render(list)) return out;
    // The offscreen renderer frees its surface on return, so the caller gets a copy.
    out.reset(SDL_DuplicateSurface(offscreen.surface()));
    if (!out) Log::Error(Format("Window : cannot copy the offscreen surface: {0}", SDL_GetError()));
    return out;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) {
        Log::Error("Window : no picture to save to '" + path + "'");
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; if the folder is missing, the save below fails and
    // logs it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::Error("Window : cannot save '" + path + "': " + IMG_GetError());
        return false;
    }
    return true;
}

bool SaveScreenshotPng(const std::string& path) {
    if (!Engine::HasCurrent()) {
        Log::Error("Window : no engine to take a screenshot of");
        return false;
    }
    const DrawList& list = RenderSystem::Get().drawList();
    // A list without a size of its own falls back to the screen's.
    int w = list.width > 0 ? list.width : Screen::width();
    int h = list.height > 0 ? list.height : Screen::height();
    SurfacePtr shot = RenderDrawListToSurface(list, w, h);
    // A failed render passes null on, which SaveSurfacePng logs and turns into false.
    return SaveSurfacePng(shot.get(), path);
}

}  // namespace engine::sdl
