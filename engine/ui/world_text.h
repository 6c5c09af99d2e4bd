#pragma once
// Text placed in the world (labels on the board), drawn by the render system among sprites
// and sorted by its renderer sorting layer and order.
//
// One font pixel is characterSize / 10 world units; fontSize 0 means 13. The transform's
// position is the anchor point of the text block; lines are aligned within the block. No
// wrapping. Rasterised like UI text: once per change of string, size, style or font.

#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class WorldText : public Renderer {
  public:
    WorldText();
    ~WorldText() override;

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return font_size_; }
    void SetFontSize(int size) { font_size_ = size < 0 ? 0 : size; }
    float characterSize() const { return character_size_; }
    void SetCharacterSize(float s) { character_size_ = s; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    FontStyle fontStyle() const { return font_style_; }
    void SetFontStyle(FontStyle s) { font_style_ = s; }
    float lineSpacing() const { return line_spacing_; }
    void SetLineSpacing(float s) { line_spacing_ = s; }
    bool richText() const { return rich_; }
    void SetRichText(bool on) { rich_ = on; }
    // Null means the default font.
    const FontPtr& font() const { return font_; }
    void SetFont(FontPtr f) { font_ = std::move(f); }

    // The text block in local units, with the anchor point at the origin.
    Rect localRect() const;

    // Renderer
    Bounds bounds() const override;
    bool HasContent() const override { return !text_.empty(); }
    void EmitDraw(DrawList& list, const RenderView& view) override;

  private:
    const TextLayout& LayoutNow() const;
    Rect BlockRect(const TextLayout& l) const;
    float UnitsPerPixel() const { return character_size_ / 10.0f; }

    std::string text_;
    int font_size_ = 0;
    float character_size_ = 1.0f;
    Color color_ = Color::White();
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    FontStyle font_style_ = FontStyle::Normal;
    float line_spacing_ = 1.0f;
    bool rich_ = true;
    FontPtr font_;

    struct Key {
        std::string text;
        const Font* font = nullptr;
        int px = 0;
        bool bold = false;
        bool rich = false;
        bool operator==(const Key&) const = default;
    };
    mutable Key key_;
    mutable bool valid_ = false;
    mutable TextLayout layout_;
    mutable TexturePtr texture_;
};

}  // namespace engine
