/*
 * Turns picture files and bytes into RGBA textures, and textures into sprites. LoadSprite asks the
 * resource catalogue, whose loader registered here calls LoadTextureFile; that returns a texture
 * still in use, or takes an SVG's packed picture, or passes the bytes to DecodeTexture.
 * DecodeTexture finds the format and size from the bytes and checks the limits before SDL_image
 * decodes anything. Two caches, of textures by file and of rescaled sprites by path and scale,
 * hold weak references under a mutex of their own.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cctype>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <jpeglib.h>  // after <cstdio>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/packed_picture.h"

namespace engine {

namespace {

// Starts at 1, which leaves 0, the default of Texture::id, for a texture that was given none.
// Atomic, so loads on several threads get different ids.
std::atomic<uint64_t> g_next_texture_id{1};

// Adding 0.5 rounds to the nearest value: 0.5 gives 128, and 1 gives 255.5, cut to 255. Clamping
// first keeps the conversion within a byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// The mutex guards the map, not the pictures. The keys are canonical paths where these can be had.
struct TextureCache {
    std::mutex mutex;
    // Held weakly, like the rescaled sprites: a picture lives as long as something uses it.
    std::unordered_map<std::string, std::weak_ptr<Texture>> by_path;
};

TextureCache& Textures() {
    static auto* cache = new TextureCache();  // never destroyed: loads may run at shutdown
    return *cache;
}

// The key's scale is compared exactly. Sprites at the catalogue's own scale aren't entered here,
// because LoadSprite returns those directly.
struct SpriteCache {
    std::mutex mutex;
    // Held weakly: a rescaled sprite must not keep its picture alive once nobody draws it.
    std::map<std::pair<std::string, float>, std::weak_ptr<Sprite>> scaled;
};

SpriteCache& Sprites() {
    static auto* cache = new SpriteCache();
    return *cache;
}

bool IsSvg(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

// The picture as the build rasterised it; null (noted once a process) when it has to be
// rasterised now.
TexturePtr LoadPacked(const std::string& canonical, const std::string& file_path, const std::vector<uint8_t>& svg) {
    const std::filesystem::path packed = PackedPicturePath(canonical);
    // The SVG's current bytes go along with the packed path. An empty path means there is nothing
    // to read, and it isn't logged below either.
    TexturePtr t = packed.empty() ? nullptr : ReadPackedPicture(packed, svg);
    if (!t) {
        static std::atomic<bool> noted{false};
        // exchange returns the old value, so among several threads a single one sees false and
        // logs.
        if (!packed.empty() && !noted.exchange(true))
            Log::Info("Texture : no current packed picture for '" + file_path + "'; rasterising it");
        return nullptr;
    }
    // Packed pictures draw their ids from the same counter as decoded ones, so the two kinds can't
    // collide.
    t->id = g_next_texture_id++;
    t->path = file_path;
    return t;
}

}  // namespace

// An invalid size still gives a texture, not null: it is 0x0 with an id of its own, reads as
// transparent at any position and ignores writes.
std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    t->id = g_next_texture_id++;
    if (width <= 0 || height <= 0) {
        Log::Error(Format("Texture : invalid size {0}x{1}", width, height));
        return t;
    }
    t->width = width;
    t->height = height;
    // Widening before the multiplication avoids int overflow: 40000x40000x4 is 6.4 billion bytes.
    t->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < t->rgba.size(); i += 4) std::memcpy(&t->rgba[i], px, 4);
    return t;
}

Color32 Texture::GetPixel(int x, int y) const {
    // Outside the picture reads as transparent black. Inside, four bytes make a pixel: (2, 1) in a
    // picture 10 wide starts at (1 * 10 + 2) * 4 = 48.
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
    // Reached by writes inside the picture alone, so an ignored write causes no new upload.
    ++version;
}

namespace {

enum class PictureFormat { Png, Jpeg, Svg };

// The sizes are 64 bits wide because a PNG header can state any 32-bit number, which an int could
// turn negative before the limits are checked.
struct PictureHeader {
    PictureFormat format;
    long long width = 0;
    long long height = 0;
};

// The caller makes sure that at + count lies within b and that count is at most 4. The bytes 0, 0,
// 1, 0 give 256.
uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) v = (v << 8) | b[at + i];
    return v;
}

// The IHDR chunk's width and height follow the signature. Every chunk up to IEND must lie within
// the bytes: the system decoder spends minutes on a chunk that claims more than there is.
std::optional<PictureHeader> ReadPng(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature (8), the first chunk's length and type (4 + 4), and the width
    // and height (4 + 4), so the fixed reads below stay in range.
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0)
        return std::nullopt;
    for (size_t at = 8;;) {
        // A chunk takes 12 bytes besides its data: length, type and checksum. at never passes
        // b.size(), so the unsigned subtraction can't wrap.
        if (b.size() - at < 12) return std::nullopt;
        const size_t length = BigEndian(b, at, 4);
        // Compares with what is left instead of adding to at, and so guarantees that the step
        // below stays within the bytes. Each step moves at least 12 bytes, so the loop ends.
        if (length > b.size() - at - 12) return std::nullopt;
        if (std::memcmp(&b[at + 4], "IEND", 4) == 0) break;
        at += 12 + length;
    }
    return PictureHeader{PictureFormat::Png, BigEndian(b, 16, 4), BigEndian(b, 20, 4)};
}

// manager must stay the first member: the error handler gets a pointer to it and casts that back
// to the whole struct to reach exit.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

// The decoder's own header pass: the size it reads is the size the decode allocates for (it
// skips a stuffed FF 00 and stray bytes between segments, where a walk of our own would read
// another frame). Only plain data lives between the jump and its target.
bool ReadJpegSize(const std::vector<uint8_t>& b, JDIMENSION& width, JDIMENSION& height) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    // libjpeg's standard handler ends the process on a fatal error, and error_exit must not return
    // to the decoder. Jumping out turns a broken picture into a plain false.
    errors.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->exit, 1); };
    errors.manager.output_message = [](j_common_ptr) {};
    // setjmp returns 0 when set and 1 when the handler jumps back. It has to be set before the
    // first decoder call that may report an error.
    if (setjmp(errors.exit) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, b.data(), static_cast<unsigned long>(b.size()));
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    // Copied out before the decoder object is destroyed. The caller uses them when the result is
    // true.
    width = info.image_width;
    height = info.image_height;
    jpeg_destroy_decompress(&info);
    return read;
}

std::optional<PictureHeader> ReadJpeg(const std::vector<uint8_t>& b) {
    // The start marker rules out other formats cheaply, before a decoder is set up.
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    JDIMENSION width = 0, height = 0;
    if (!ReadJpegSize(b, width, height)) return std::nullopt;
    return PictureHeader{PictureFormat::Jpeg, width, height};
}

// A length attribute of the root element: a plain or "px" number.
std::optional<double> SvgLength(std::string_view tag, std::string_view name) {
    // Tries every occurrence of the name, since it can be the tail of another attribute: in
    // stroke-width the character before "width" is a dash, not white space, so the search goes on.
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
        size_t v = at + name.size();
        if (!starts || v + 1 >= tag.size() || tag[v] != '=' || (tag[v + 1] != '"' && tag[v + 1] != '\'')) continue;
        // The value ends at the same kind of quote that opened it.
        const size_t end = tag.find(tag[v + 1], v + 2);
        if (end == std::string_view::npos) return std::nullopt;
        std::string value(tag.substr(v + 2, end - v - 2));
        // "24px" becomes "24". A bare "px" is left as it is and fails the number test below.
        if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
        char* stop = nullptr;
        const double d = std::strtod(value.c_str(), &stop);
        // The whole value must be a number, so "100%" and "2em" are refused and ReadSvg turns to
        // the view box. !(d > 0) also catches NaN, and the upper bound keeps the later conversion
        // to an integer in range.
        if (value.empty() || stop != value.c_str() + value.size() || !(d > 0) || d > 1e9) return std::nullopt;
        return d;
    }
    return std::nullopt;
}

// Where the root element starts: past a byte-order mark, the XML declaration, processing
// instructions, comments and the document type. npos for a text without one.
size_t RootElementStart(std::string_view text) {
    size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        at = text.find_first_not_of(" \t\r\n", at);
        // Plain text ahead of the first tag, or nothing but white space, means there is no root
        // element.
        if (at == std::string_view::npos || text[at] != '<') return std::string_view::npos;
        const std::string_view rest = text.substr(at);
        size_t end = std::string_view::npos;
        if (rest.starts_with("<?")) {
            end = text.find("?>", at + 2);
            if (end != std::string_view::npos) end += 2;
        } else if (rest.starts_with("<!--")) {
            end = text.find("-->", at + 4);
            if (end != std::string_view::npos) end += 3;
        } else if (rest.starts_with("<!DOCTYPE")) {
            const size_t close = text.find('>', at), subset = text.find('[', at);
            // The bracketed part of a document type can hold '>' characters of its own, so the
            // search for the closing one starts after ']'. npos is the largest value, so without a
            // '[' the comparison is false; a '[' beyond the first '>' doesn't count either.
            end = subset < close ? text.find("]", subset) : close;
            if (end != std::string_view::npos) end = text.find('>', end);
            if (end != std::string_view::npos) end += 1;
        } else {
            return at;
        }
        // A construct that is never closed leaves nothing to find. Otherwise at moves forward on
        // every pass, so the loop ends.
        if (end == std::string_view::npos) return std::string_view::npos;
        at = end;
    }
}

// The root element's width and height, else its view box's. The root must be named exactly
// `svg`: the rasteriser leaks what it built for a document whose root is anything else.
std::optional<PictureHeader> ReadSvg(const std::vector<uint8_t>& b) {
    const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    const size_t open = RootElementStart(text);
    // The character after "<svg" must end the name, so a root called svgfoo is refused.
    if (open == std::string_view::npos || text.compare(open, 4, "<svg") != 0 || open + 4 >= text.size() ||
        std::string_view(" \t\r\n/>").find(text[open + 4]) == std::string_view::npos)
        return std::nullopt;
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = text.substr(open, close - open);
    std::optional<double> w = SvgLength(tag, "width"), h = SvgLength(tag, "height");
    // Both sizes come from the same place: with a width of 200, no height and a view box of 50 by
    // 100, the picture is 50x100, not 200x100, which keeps the proportions.
    if (!w || !h) {
        const size_t box = tag.find("viewBox=\"");
        if (box == std::string_view::npos) return std::nullopt;
        double x = 0, y = 0, bw = 0, bh = 0;
        const std::string numbers(tag.substr(box + 9, tag.find('"', box + 9) - box - 9));
        if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &bw, &bh) != 4 || !(bw > 0) || !(bh > 0) ||
            bw > 1e9 || bh > 1e9)
            return std::nullopt;
        w = bw;
        h = bh;
    }
    // Rounding up keeps a small positive size from becoming 0: 0.3 gives 1, and 24.2 gives 25.
    return PictureHeader{PictureFormat::Svg, static_cast<long long>(std::ceil(*w)), static_cast<long long>(std::ceil(*h))};
}

}  // namespace

TexturePtr DecodeTexture(const std::vector<uint8_t>& bytes, const std::string& name_for_log, PictureSource source) {
    if (bytes.empty()) {
        Log::Error("Texture : cannot decode '" + name_for_log + "': no data");
        return nullptr;
    }
    // The bytes decide the format, not the file name, so a JPEG named .png still loads. SVG is
    // tried last, and for packaged pictures alone.
    std::optional<PictureHeader> header = ReadPng(bytes);
    if (!header) header = ReadJpeg(bytes);
    if (!header && source == PictureSource::Packaged) header = ReadSvg(bytes);
    if (!header) {
        Log::Error("Texture : cannot decode '" + name_for_log + "': not a PNG or JPEG picture with a readable size" +
                   (source == PictureSource::Packaged ? " (nor an SVG one)" : ""));
        return nullptr;
    }
    // The sides are tested before the product, so the multiplication sees numbers of at most 4096
    // and can't overflow. The pixel limit equals 4096 * 4096, so its test matters once the two
    // limits are set apart.
    if (header->width <= 0 || header->height <= 0 || header->width > kMaxPictureSide ||
        header->height > kMaxPictureSide || header->width * header->height > kMaxPicturePixels) {
        Log::Error(Format("Texture : cannot decode '{0}': {1}x{2} is beyond the {3}x{3} limit", name_for_log,
                          header->width, header->height, kMaxPictureSide));
        return nullptr;
    }
    // The stream reads straight from bytes without a copy, so bytes must stay unchanged until the
    // stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = nullptr;
    if (rw) {
        // Calls the decoder of the format whose header was read, so that no other format gets
        // decoded under a size checked for this one.
        switch (header->format) {
            case PictureFormat::Png: loaded = IMG_LoadPNG_RW(rw); break;
            case PictureFormat::Jpeg: loaded = IMG_LoadJPG_RW(rw); break;
            case PictureFormat::Svg:
                // The library strokes the last piece of a dashed outline without its joins
                // prepared, drawing from uninitialised memory when that piece is a dash along a
                // curve: the shipped dashed outlines end on a gap (stroke-dashoffset).
                loaded = IMG_LoadSizedSVG_RW(rw, static_cast<int>(header->width), static_cast<int>(header->height));
                break;
        }
        SDL_RWclose(rw);
    }
    // The limits were checked against the header, so a PNG or JPEG that decodes to another size is
    // refused. An SVG is exempt: its size was rounded up, and the rasteriser keeps the drawing's
    // proportions when fitting it in.
    if (loaded && (loaded->w != header->width || loaded->h != header->height) &&
        header->format != PictureFormat::Svg) {
        Log::Error("Texture : cannot decode '" + name_for_log + "': its size differs from its header's");
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    if (!loaded) {
        Log::Error("Texture : cannot decode '" + name_for_log + "': " + IMG_GetError());
        return nullptr;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A in memory on any platform, which is the
    // layout of Texture::rgba.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) {
        Log::Error("Texture : cannot convert '" + name_for_log + "': " + SDL_GetError());
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->id = g_next_texture_id++;
    // Taken from the surface, not the header, because the two can differ for an SVG.
    t->width = surface->w;
    t->height = surface->h;
    t->path = name_for_log;
    size_t row = static_cast<size_t>(surface->w) * 4;
    t->rgba.resize(row * static_cast<size_t>(surface->h));
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // Copied row by row because a surface's rows can be padded (pitch larger than row), while
        // rgba is packed without gaps.
        std::memcpy(&t->rgba[row * static_cast<size_t>(y)],
                    static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch, row);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return t;
}

TexturePtr LoadTextureFile(const std::string& file_path) {
    std::error_code ec;
    // Different spellings of one file, such as a/../b.png and b.png, get one key and share a
    // texture. If the path can't be resolved, the given spelling serves as the key.
    std::string key = std::filesystem::weakly_canonical(file_path, ec).string();
    if (ec || key.empty()) key = file_path;
    TextureCache& cache = Textures();
    {
        // The lock is dropped before reading and decoding, so a slow picture doesn't hold up other
        // loads. Two threads may therefore decode the same file; the second lock below settles
        // which texture is kept.
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.by_path.find(key); it != cache.by_path.end())
            if (TexturePtr kept = it->second.lock()) return kept;
    }
    std::ifstream in(file_path, std::ios::binary);
    if (!in) {
        Log::Error("Texture : cannot read '" + file_path + "'");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is read even when a packed picture exists, because LoadPacked needs the SVG's
    // bytes.
    TexturePtr t = IsSvg(file_path) ? LoadPacked(key, file_path, bytes) : nullptr;
    if (!t) t = DecodeTexture(bytes, file_path, PictureSource::Packaged);
    // A failure isn't remembered, so the next call tries the file again.
    if (!t) return nullptr;
    std::lock_guard lock(cache.mutex);
    // Clears out dead entries so the map doesn't grow with every file ever loaded. This must come
    // before taking slot: a new slot is empty and counts as expired, so a later sweep would erase
    // it and leave the reference dangling.
    std::erase_if(cache.by_path, [](const auto& e) { return e.second.expired(); });
    std::weak_ptr<Texture>& slot = cache.by_path[key];
    if (TexturePtr first = slot.lock()) return first;  // another thread may have been first
    slot = t;
    return t;
}

void PrepareDecoders() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init returns the set of decoders that are ready, which may hold more than was asked
        // for, hence the mask.
        if ((IMG_Init(wanted) & wanted) != wanted) Log::Warning(std::string("Texture : image decoders not ready: ") + IMG_GetError());
    });
}

// Forgets the entries without freeing pictures in use. A file loaded again afterwards gets a new
// texture with a new id, even while the old one is still held. The two mutexes are taken one after
// the other, never together.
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
    // worldSize divides by this scale, so it must not be 0.
    if (pixels_per_unit <= 0) {
        Log::Warning(Format("Sprite : pixels per unit {0} is not positive; using 100", pixels_per_unit));
        pixels_per_unit = 100.0f;
    }
    // The warning leaves the rectangle as it is. The sprite is created in any case, with or
    // without a texture.
    if (texture && (rect.x < 0 || rect.y < 0 || rect.xMax() > static_cast<float>(texture->width) ||
                    rect.yMax() > static_cast<float>(texture->height))) {
        Log::Warning("Sprite : rect lies outside the texture '" + texture->path + "'");
    }
    // Comes after the checks above, which still need texture; from here on the pointer is in
    // s->texture.
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixels_per_unit;
    s->border = border;
    // The file name without directory and extension: Pictures/cat.png gives "cat".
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
                // The rectangle covers the whole picture; pivot, scale and border are the defaults
                // of Sprite::Create.
                return Sprite::Create(t, {0, 0, static_cast<float>(t->width), static_cast<float>(t->height)});
            },
            {".png", ".jpg", ".jpeg", ".svg"});
    });
}

SpritePtr LoadSprite(std::string_view path, float pixels_per_unit) {
    RegisterSpriteLoader();
    SpritePtr whole = Resources::Load<Sprite>(path);
    // A request at the scale the catalogue already holds gets that very sprite, and a failed load
    // passes on as null.
    if (!whole || pixels_per_unit == whole->pixelsPerUnit) return whole;
    SpriteCache& cache = Sprites();
    // Held until the return, so two threads asking for the same scale get the same sprite. The
    // load above runs outside it.
    std::lock_guard lock(cache.mutex);
    // Sweeps before taking slot, for the same reason as in LoadTextureFile.
    std::erase_if(cache.scaled, [](const auto& e) { return e.second.expired(); });
    std::weak_ptr<Sprite>& slot = cache.scaled[{std::string(path), pixels_per_unit}];
    SpritePtr scaled = slot.lock();
    // The catalogue may meanwhile hold a newly loaded texture, as can happen after the cache is
    // cleared. A rescaled sprite of the old one would then show a stale picture, so it is
    // replaced.
    if (!scaled || scaled->texture != whole->texture) {
        // The texture is shared and the scale alone changes: a picture 200 pixels wide measures 2
        // units at 100 and 4 at 50.
        scaled = Sprite::Create(whole->texture, whole->rect, whole->pivot, pixels_per_unit, whole->border);
        slot = scaled;
    }
    return scaled;
}

}  // namespace engine
