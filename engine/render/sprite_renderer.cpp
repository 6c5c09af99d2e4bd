/*
 * Turns sprites into textured quads for the draw list and keeps the list of enabled masks.
 * EmitDraw takes the rectangle from localRect, opens one command for the texture and fills it
 * through AddQuad, one quad or many depending on the draw mode. bounds starts from the same
 * rectangle, so the reported and the drawn area agree. Masks join a shared list on enabling and
 * leave it on disabling or destruction; DrawRect gives a mask's clip box.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {

// Bounds the geometry of one tiled sprite: 4096 quads make 16384 vertices and 24576 indices.
constexpr int kMaxTiles = 4096;

// Appends a quad: local rectangle (x0, y0)-(x1, y1) showing texture pixels (p0, q0)-(p1, q1),
// both with the origin at the bottom-left.
void AddQuad(DrawCommand& cmd, const DrawTransform& to_draw, Vector2 flip, float x0, float y0, float x1, float y1,
             float p0, float q0, float p1, float q1, float tw, float th, Color color) {
    // Indices count from the vertices already in the command, so quads can follow one another: the
    // second starts at 4 and uses 4, 5, 6, 4, 6, 7.
    int base = static_cast<int>(cmd.vertices.size());
    auto vert = [&](float x, float y, float p, float q) {
        // The flip mirrors the position around the local origin, which is the pivot, and leaves
        // the texture coordinates alone. q counts up from the bottom while texture row 0 is at the
        // top, hence 1 - q / th.
        cmd.vertices.push_back({to_draw(x * flip.x, y * flip.y), {p / tw, 1 - q / th}, color});
    };
    vert(x0, y1, p0, q1);
    vert(x1, y1, p1, q1);
    vert(x1, y0, p1, q0);
    vert(x0, y0, p0, q0);
    cmd.indices.insert(cmd.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void SpriteRenderer::SetSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    // In the other modes size_ belongs to the caller and must survive a change of sprite. A null
    // sprite leaves the last size in place.
    if (sprite_ && draw_mode_ == SpriteDrawMode::Simple) size_ = sprite_->worldSize();
}

Rect SpriteRenderer::localRect() const {
    if (draw_mode_ == SpriteDrawMode::Simple) return sprite_ ? sprite_->localBounds() : Rect{};
    Vector2 pivot = sprite_ ? sprite_->pivot : Vector2{0.5f, 0.5f};
    // The pivot lands on the local origin: size 4x2 with pivot (0.5, 0) spans x -2 to 2 and y 0 to
    // 2.
    return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y};
}

Bounds SpriteRenderer::bounds() const {
    Rect r = localRect();
    // Mirroring swaps the edges, so the new minimum is the negated old maximum: -1 to 3 becomes -3
    // to 1, with the width unchanged.
    if (flip_x_) r.x = -r.xMax();
    if (flip_y_) r.y = -r.yMax();
    return WorldBoundsOf(transform()->localToWorldMatrix(), r);
}

void SpriteRenderer::EmitDraw(DrawList& list, const RenderView& view) {
    if (!HasContent()) return;
    const Sprite& s = *sprite_;
    // A texture may be 0x0 (see Texture::Create); the minimum of 1 keeps AddQuad from dividing by
    // zero.
    float tw = static_cast<float>(std::max(1, s.texture->width));
    float th = static_cast<float>(std::max(1, s.texture->height));
    DrawTransform to_draw = view.LocalToDraw(transform()->localToWorldMatrix());
    Vector2 flip{flip_x_ ? -1.0f : 1.0f, flip_y_ ? -1.0f : 1.0f};
    Rect r = localRect();
    const Rect& px = s.rect;
    DrawCommand& cmd = NewCommand(list, s.texture);

    switch (draw_mode_) {
        case SpriteDrawMode::Simple:
            AddQuad(cmd, to_draw, flip, r.xMin(), r.yMin(), r.xMax(), r.yMax(), px.xMin(), px.yMin(), px.xMax(),
                    px.yMax(), tw, th, color_);
            break;
        case SpriteDrawMode::Sliced: {
            float ppu = s.pixelsPerUnit;
            float l = s.border.x / ppu, b = s.border.y / ppu, rt = s.border.z / ppu, t = s.border.w / ppu;
            // Borders too wide for the rectangle shrink by one factor until they meet: 0.3 and 0.1
            // in a width of 0.2 give k = 0.5, so 0.15 and 0.05. The test against 0 prevents a
            // division by zero when the width is negative and there are no borders.
            if (l + rt > r.width && l + rt > 0) {
                float k = std::max(0.0f, r.width) / (l + rt);
                l *= k;
                rt *= k;
            }
            if (b + t > r.height && b + t > 0) {
                float k = std::max(0.0f, r.height) / (b + t);
                b *= k;
                t *= k;
            }
            const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
            const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
            // The texture cuts keep the full borders even when the drawn ones shrank, so a corner
            // is squeezed rather than cropped.
            const float ps[4] = {px.xMin(), px.xMin() + s.border.x, px.xMax() - s.border.z, px.xMax()};
            const float qs[4] = {px.yMin(), px.yMin() + s.border.y, px.yMax() - s.border.w, px.yMax()};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    // Drops cells without area, such as those of a zero border or a middle
                    // squeezed out by the borders.
                    if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                    AddQuad(cmd, to_draw, flip, xs[i], ys[j], xs[i + 1], ys[j + 1], ps[i], qs[j], ps[i + 1], qs[j + 1],
                            tw, th, color_);
                }
            break;
        }
        case SpriteDrawMode::Tiled: {
            Vector2 tile = s.worldSize();
            // A tile without size would divide by zero below and never advance the loops.
            if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) break;
            float cols = std::ceil(r.width / tile.x), rows = std::ceil(r.height / tile.y);
            if (cols * rows > kMaxTiles) {
                if (!warned_tiles_)
                    Log::Warning(Format("SpriteRenderer : '{0}' needs {1} tiles; drawing the first {2}", name(),
                                        static_cast<long long>(cols * rows), kMaxTiles));
                warned_tiles_ = true;
            }
            int n = 0;
            // The small tolerance stops rounding errors from adding a sliver of a row when the
            // height is a whole number of tiles. n runs on across rows, so the cap holds for the
            // whole sprite.
            for (float y = r.yMin(); y < r.yMax() - 1e-6f && n < kMaxTiles; y += tile.y) {
                float y1 = std::min(y + tile.y, r.yMax());
                // A cropped row shows the matching lower part of the picture: with 0.25 left of a
                // tile 1 high, the bottom quarter.
                float q1 = px.yMin() + px.height * (y1 - y) / tile.y;
                for (float x = r.xMin(); x < r.xMax() - 1e-6f && n < kMaxTiles; x += tile.x, ++n) {
                    float x1 = std::min(x + tile.x, r.xMax());
                    float p1 = px.xMin() + px.width * (x1 - x) / tile.x;
                    AddQuad(cmd, to_draw, flip, x, y, x1, y1, px.xMin(), px.yMin(), p1, q1, tw, th, color_);
                }
            }
            break;
        }
    }
}

// ---------------- SpriteMask ----------------

namespace {
std::vector<SpriteMask*>& Masks() {
    static std::vector<SpriteMask*> list;
    return list;
}
}  // namespace

// The list holds plain pointers it doesn't own, so a mask must not outlive its entry here; erasing
// an absent one does nothing.
SpriteMask::~SpriteMask() { std::erase(Masks(), this); }

void SpriteMask::OnEnable() {
    // The search keeps a mask from being listed twice if it is enabled again.
    if (std::find(Masks().begin(), Masks().end(), this) == Masks().end()) Masks().push_back(this);
}

void SpriteMask::OnDisable() { std::erase(Masks(), this); }

// This is the live list, not a copy: enabling or disabling a mask while iterating over it
// invalidates the iterators.
const std::vector<SpriteMask*>& SpriteMask::allEnabled() { return Masks(); }

Bounds SpriteMask::bounds() const {
    Rect r = sprite_ ? sprite_->localBounds() : Rect{};
    return WorldBoundsOf(transform()->localToWorldMatrix(), r);
}

bool SpriteMask::DrawRect(const RenderView& view, Rect& out) const {
    if (!sprite_) return false;
    Rect r = sprite_->localBounds();
    DrawTransform m = view.LocalToDraw(transform()->localToWorldMatrix());
    // After a rotation any corner can be the outermost, so all four are transformed before taking
    // the extremes: a unit square turned by 45 degrees gets a box about 1.41 wide.
    Vector2 c[4] = {m(r.xMin(), r.yMin()), m(r.xMax(), r.yMin()), m(r.xMax(), r.yMax()), m(r.xMin(), r.yMax())};
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    out = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    return true;
}

}  // namespace engine
