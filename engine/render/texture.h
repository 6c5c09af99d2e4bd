#pragma once
// Pictures in memory (RGBA8, row 0 at the top) and the sprites cut from them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/pixel_buffer.h"

namespace engine {

struct Texture {
    int width = 0;
    int height = 0;
    PixelBuffer rgba;           // width * height * 4, row 0 at the top
    std::string path;           // where it came from, for diagnostics
    uint64_t id = 0;            // unique per texture; bumped copies get a new id
    uint64_t version = 0;       // bumped when pixels change, so a window re-uploads

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
};

using TexturePtr = std::shared_ptr<Texture>;

// Where picture bytes come from: SVG is read only from the game's own files.
enum class PictureSource { Outside, Packaged };

// Pictures larger than this on either side, or than kMaxPicturePixels in all, are refused before
// decoding.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

// Decodes PNG or JPEG bytes, and SVG ones from a packaged file, after checking the size their
// header states against the limits; null (with a log line) for any other bytes, a picture too
// large, or one that doesn't decode.
TexturePtr DecodeTexture(const std::vector<uint8_t>& bytes, const std::string& name_for_log,
                         PictureSource source = PictureSource::Outside);
// Reads and decodes one of the game's own files (as a packaged picture): later calls with the
// same file share the texture while anything still holds it; once nothing does, it is freed and
// the next call reads the file again. An SVG of the assets directory comes
// from its packed picture when that is current (render/packed_picture.h). Null (logged) when the
// file is missing or doesn't decode.
TexturePtr LoadTextureFile(const std::string& file_path);
void ClearTextureCache();
// Readies the PNG and JPEG decoders, so that the first picture decoded later does not pay for
// them. The render system calls it when it is created; calling it again does nothing.
void PrepareDecoders();

// A sub-rectangle of a texture with a pivot and a pixels-per-unit scale.
struct Sprite {
    TexturePtr texture;
    Rect rect;                 // in texture pixels, origin bottom-left
    Vector2 pivot{0.5f, 0.5f}; // normalised within rect
    float pixelsPerUnit = 100.0f;
    Vector4 border{};          // left, bottom, right, top in pixels, for sliced drawing
    std::string name;

    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixels_per_unit = 100.0f, Vector4 border = {});
    // Size in world units and local bounds around the pivot.
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    Rect localBounds() const {
        Vector2 s = worldSize();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

// Registers the Sprite loader with the resource catalogue (.png, .jpg, .jpeg, .svg), so
// Resources::Load<Sprite>("Pictures/cat") gives the whole picture at 100 pixels per unit.
// LoadSprite and the render system call it; calling it again does nothing.
void RegisterSpriteLoader();

// The whole picture at the resource path `path` (relative to the assets directory, extension
// optional) as a sprite with a centred pivot. One sprite per path and scale; the picture is
// decoded once. Null (logged) when missing or undecodable.
SpritePtr LoadSprite(std::string_view path, float pixels_per_unit = 100.0f);

}  // namespace engine
