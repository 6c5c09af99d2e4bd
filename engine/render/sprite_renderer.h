#pragma once
// Sprites in the world, and sprite masks.
//
// Masks are clip rectangles: a mask clips by the axis-aligned screen rectangle around its
// sprite's world rectangle (a rotated mask clips by the box around it, and the sprite's alpha
// plays no part). A renderer with VisibleInsideMask draws only inside the masks that apply to
// it; with several, inside the box around all of them; with none, not at all. One with
// VisibleOutsideMask draws outside that box. A mask applies to a renderer when its custom range
// (if active) holds the renderer's sortingOrder (back < order <= front) and, for a mask inside a
// SortingGroup, when the renderer is inside the same group. So in a picture puzzle each tile is
// a SortingGroup holding its picture and its square mask.

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Renderer {
public:
    const SpritePtr& sprite() const { return sprite_; }
    // In Simple mode the size follows the sprite.
    void SetSprite(SpritePtr sprite);
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Mirrors around the pivot.
    bool flipX() const { return flip_x_; }
    void SetFlipX(bool on) { flip_x_ = on; }
    bool flipY() const { return flip_y_; }
    void SetFlipY(bool on) { flip_y_ = on; }
    // Simple draws the sprite at its own size. Sliced stretches the middle of a sprite with
    // borders to size() (borders shrink evenly when size() is smaller than them). Tiled repeats
    // the whole sprite over size() from the bottom-left corner, cropping the last row and column.
    SpriteDrawMode drawMode() const { return draw_mode_; }
    void SetDrawMode(SpriteDrawMode mode) { draw_mode_ = mode; }
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }
    SpriteMaskInteraction maskInteraction() const { return mask_interaction_; }
    void SetMaskInteraction(SpriteMaskInteraction m) { mask_interaction_ = m; }

    // The rectangle drawn in local space, around the pivot.
    Rect localRect() const;
    Bounds bounds() const override;
    bool HasContent() const override { return sprite_ && sprite_->texture; }
    void EmitDraw(DrawList& list, const RenderView& view) override;

private:
    SpritePtr sprite_;
    Color color_ = Color::White();
    bool flip_x_ = false;
    bool flip_y_ = false;
    SpriteDrawMode draw_mode_ = SpriteDrawMode::Simple;
    Vector2 size_{1, 1};
    SpriteMaskInteraction mask_interaction_ = SpriteMaskInteraction::None;
    bool warned_tiles_ = false;
};

class SpriteMask : public Component {
public:
    ~SpriteMask() override;

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    bool isCustomRangeActive() const { return custom_range_; }
    void SetCustomRangeActive(bool on) { custom_range_ = on; }
    int frontSortingOrder() const { return front_; }
    void SetFrontSortingOrder(int order) { front_ = order; }
    int backSortingOrder() const { return back_; }
    void SetBackSortingOrder(int order) { back_ = order; }

    bool InRange(int sorting_order) const {
        return !custom_range_ || (sorting_order > back_ && sorting_order <= front_);
    }
    Bounds bounds() const;
    // The clip rectangle in draw list pixels (origin top-left); false without a sprite.
    bool DrawRect(const RenderView& view, Rect& out) const;

    static const std::vector<SpriteMask*>& allEnabled();
    void OnEnable() override;
    void OnDisable() override;

private:
    SpritePtr sprite_;
    bool custom_range_ = false;
    int front_ = 0;
    int back_ = 0;
};

}  // namespace engine
