/*
 * Loads font files through SDL_ttf, splits rich text into styled runs, breaks it into measured
 * lines and draws these into a white texture whose alpha holds the glyph shapes. Font::Load caches
 * fonts by file name, and each font opens its sizes on demand from file bytes kept in memory.
 * LayoutText calls ParseRichText, cuts the runs into tokens and places them on lines;
 * RasterizeText then needs that layout together with the same font. Layout and drawing both get
 * their TTF_Font from Impl::Get, so measured widths and drawn glyphs agree on size and weight.
 */
#include "engine/ui/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {

namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
// Both LayoutText and Impl::Get clamp to this through ClampSize, so the size stored in a layout is
// the one that is drawn.
constexpr int kMaxPixelSize = 512;
constexpr int kMaxTextureSide = 8192;
uint64_t g_rasterize_count = 0;

// TTF_Init is tried once; after a failure later calls return false without logging again.
bool EnsureTtf() {
    static bool ok = false, tried = false;
    if (tried) return ok;
    tried = true;
    ok = TTF_WasInit() || TTF_Init() == 0;
    if (!ok) Log::Error(Format("Font : TTF_Init failed: {0}", SDL_GetError()));
    return ok;
}

// The whole file in a buffer of its own size.
bool ReadBytes(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // An empty file counts as a failure, because callers take true to mean there are bytes to
    // open.
    if (ec || !in || size == 0) return false;
    out.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A short read leaves nothing behind, so half a font file is never passed on.
    if (static_cast<size_t>(in.gcount()) != out.size()) out.clear();
    return !out.empty();
}

// Decodes one UTF-8 sequence at i and moves i past it. A bad lead byte, a sequence cut off by the
// end or a wrong continuation byte gives U+FFFD and moves one byte only, so decoding picks up
// again at the next byte and loops over i always end. Needs i < s.size().
char32_t NextCodepoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte, and each further byte adds six bits: C3 A9
    // gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? b : (b & (0x7F >> len));
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

int ClampSize(int px) {
    return std::clamp(px, 1, kMaxPixelSize);
}

}  // namespace

struct Font::Impl {
    struct Face {
        // Open fonts read from this buffer for as long as they live, so it must not change or be
        // freed once a size has been opened.
        std::vector<uint8_t> bytes;
        // Keyed by pixel size; a negative key is the regular face with synthetic bold. A null
        // value records a size that couldn't be opened.
        std::map<int, TTF_Font*> sizes;
    };
    Face regular, bold;
    bool synthetic_bold = true;
    // The bold face's file, read when bold text is first asked for.
    std::filesystem::path bold_path;
    // Code points already reported as missing, so that each is logged once per font.
    std::set<char32_t> warned;

