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

Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The clip in whole pixels; false when nothing of it is left.
bool ToPixels(const Rect& r, SDL_Rect& out) {
    int x0 = static_cast<int>(std::lround(r.xMin())), y0 = static_cast<int>(std::lround(r.yMin()));
    int x1 = static_cast<int>(std::lround(r.xMax())), y1 = static_cast<int>(std::lround(r.yMax()));
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

DrawListRasterizer::~DrawListRasterizer() {
    for (auto& [id, c] : textures_) SDL_DestroyTexture(c.texture);
}

size_t DrawListRasterizer::cachedTextureBytes() const {
    size_t bytes = 0;
    for (const auto& entry : textures_)
        bytes += static_cast<size_t>(entry.second.width) * static_cast<size_t>(entry.second.height) * 4;
    return bytes;
}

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

SDL_Texture* DrawListRasterizer::TextureFor(const TexturePtr& t) {
    Cached& c = textures_[t->id];
    if (c.texture && c.version == t->version && c.width == t->width && c.height == t->height) return c.texture;
    if (t->width <= 0 || t->height <= 0 ||
        t->rgba.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
        textures_.erase(t->id);
        return nullptr;
    }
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
    SDL_ConvertPixels(t->width, t->height, SDL_PIXELFORMAT_RGBA32, t->rgba.data(), t->width * 4, kFormat,
                      convert_.data(), t->width * 4);
    SDL_UpdateTexture(c.texture, nullptr, convert_.data(), t->width * 4);
    // The renderer holds the pixels now: a packed picture's mapped pages leave the resident set
    // until something reads them again.
    t->rgba.ReleaseResidentPages();
    c.version = t->version;
    c.width = t->width;
    c.height = t->height;
    c.source = t;
    ++uploads_;
    return c.texture;
}

void DrawListRasterizer::Draw(const DrawList& list) {
    DropDeadTextures();
    DrawCommands(list);
    // Uploads come in bursts when a screen opens; the conversion buffer is not kept between them.
    if (convert_.capacity() > kKeptConvertBytes) std::vector<uint8_t>().swap(convert_);
}

void DrawListRasterizer::DrawCommands(const DrawList& list) {
    size_t next_clear = 0;
    auto clears_before = [&](size_t command) {
        for (; next_clear < list.clears.size() && list.clears[next_clear].before_command <= command; ++next_clear) {
            const DrawList::Clear& c = list.clears[next_clear];
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b),
                                   ToByte(c.color.a));
            SDL_FRect area{c.area.x, c.area.y, c.area.width, c.area.height};
            SDL_RenderFillRectF(renderer_, &area);
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    };
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i < list.commands.size(); ++i) {
        clears_before(i);
        const DrawCommand& cmd = list.commands[i];
        if (cmd.indices.empty() || cmd.vertices.empty()) continue;
        SDL_Texture* texture = nullptr;
        if (cmd.texture) {
            texture = TextureFor(cmd.texture);
            if (!texture) continue;
        }
        if (cmd.clipped) {
            SDL_Rect clip;
            if (!ToPixels(cmd.clip, clip)) continue;
            SDL_RenderSetClipRect(renderer_, &clip);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        vertices_.clear();
        for (const DrawVertex& v : cmd.vertices) {
            vertices_.push_back({{v.position.x, v.position.y},
                                 {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                                 {v.uv.x, v.uv.y}});
        }
        if (SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                               cmd.indices.data(), static_cast<int>(cmd.indices.size())) != 0 &&
            !warned_geometry_) {
            warned_geometry_ = true;
            Log::Error("Window : cannot draw '" + cmd.label + "': " + SDL_GetError());
        }
    }
    clears_before(list.commands.size());
    SDL_RenderSetClipRect(renderer_, nullptr);
}

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, kFormat));
    if (!surface_) Log::Error(Format("Window : cannot render offscreen at {0}x{1}: {2}", width, height, SDL_GetError()));
}

SDL_Surface* OffscreenRenderer::Render(const DrawList& list) {
    if (!surface_) return nullptr;
    SDL_FillRect(surface_.get(), nullptr, SDL_MapRGBA(surface_->format, 0, 0, 0, 255));
    rasterizer_.Draw(list, surface_.get());
    return surface_.get();
}

SurfacePtr RenderDrawListToSurface(const DrawList& list, int width, int height) {
    SurfacePtr out;
    OffscreenRenderer offscreen(width, height);
    if (!offscreen.Render(list)) return out;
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
    int w = list.width > 0 ? list.width : Screen::width();
    int h = list.height > 0 ? list.height : Screen::height();
    SurfacePtr shot = RenderDrawListToSurface(list, w, h);
    return SaveSurfacePng(shot.get(), path);
}

}  // namespace engine::sdl
