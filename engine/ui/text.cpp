/*
 * Lays out a string, rasterises it into a texture and builds one quad for each visible segment.
 * Layouts are measured in pixels, so sizes are multiplied by the canvas scale going in and divided
 * by it coming out. Each step is cached by a key of its inputs: layouts per use, the best-fit size
 * per text and in a memo shared by all texts, and the texture by the key of the drawn layout.
 * Setters mark things dirty, and OnPopulateMesh then runs LayoutForRect, refreshes the texture if
 * its key differs and emits the quads.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/ui/rect_transform.h"

namespace engine {

Text::Text() = default;
Text::~Text() = default;

// The layout caches need no clearing, because Layout compares their full keys.
void Text::Changed() {
    fit_valid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

void Text::SetFont(FontPtr font) {
    if (font == font_) return;
    font_ = std::move(font);
    Changed();
}

void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (size == font_size_) return;
    font_size_ = size;
    Changed();
}

void Text::SetFontStyle(FontStyle style) {
    if (style == font_style_) return;
    font_style_ = style;
    Changed();
}

// Alignment moves the quads but changes neither the layout nor the preferred size, so the vertices
// are all that needs rebuilding.
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == horizontal_) return;
    horizontal_ = m;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == vertical_) return;
    vertical_ = m;
    Changed();
}

void Text::SetBestFit(bool on) {
    if (on == best_fit_) return;
    best_fit_ = on;
    Changed();
}

// The minimum may end up above the maximum; LayoutForRect sorts the two.
void Text::SetBestFitMinSize(int s) {
    best_min_ = std::max(s, 1);
    Changed();
}

void Text::SetBestFitMaxSize(int s) {
    best_max_ = std::max(s, 1);
    Changed();
}

void Text::SetLineSpacing(float s) {
    if (s == line_spacing_) return;
    line_spacing_ = s;
    Changed();
}

void Text::SetSupportRichText(bool on) {
    if (on == rich_) return;
    rich_ = on;
    Changed();
}

// The result can still be null, so callers test it.
const Font* Text::FontNow() const {
    return font_ ? font_.get() : Font::Default().get();
}

// Rounded to whole pixels, at least 1: size 14 at scale 1.5 gives 21.
int Text::PixelSize(int font_size) const {
    return std::max(1,
                    static_cast<int>(std::lround(static_cast<float>(font_size) * canvasScale())));
}

float Text::WrapPixels(float rect_width) const {
    if (horizontal_ == HorizontalWrapMode::Overflow) return 0;
    // 0 means no wrapping, so an empty rect must give at least 1 or its text would stop wrapping.
    return std::max(rect_width * canvasScale(), 1.0f);
}

// The returned reference points into the cache and its contents change at the next miss on that
// cache, which is why each use has its own. Line spacing isn't in the key, as it counts only when
// heights are summed.
const TextLayout& Text::Layout(CachedLayout& cache, int font_size, float wrap_px) const {
    const Font* font = FontNow();
    LayoutKey key{text_, font,   PixelSize(font_size), font_style_ == FontStyle::Bold,
                  rich_, wrap_px};
    if (cache.valid && cache.key == key) return cache.layout;
    cache.key = std::move(key);
    cache.valid = true;
    // Reads px and bold from cache.key because key has been moved from.
    cache.layout = font ? LayoutText(*font, text_, cache.key.px, cache.key.bold, rich_, wrap_px)
                        : TextLayout{};
    return cache.layout;
}

float Text::preferredWidth() const {
    return Layout(preferred_, font_size_, 0).width / canvasScale();
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float w = rt ? rt->rect().width : 0;
    // Measured at fontSize() even under best fit, in a cache of its own so the drawn layout in
    // rect_ isn't replaced.
    const TextLayout& l = Layout(wrapped_, font_size_, WrapPixels(w));
    return l.HeightOf(l.lines.size(), line_spacing_) / canvasScale();
}

namespace {

// Best fits found so far, by FitMemoKey; emptied when full.
constexpr size_t kFitMemoSize = 4096;

std::unordered_map<std::string, int>& FitMemo() {
    static std::unordered_map<std::string, int> memo;
    return memo;
}

// For plain values. A std::string passed here would add its internals, not its characters.
template <class T>
void AppendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

// Everything a best fit depends on, as bytes: the fields after the text, then the text. The
// memo outlives fonts, so a font counts by its name, never by its address.
std::string Text::FitMemoKey(const FitKey& key) {
    const std::string font = key.base.font ? key.base.font->name() : std::string();
    std::string out;
    out.reserve(64 + font.size() + key.base.text.size());
    // The length marks where the name ends, so two different keys can't give the same bytes. The
    // text comes last and needs no length.
    AppendBytes(out, font.size());
    out += font;
    AppendBytes(out, key.base.px);
    AppendBytes(out, key.base.bold);
    AppendBytes(out, key.base.rich);
    AppendBytes(out, key.base.wrap);
    AppendBytes(out, key.size.x);
    AppendBytes(out, key.size.y);
    AppendBytes(out, key.spacing);
    AppendBytes(out, key.min);
    AppendBytes(out, key.max);
    AppendBytes(out, key.overflow_h);
    AppendBytes(out, key.overflow_v);
    AppendBytes(out, key.scale);
    out += key.base.text;
    return out;
}

const TextLayout& Text::LayoutForRect() {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    float wrap = WrapPixels(r.width);
    if (!best_fit_) {
        size_used_ = font_size_;
        return Layout(rect_, font_size_, wrap);
    }
    const Font* font = FontNow();
    FitKey key{{text_, font, PixelSize(font_size_), font_style_ == FontStyle::Bold, rich_, wrap},
               r.size(),
               line_spacing_,
               best_min_,
               best_max_,
               horizontal_ == HorizontalWrapMode::Overflow,
               vertical_ == VerticalWrapMode::Overflow,
               canvasScale()};
    // The text's own last key is checked first, which avoids building the memo key on an unchanged
    // rebuild.
    if (!fit_valid_ || !(key == fit_key_)) {
        // A fit found once holds for every text with the same key: a screen opened again fits
        // its texts without measuring them again at every size tried.
        std::string memo_key = FitMemoKey(key);
        if (auto found = FitMemo().find(memo_key); found != FitMemo().end()) {
            size_used_ = found->second;
            fit_key_ = key;
            fit_valid_ = true;
            return Layout(rect_, size_used_, wrap);
        }
        float ps = canvasScale();
        // Whole words only: each word on a line of its own, unwrapped, gives the widest.
        std::string words = text_;
        // "big red" becomes "big\nred", whose width is that of its longest word. A size at which
        // that word is wider than the rect is rejected rather than broken inside the word.
        if (wrap > 0) std::replace(words.begin(), words.end(), ' ', '\n');
        auto fits = [&](int size) {
            const TextLayout& l = Layout(probe_, size, wrap);
            const float widest =
                font && wrap > 0 ? LayoutText(*font, words, PixelSize(size), font_style_ == FontStyle::Bold, rich_, 0).width : 0;
            // Half a pixel of slack keeps rounding from rejecting a text that just fits.
            bool width_ok = l.width <= r.width * ps + 0.5f && widest <= r.width * ps + 0.5f;
            bool height_ok = l.HeightOf(l.lines.size(), line_spacing_) <= r.height * ps + 0.5f;
            return width_ok && height_ok;
        };
        // Binary search for the largest size that fits, taking it that smaller sizes fit too. From
        // 10 to 40 with 27 the largest fit, it tries 25, 33, 29, 27 and 28. best starts at the low
        // end, so a text that fits at no size gets the minimum.
        int lo = std::min(best_min_, best_max_), hi = std::max(best_min_, best_max_), best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size_used_ = best;
        fit_key_ = key;
        fit_valid_ = true;
        // Emptied before adding, so the memo holds at most kFitMemoSize entries.
        if (FitMemo().size() >= kFitMemoSize) FitMemo().clear();
        FitMemo().emplace(std::move(memo_key), best);
    }
    // Laid out again into rect_, since probe_ holds the last size tried, which need not be the
    // best one.
    return Layout(rect_, size_used_, wrap);
}

int Text::fontSizeUsed() {
    RefreshCanvasValues();
    LayoutForRect();
    return size_used_;
}

int Text::lineCount() {
    RefreshCanvasValues();
    return static_cast<int>(LayoutForRect().lines.size());
}

// Set by OnPopulateMesh, so it is null before the first mesh and when there is no font.
TexturePtr Text::mainTexture() {
    return texture_;
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    const TextLayout& l = LayoutForRect();
    const Font* font = FontNow();
    // rect_.key was just brought up to date by LayoutForRect. A change of colour or alignment
    // leaves it equal, and the texture is reused.
    if (!texture_valid_ || !(texture_key_ == rect_.key)) {
        texture_ = font ? RasterizeText(*font, l) : nullptr;
        texture_key_ = rect_.key;
        texture_valid_ = true;
    }
    if (!texture_ || l.lines.empty()) return;

    Rect r = rectTransform()->rect();
    float ps = canvasScale();
    size_t n = l.lines.size();
    // Drops whole lines from the bottom, down to none if even the first is too tall. The texture
    // still holds every line, so a new height alone needs no rasterising.
    if (vertical_ == VerticalWrapMode::Truncate)
        while (n > 0 && l.HeightOf(n, line_spacing_) > r.height * ps + 0.5f) --n;
    if (n == 0) return;

    int a = static_cast<int>(alignment_);
    // TextAnchor runs in rows of three: LowerCenter is 7, giving column 1 and row 2.
    int col = a % 3, row = a / 3;
    float block = l.HeightOf(n, line_spacing_) / ps;
    // y grows upwards, and the block's height counts just the lines kept, so a truncated text is
    // still aligned as a whole.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block / 2 : r.yMin() + block;
    float tw = static_cast<float>(texture_->width), th = static_cast<float>(texture_->height);
    Color base = color();
    for (size_t i = 0; i < n; ++i) {
        const TextLine& line = l.lines[i];
        float lw = line.width / ps;
        float x0 = col == 0 ? r.xMin() : col == 1 ? r.center().x - lw / 2 : r.xMax() - lw;
        // Line spacing moves the quads apart on screen; in the texture, lines sit exactly
        // lineHeight apart, as v0 and v1 assume.
        float y_top = top - static_cast<float>(i) * l.lineSkip * line_spacing_ / ps;
        float y_bottom = y_top - l.lineHeight / ps;
        float v0 = static_cast<float>(i) * l.lineHeight / th;
        float v1 = std::min(1.0f, static_cast<float>(i + 1) * l.lineHeight / th);
        for (const TextSegment& seg : line.segments) {
            // Segments that are empty or all spaces draw nothing and get no quad.
            if (seg.text.find_first_not_of(' ') == std::string::npos) continue;
            const TextRun& run = l.runs[static_cast<size_t>(seg.run)];
            // A rich text colour replaces the base colour but is still multiplied by its alpha, so
            // fading the text fades coloured runs too.
            Color c = run.hasColor
                          ? Color(run.color.r, run.color.g, run.color.b, run.color.a * base.a)
                          : base;
            // seg.x counts from the start of the line in both texture and quad; alignment enters
            // through x0 alone.
            float u0 = seg.x / tw, u1 = std::min(1.0f, (seg.x + seg.width) / tw);
            mesh.AddQuad({x0 + seg.x / ps, y_bottom}, {x0 + (seg.x + seg.width) / ps, y_top},
                         {u0, v1}, {u1, v0}, c);
        }
    }
}

}  // namespace engine
