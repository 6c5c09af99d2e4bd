#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_next_texture_id{1};

uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

struct TextureCache {
    std::mutex mutex;
    std::unordered_map<std::string, TexturePtr> by_path;
};

TextureCache& Textures() {
    static auto* cache = new TextureCache();  // never destroyed: loads may run at shutdown
    return *cache;
}

struct SpriteCache {
    std::mutex mutex;
    std::map<std::pair<std::string, float>, SpritePtr> scaled;
};

SpriteCache& Sprites() {
    static auto* cache = new SpriteCache();
    return *cache;
}

}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    t->id = g_next_texture_id++;
    if (width <= 0 || height <= 0) {
        Log::Error(Format("Texture : invalid size {0}x{1}", width, height));
        return t;
    }
    t->width = width;
    t->height = height;
    t->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < t->rgba.size(); i += 4) std::memcpy(&t->rgba[i], px, 4);
    return t;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    ++version;
}

TexturePtr DecodeTexture(const std::vector<uint8_t>& bytes, const std::string& name_for_log) {
    if (bytes.empty()) {
        Log::Error("Texture : cannot decode '" + name_for_log + "': no data");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        Log::Error("Texture : cannot decode '" + name_for_log + "': " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) {
        Log::Error("Texture : cannot convert '" + name_for_log + "': " + SDL_GetError());
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->id = g_next_texture_id++;
    t->width = surface->w;
    t->height = surface->h;
    t->path = name_for_log;
    size_t row = static_cast<size_t>(surface->w) * 4;
    t->rgba.resize(row * static_cast<size_t>(surface->h));
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(&t->rgba[row * static_cast<size_t>(y)],
                    static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch, row);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return t;
}

TexturePtr LoadTextureFile(const std::string& file_path) {
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(file_path, ec).string();
    if (ec || key.empty()) key = file_path;
    TextureCache& cache = Textures();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.by_path.find(key); it != cache.by_path.end()) return it->second;
    }
    std::ifstream in(file_path, std::ios::binary);
    if (!in) {
        Log::Error("Texture : cannot read '" + file_path + "'");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TexturePtr t = DecodeTexture(bytes, file_path);
    if (!t) return nullptr;
    std::lock_guard lock(cache.mutex);
    auto [it, added] = cache.by_path.emplace(key, t);
    return it->second;  // another thread may have been first
}

void ClearTextureCache() {
    {
        TextureCache& cache = Textures();
        std::lock_guard lock(cache.mutex);
        cache.by_path.clear();
    }
    SpriteCache& sprites = Sprites();
    std::lock_guard lock(sprites.mutex);
    sprites.scaled.clear();
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixels_per_unit,
                                       Vector4 border) {
    auto s = std::make_shared<Sprite>();
    if (!texture) Log::Warning("Sprite : created without a texture");
    if (pixels_per_unit <= 0) {
        Log::Warning(Format("Sprite : pixels per unit {0} is not positive; using 100", pixels_per_unit));
        pixels_per_unit = 100.0f;
    }
    if (texture && (rect.x < 0 || rect.y < 0 || rect.xMax() > static_cast<float>(texture->width) ||
                    rect.yMax() > static_cast<float>(texture->height))) {
        Log::Warning("Sprite : rect lies outside the texture '" + texture->path + "'");
    }
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixels_per_unit;
    s->border = border;
    if (s->texture) s->name = std::filesystem::path(s->texture->path).stem().string();
    return s;
}

void RegisterSpriteLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        Resources::RegisterLoader<Sprite>(
            [](const std::filesystem::path& file) -> SpritePtr {
                TexturePtr t = LoadTextureFile(file.string());
                if (!t) return nullptr;
                return Sprite::Create(t, {0, 0, static_cast<float>(t->width), static_cast<float>(t->height)});
            },
            {".png", ".jpg", ".jpeg", ".svg"});
    });
}

SpritePtr LoadSprite(std::string_view path, float pixels_per_unit) {
    RegisterSpriteLoader();
    SpritePtr whole = Resources::Load<Sprite>(path);
    if (!whole || pixels_per_unit == whole->pixelsPerUnit) return whole;
    SpriteCache& cache = Sprites();
    std::lock_guard lock(cache.mutex);
    SpritePtr& scaled = cache.scaled[{std::string(path), pixels_per_unit}];
    if (!scaled || scaled->texture != whole->texture)
        scaled = Sprite::Create(whole->texture, whole->rect, whole->pivot, pixels_per_unit, whole->border);
    return scaled;
}

}  // namespace engine