    TTF_Font* Get(int px, bool want_bold) {
        px = ClampSize(px);
        // Clearing the path makes this a single attempt, whether or not the read works. It happens
        // before any bold size is opened, so a font never mixes real and synthetic bold.
        if (want_bold && !bold_path.empty()) {
            if (ReadBytes(bold_path, bold.bytes)) synthetic_bold = false;
            bold_path.clear();
        }
        bool use_bold_face = want_bold && !synthetic_bold;
        Face& f = use_bold_face ? bold : regular;
        // Bold is a style set on the TTF_Font itself, so regular and synthetic bold can't share
        // one. At 16 pixels they are stored under 16 and -16.
        int key = want_bold && synthetic_bold ? -px : px;
        auto it = f.sizes.find(key);
        if (it != f.sizes.end()) return it->second;
        SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
        // The 1 hands rw over to SDL_ttf, which closes it along with the font or when opening
        // fails.
        TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
        if (!font) {
            Log::Error(Format("Font : couldn't open size {0}: {1}", px, SDL_GetError()));
        } else if (want_bold && synthetic_bold) {
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        // A failed open is stored as null too, so the error is logged once per size and not on
        // each call.
        f.sizes[key] = font;
        return font;
    }

    // The fonts are closed in the destructor's body, which runs before the members go, so the
    // bytes they read from still exist.
    ~Impl() {
        for (Face* f : {&regular, &bold})
            for (auto& [px, font] : f->sizes)
                if (font) TTF_CloseFont(font);
    }
};

// A file in the assets' Fonts folder wins over a system font of the same name. An empty path means
// neither was found.
std::filesystem::path FindFontFile(std::string_view file_name) {
    std::filesystem::path in_assets = Application::AssetsPath() / "Fonts" / std::string(file_name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(in_assets, ec)) return in_assets;
    std::filesystem::path system = std::filesystem::path(kSystemFontDir) / std::string(file_name);
    if (std::filesystem::is_regular_file(system, ec)) return system;
    return {};
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(std::string_view file_name) {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    // Only successful loads are cached, so a missing file is looked for, and its error logged, on
    // each call.
    if (auto it = cache.find(file_name); it != cache.end()) return it->second;
    if (!EnsureTtf()) return nullptr;
    std::filesystem::path path = FindFontFile(file_name);
    std::shared_ptr<Font> font(new Font());
    if (path.empty() || !ReadBytes(path, font->impl_->regular.bytes)) {
        Log::Error(Format("Font : couldn't find or read '{0}'", file_name));
        return nullptr;
    }
    // "DejaVuSans.ttf" leads to "DejaVuSans-Bold.ttf". If that isn't found the path stays empty
    // and bold text uses the synthetic style.
    std::filesystem::path bold_name = path.stem().string() + "-Bold" + path.extension().string();
    font->impl_->bold_path = FindFontFile(bold_name.string());
    font->name_ = path.stem().string();
    // Opens one size now, so a file that isn't a usable font fails here and not at the first text
    // drawn.
    if (!font->impl_->Get(16, false)) return nullptr;
    cache.emplace(std::string(file_name), font);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = Load("DejaVuSans.ttf");
    return font;
}

int Font::LineSkip(int px) const {
    TTF_Font* f = impl_->Get(px, false);
    return f ? TTF_FontLineSkip(f) : px;
}

// RasterizeText uses this as the height of each row, so it takes the larger of glyph height and
// line skip to keep descenders from being cut off.
int Font::LineHeight(int px) const {
    TTF_Font* f = impl_->Get(px, false);
    return f ? std::max(TTF_FontHeight(f), TTF_FontLineSkip(f)) : px;
}

int Font::MeasureWidth(std::string_view utf8, int px, bool bold) const {
    if (utf8.empty()) return 0;
    TTF_Font* f = impl_->Get(px, bold);
    if (!f) return 0;
    // SDL_ttf wants a null-terminated string, which a string_view doesn't promise.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool Font::HasGlyph(char32_t cp) const {
    // Which glyphs a face has doesn't depend on the size, so the one Load has already opened will
    // do.
    TTF_Font* f = impl_->Get(16, false);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
}

// ---------------- rich text ----------------

namespace {

// Takes rrggbb or rrggbbaa without the '#'; without the last pair alpha is 255. "ff8000" gives
// 255, 128, 0, 255 before the division. out is untouched on failure.
bool ParseHex(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            // 16 marks a character that isn't a hex digit, which the next line rejects.
            unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                : 16u;
            if (d > 15) return false;
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool NamedColor(std::string_view name, Color& out) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"aqua", "00ffff"},    {"black", "000000"},     {"blue", "0000ff"},
        {"brown", "a52a2a"},   {"cyan", "00ffff"},      {"darkblue", "0000a0"},
        {"fuchsia", "ff00ff"}, {"green", "008000"},     {"grey", "808080"},
        {"gray", "808080"},    {"lightblue", "add8e6"}, {"lime", "00ff00"},
        {"magenta", "ff00ff"}, {"maroon", "800000"},    {"navy", "000080"},
        {"olive", "808000"},   {"orange", "ffa500"},    {"purple", "800080"},
        {"red", "ff0000"},     {"silver", "c0c0c0"},    {"teal", "008080"},
        {"white", "ffffff"},   {"yellow", "ffff00"},
    };
    for (auto& [n, hex] : kNames)
        if (name == n) return ParseHex(hex, out);
    return false;
}

}  // namespace

// Turns <b> and <color=...> tags into runs of one style each. Tags nest through bold_depth and the
// colour stack; a tag left open lasts to the end of the text. "a<b>b</b>c" gives three runs, or a
// single one when bold is already true, as neighbours of equal style are merged.
std::vector<TextRun> ParseRichText(std::string_view text, bool bold, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        runs.push_back({std::string(text), bold, false, {}});
        return runs;
    }
    int bold_depth = 0;
    std::vector<Color> colors;
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        TextRun r{std::move(cur), bold || bold_depth > 0, !colors.empty(),
                  colors.empty() ? Color{} : colors.back()};
        cur.clear();
        if (!runs.empty() && runs.back().bold == r.bold && runs.back().hasColor == r.hasColor &&
            runs.back().color == r.color) {
            runs.back().text += r.text;
        } else {
            runs.push_back(std::move(r));
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (tag == "b") {
                    // The text gathered so far belongs to the old style, so flush has to run
                    // before the depth or the stack changes.
                    flush();
                    ++bold_depth;
                } else if (tag == "/b" && bold_depth > 0) {
                    flush();
                    --bold_depth;
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') &&
                        v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    bool ok = v.starts_with('#') ? ParseHex(v.substr(1), c) : NamedColor(v, c);
                    if (ok) {
                        flush();
                        colors.push_back(c);
                    } else {
                        // An unknown colour, like an unknown tag or a closing tag with nothing
                        // open, stays in the text: only its '<' is copied, and scanning goes on
                        // right after it.
                        handled = false;
                    }
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        cur += text[i++];
    }
    flush();
    return runs;
}

