/*
 * Lays out a string, rasterises it into a texture and emits one textured quad for each visible
 * text segment. LayoutNow keeps layout and texture in step, rebuilding both when its key changes,
 * and BlockRect places the layout around the anchor for bounds and drawing alike. Colour, anchor,
 * alignment, line spacing and character size are applied outside the key, so changing them costs
 * no new raster.
 */
#include "engine/ui/world_text.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

WorldText::WorldText() = default;
WorldText::~WorldText() = default;

const TextLayout& WorldText::LayoutNow() const {
    const Font* font = font_ ? font_.get() : Font::Default().get();
    // Holds the resolved font and size, so going from size 0 to size 13 rebuilds nothing.
    Key key{text_, font, font_size_ > 0 ? font_size_ : 13, font_style_ == FontStyle::Bold, rich_};
    if (!valid_ || !(key == key_)) {
        // The key is moved from here, so the lines below read px and bold from key_.
        key_ = std::move(key);
        valid_ = true;
        layout_ = font ? LayoutText(*font, text_, key_.px, key_.bold, rich_, 0) : TextLayout{};
        texture_ = font ? RasterizeText(*font, layout_) : nullptr;
    }
    return layout_;
}

Rect WorldText::BlockRect(const TextLayout& l) const {
    float k = UnitsPerPixel();
    float w = l.width * k, h = l.HeightOf(l.lines.size(), line_spacing_) * k;
    // Relies on TextAnchor running row by row from the top, left to right. Value 5 gives column 2
    // and row 1, so a block 4 wide and 2 high starts at x = -4, y = -1.
    int a = static_cast<int>(anchor_);
    int col = a % 3, row = a / 3;
    float x = col == 0 ? 0 : col == 1 ? -w / 2 : -w;
    float y = row == 0 ? -h : row == 1 ? -h / 2 : 0;
    return {x, y, w, h};
}

Rect WorldText::localRect() const {
    return BlockRect(LayoutNow());
}

Bounds WorldText::bounds() const {
    return WorldBoundsOf(transform()->localToWorldMatrix(), localRect());
}

void WorldText::EmitDraw(DrawList& list, const RenderView& view) {
    // Has to run before the texture test, because it is what refreshes texture_.
    const TextLayout& l = LayoutNow();
    if (!texture_) return;
    Rect block = BlockRect(l);
    float k = UnitsPerPixel();
    float tw = static_cast<float>(texture_->width), th = static_cast<float>(texture_->height);
    DrawTransform draw = view.LocalToDraw(transform()->localToWorldMatrix());
    DrawCommand& cmd = NewCommand(list, texture_);
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const TextLine& line = l.lines[i];
        float lw = line.width * k;
        float x0 = alignment_ == TextAlignment::Left     ? block.xMin()
                   : alignment_ == TextAlignment::Center ? block.center().x - lw / 2
                                                         : block.xMax() - lw;
        // Line spacing stretches the step between lines but not the quad height. With lineSkip 16,
        // spacing 1.5 and k 0.1, the third line starts 4.8 units below the top.
        float y_top = block.yMax() - static_cast<float>(i) * l.lineSkip * line_spacing_ * k;
        float y_bottom = y_top - l.lineHeight * k;
        float v0 = static_cast<float>(i) * l.lineHeight / th;
        float v1 = std::min(1.0f, static_cast<float>(i + 1) * l.lineHeight / th);
        for (const TextSegment& seg : line.segments) {
            // Dropping a segment of spaces shifts nothing, as each segment carries its own x
            // offset.
            if (seg.text.find_first_not_of(' ') == std::string::npos) continue;
            const TextRun& run = l.runs[static_cast<size_t>(seg.run)];
            // A run's own colour still fades with the component: alpha 0.5 in both gives 0.25.
            Color c = run.hasColor
                          ? Color(run.color.r, run.color.g, run.color.b, run.color.a * color_.a)
                          : color_;
            float xa = x0 + seg.x * k, xb = x0 + (seg.x + seg.width) * k;
            float u0 = seg.x / tw, u1 = std::min(1.0f, (seg.x + seg.width) / tw);
            int base = static_cast<int>(cmd.vertices.size());
            cmd.vertices.push_back({draw(xa, y_top), {u0, v0}, c});
            cmd.vertices.push_back({draw(xb, y_top), {u1, v0}, c});
            cmd.vertices.push_back({draw(xb, y_bottom), {u1, v1}, c});
            cmd.vertices.push_back({draw(xa, y_bottom), {u0, v1}, c});
            cmd.indices.insert(cmd.indices.end(),
                               {base, base + 1, base + 2, base + 2, base + 3, base});
        }
    }
    // Takes back the command opened above when no segment gave a quad, as with text made of
    // spaces.
    if (cmd.indices.empty()) list.commands.pop_back();
}

}  // namespace engine
