#pragma once
// UI text: a string laid out in its rect with a font, size, alignment and wrapping.
//
// Text is rasterised at fontSize times the canvas scale (crisp on screen) into a texture of
// white glyphs tinted by vertex colours. It is laid out and rasterised again only when the
// string, size, style, wrap width or font changed; colour changes only rebuild vertices.
// Rich text (on by default) understands <b>, </b>, <color=#RRGGBB[AA]>, <color=name>, </color>.

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_system.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

class Text : public Graphic, public ILayoutElement {
  public:
    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // Null means the default font.
    const FontPtr& font() const { return font_; }
    void SetFont(FontPtr font);
    int fontSize() const { return font_size_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return font_style_; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return horizontal_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return vertical_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    // Shrinks the size (between the min and max sizes) until the text fits its rect.
    bool bestFit() const { return best_fit_; }
    void SetBestFit(bool on);
    int bestFitMinSize() const { return best_min_; }
    void SetBestFitMinSize(int s);
    int bestFitMaxSize() const { return best_max_; }
    void SetBestFitMaxSize(int s);
    float lineSpacing() const { return line_spacing_; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return rich_; }
    void SetSupportRichText(bool on);

    // The size used for the current rect (differs from fontSize() under best fit).
    int fontSizeUsed();
    // Lines laid out in the current rect, before vertical truncation.
    int lineCount();

    // ILayoutElement: the unwrapped width, and the height wrapped at the rect's width.
    void CalculateLayoutInputHorizontal() override { RefreshCanvasValues(); }
    float preferredWidth() const override;
    float preferredHeight() const override;

    TexturePtr mainTexture() override;
    // Textures rasterised so far by all texts (UI and world).
    static uint64_t rasterizeCount() { return TextRasterizeCount(); }

  protected:
    void OnPopulateMesh(UIMesh& mesh) override;

  private:
    struct LayoutKey {
        std::string text;
        const Font* font = nullptr;
        int px = 0;
        bool bold = false;
        bool rich = false;
        float wrap = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    struct CachedLayout {
        LayoutKey key;
        bool valid = false;
        TextLayout layout;
    };
    const Font* FontNow() const;
    int PixelSize(int font_size) const;
    float WrapPixels(float rect_width) const;
    const TextLayout& Layout(CachedLayout& cache, int font_size, float wrap_px) const;
    void Changed();
    // Lays out for the current rect (best fit included).
    const TextLayout& LayoutForRect();

    std::string text_;
    FontPtr font_;
    int font_size_ = 14;
    FontStyle font_style_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
    bool best_fit_ = false;
    int best_min_ = 10;
    int best_max_ = 40;
    float line_spacing_ = 1.0f;
    bool rich_ = true;

    mutable CachedLayout preferred_;  // unwrapped at fontSize
    mutable CachedLayout wrapped_;    // wrapped at the rect width, for preferredHeight
    CachedLayout rect_;               // what is drawn
    mutable CachedLayout probe_;      // best-fit trials
    int size_used_ = 0;
    struct FitKey {
        LayoutKey base;
        Vector2 size;
        float spacing = 1;
        int min = 0, max = 0;
        bool overflow_h = false, overflow_v = false;
        float scale = 1;
        bool operator==(const FitKey&) const = default;
    };
    static std::string FitMemoKey(const FitKey& key);
    FitKey fit_key_;
    bool fit_valid_ = false;
    TexturePtr texture_;
    LayoutKey texture_key_;
    bool texture_valid_ = false;
};

}  // namespace engine