// ---------------- layout ----------------

namespace {

struct Token {
    enum Kind { Word, Space, Newline } kind;
    int run;
    std::string text;
};

// Cuts runs into words, stretches of spaces and single newlines: "ab  cd" gives Word, Space, Word.
// Tokens don't cross runs, because each is measured in its own run's weight. Carriage returns are
// dropped, so "\r\n" counts as one newline.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        size_t i = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '\r') {
                ++i;
                continue;
            }
            Token::Kind k = c == '\n' ? Token::Newline : c == ' ' ? Token::Space : Token::Word;
            size_t j = i + 1;
            if (k != Token::Newline)
                while (j < t.size() && t[j] != '\n' && t[j] != '\r' &&
                       ((t[j] == ' ') == (k == Token::Space)))
                    ++j;
            out.push_back({k, static_cast<int>(r), t.substr(i, j - i)});
            i = j;
        }
    }
    return out;
}

void WarnMissingGlyphs(const Font& font, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = NextCodepoint(text, i);
        // Control characters and spaces draw nothing, so a missing glyph for them isn't worth a
        // warning.
        if (cp <= ' ') continue;
        if (!font.HasGlyph(cp) && font.impl().warned.insert(cp).second) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
            Log::Warning(
                Format("Font : '{0}' has no glyph for {1}", font.name(), std::string(buf)));
        }
    }
}

}  // namespace

TextLayout LayoutText(const Font& font, std::string_view text, int pixel_size, bool bold, bool rich,
                      float wrap_width) {
    TextLayout out;
    pixel_size = ClampSize(pixel_size);
    out.pixelSize = pixel_size;
    out.lineSkip = static_cast<float>(font.LineSkip(pixel_size));
    out.lineHeight = static_cast<float>(font.LineHeight(pixel_size));
    out.runs = ParseRichText(text, bold, rich);
    // Empty text gets the line metrics but no lines, for which RasterizeText returns null.
    if (text.empty()) return out;
    WarnMissingGlyphs(font, text);
    auto measure = [&](int run, std::string_view s) {
        return static_cast<float>(
            font.MeasureWidth(s, pixel_size, out.runs[static_cast<size_t>(run)].bold));
    };

    // Fragments per line first, measured one by one; merged into segments below.
    struct Fragment {
        int run;
        std::string text;
    };
    std::vector<std::vector<Fragment>> lines(1);
    // One width per finished line. The last line is closed by the push after the loop, which keeps
    // widths and lines the same length.
    std::vector<float> widths;
    float x = 0;
    // Spaces wait here until a word follows on the same line. At a line break or the end of the
    // text they are dropped, so trailing spaces don't widen a line.
    std::vector<Fragment> pending_spaces;
    float pending_w = 0;
    bool wrap = wrap_width > 0;
    auto new_line = [&] {
        widths.push_back(x);
        lines.emplace_back();
        x = 0;
        pending_spaces.clear();
        pending_w = 0;
    };
    auto place = [&](int run, std::string s, float w) {
        for (auto& p : pending_spaces) lines.back().push_back(std::move(p));
        x += pending_w + w;
        pending_spaces.clear();
        pending_w = 0;
        lines.back().push_back({run, std::move(s)});
    };
    for (Token& tok : Tokenize(out.runs)) {
        if (tok.kind == Token::Newline) {
            new_line();
            continue;
        }
        float w = measure(tok.run, tok.text);
        if (tok.kind == Token::Space) {
            pending_spaces.push_back({tok.run, tok.text});
            pending_w += w;
            continue;
        }
        // With a wrap width of 100, x = 60, a space of 5 and a word of 40, the sum is 105: the
        // word starts a new line and the space goes. The x > 0 test avoids an empty line before a
        // word that comes first.
        if (wrap && x > 0 && x + pending_w + w > wrap_width) new_line();
        if (wrap && w > wrap_width) {
            // A word wider than the line breaks between characters.
            std::string chunk;
            size_t i = 0;
            while (i < tok.text.size()) {
                size_t start = i;
                NextCodepoint(tok.text, i);
                std::string next = chunk + tok.text.substr(start, i - start);
                // A line takes at least one character even if that alone is too wide; without the
                // empty check, chunk would never grow. Cutting at code points keeps UTF-8
                // sequences whole.
                if (!chunk.empty() && x + pending_w + measure(tok.run, next) > wrap_width) {
                    place(tok.run, chunk, measure(tok.run, chunk));
                    new_line();
                    chunk = tok.text.substr(start, i - start);
                } else {
                    chunk = std::move(next);
                }
            }
            // The last piece hasn't been placed yet; it takes the word's place and goes through
            // the normal call below, so following words can join its line.
            w = measure(tok.run, chunk);
            tok.text = std::move(chunk);
        }
        place(tok.run, std::move(tok.text), w);
    }
    widths.push_back(x);

    // Line widths are the sums of their measured fragments, so wrapping at a layout's own width
    // gives the same lines; segments are measured whole for drawing.
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& fragments = lines[li];
        TextLine line;
        for (auto& p : fragments) {
            if (!line.segments.empty() && line.segments.back().run == p.run) {
                line.segments.back().text += p.text;
            } else {
                line.segments.push_back({p.run, std::move(p.text), 0, 0});
            }
        }
        float lx = 0;
        for (auto& seg : line.segments) {
            seg.x = lx;
            seg.width = measure(seg.run, seg.text);
            lx += seg.width;
        }
        line.width = widths[li];
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
    }
    return out;
}

