#pragma once
// Fonts (TrueType through SDL_ttf, no window needed) and the text layout and rasteriser that
// UI texts and world texts share.
//
// Layout happens in font pixels: lines of segments, each segment one run of a single style
// and colour. Rasterising draws every segment in white into one texture (line i in row
// band i), so the colour comes from vertex colours and a colour change costs no rasterising.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// assets/Fonts/<file> when it exists, else the system's DejaVu directory; empty when neither.
std::filesystem::path FindFontFile(std::string_view file_name);

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads "DejaVuSans.ttf" and, when present, its bold face "DejaVuSans-Bold.ttf" (else bold is
    // synthesised). Loaded once per file; null with a log line when it can't be read.
    static std::shared_ptr<Font> Load(std::string_view file_name);
    // DejaVuSans.
    static std::shared_ptr<Font> Default();

    const std::string& name() const { return name_; }
    // Distance between baselines and the height of a rendered line, in pixels.
    int LineSkip(int pixel_size) const;
    int LineHeight(int pixel_size) const;
    int MeasureWidth(std::string_view utf8, int pixel_size, bool bold) const;
    bool HasGlyph(char32_t codepoint) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    Font();
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

using FontPtr = std::shared_ptr<Font>;

struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color;
};

// Splits rich text into runs: <b>..</b>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>
// and </color>. Tags that don't parse stay as text; without `rich` the whole text is one run.
std::vector<TextRun> ParseRichText(std::string_view text, bool bold, bool rich);

struct TextSegment {
    int run = 0;
    std::string text;
    float x = 0;      // from the start of its line, pixels
    float width = 0;  // pixels
};

struct TextLine {
    std::vector<TextSegment> segments;
    float width = 0;
};

struct TextLayout {
    std::vector<TextRun> runs;
    std::vector<TextLine> lines;
    int pixelSize = 0;
    float lineSkip = 0;    // baseline to baseline, pixels
    float lineHeight = 0;  // height of one line's band in the texture
    float width = 0;       // widest line
    // Height of the first `lines` lines with a line spacing factor, pixels.
    float HeightOf(size_t lines, float spacing) const {
        return lines ? (static_cast<float>(lines - 1) * lineSkip * spacing + lineHeight) : 0.0f;
    }
};

// Breaks text into lines no wider than `wrap_width` pixels (0: only at newlines).
TextLayout LayoutText(const Font& font, std::string_view text, int pixel_size, bool bold, bool rich,
                      float wrap_width);
// White glyphs of every line, line i at y = i * lineHeight; null for an empty layout.
TexturePtr RasterizeText(const Font& font, const TextLayout& layout);
// Textures made by RasterizeText so far.
uint64_t TextRasterizeCount();

}  // namespace engine