TexturePtr RasterizeText(const Font& font, const TextLayout& layout) {
    // A segment measured whole can come out wider than its fragments added up, so the texture is
    // sized by the larger of the two.
    float extent = layout.width;
    for (const TextLine& line : layout.lines)
        for (const TextSegment& seg : line.segments) extent = std::max(extent, seg.x + seg.width);
    if (layout.lines.empty() || extent <= 0) return nullptr;
    int w = std::min(static_cast<int>(std::ceil(extent)), kMaxTextureSide);
    int line_h = static_cast<int>(layout.lineHeight);
    int h = std::min(line_h * static_cast<int>(layout.lines.size()), kMaxTextureSide);
    if (w <= 0 || h <= 0) return nullptr;
    if (static_cast<int>(std::ceil(extent)) > kMaxTextureSide ||
        line_h * static_cast<int>(layout.lines.size()) > kMaxTextureSide)
        Log::Warning(Format("Font : text too large to draw whole ({0} x {1} pixels)", layout.width,
                            line_h * static_cast<int>(layout.lines.size())));
    auto tex = Texture::Create(w, h, Color::Clear());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t o =
                (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // Colour is white even where alpha is 0, so filtering at glyph edges doesn't blend in
            // black. Run colours aren't drawn here; they remain in layout.runs.
            tex->rgba[o] = tex->rgba[o + 1] = tex->rgba[o + 2] = 255;
        }
    SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        int oy = static_cast<int>(li) * line_h;
        // Lines past the height limit are left out, which the warning above has reported.
        if (oy >= h) break;
        for (const TextSegment& seg : layout.lines[li].segments) {
            if (seg.text.empty() || seg.text.find_first_not_of(' ') == std::string::npos) continue;
            bool bold = layout.runs[static_cast<size_t>(seg.run)].bold;
            TTF_Font* f = font.impl().Get(layout.pixelSize, bold);
            if (!f) continue;
            SDL_Surface* surf = TTF_RenderUTF8_Blended(f, seg.text.c_str(), white);
            if (!surf) continue;
            SDL_Surface* argb = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? surf
                                    : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                int ox = static_cast<int>(std::lround(seg.x));
                // Keeps the copy inside the texture. A negative width, when the segment starts
                // beyond the right edge, just skips the loop.
                int cw = std::min({argb->w, static_cast<int>(std::ceil(seg.width)) + 1, w - ox});
                int ch = std::min(argb->h, std::min(line_h, h - oy));
                SDL_LockSurface(argb);
                for (int y = 0; y < ch; ++y) {
                    // pitch is the row length in bytes and may include padding, so rows can't be
                    // found from the width alone.
                    const auto* row = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                    for (int x = 0; x < cw; ++x) {
                        // ARGB8888 keeps alpha in the top byte of the 32-bit value.
                        auto a = static_cast<uint8_t>(row[x] >> 24);
                        if (!a || ox + x < 0) continue;
                        size_t o = (static_cast<size_t>(oy + y) * static_cast<size_t>(w) +
                                    static_cast<size_t>(ox + x)) *
                                   4;
                        // Neighbouring segments can overlap by a pixel; the larger alpha wins, so
                        // one doesn't erase the other's edge.
                        tex->rgba[o + 3] = std::max(tex->rgba[o + 3], a);
                    }
                }
                SDL_UnlockSurface(argb);
                // argb is a separate surface only when a conversion was needed; otherwise it is
                // surf, and freeing both would free it twice.
                if (argb != surf) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(surf);
        }
    }
    tex->path = "text";
    tex->version++;
    // Counts finished textures only; the early null returns above don't add to it.
    ++g_rasterize_count;
    return tex;
}

uint64_t TextRasterizeCount() {
    return g_rasterize_count;
}

}  // namespace engine
