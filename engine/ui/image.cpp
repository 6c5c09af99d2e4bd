/*
 * Turns a sprite, or a plain rect when there is none, into quads or triangle fans according to the
 * image type. Setters store a value and mark the graphic dirty; the base class later calls
 * OnPopulateMesh, which fits the rect, works out the sprite's pixels per local unit and hands over
 * to Simple, Sliced, Tiled or Filled. Those share SpriteUv for the sprite's place in its texture,
 * and Filled uses UvAt to crop the picture instead of squeezing it. Changes of sprite or type also
 * mark the layout dirty, since the preferred size depends on both.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

constexpr int kMaxTiles = 10000;

// uv of the sprite's bottom-left and top-right corners (v = 0 at the top of the texture).
void SpriteUv(const Sprite* s, Vector2& uv_min, Vector2& uv_max) {
    // Without a usable texture the uvs span the full 0..1 range, which also avoids dividing by a
    // zero size.
    if (!s || !s->texture || s->texture->width <= 0 || s->texture->height <= 0) {
        uv_min = {0, 1};
        uv_max = {1, 0};
        return;
    }
    float w = static_cast<float>(s->texture->width), h = static_cast<float>(s->texture->height);
    // Sprite rects count y from the texture's bottom while v counts from its top. In a texture 64
    // high, a sprite from y = 16 to 48 gets v = 0.75 at its bottom and 0.25 at its top.
    uv_min = {s->rect.xMin() / w, 1 - s->rect.yMin() / h};
    uv_max = {s->rect.xMax() / w, 1 - s->rect.yMax() / h};
}

// Maps a point linearly from the rect to the uv range; on an axis of zero size it takes the
// minimum uv.
Vector2 UvAt(Rect r, Vector2 p, Vector2 uv_min, Vector2 uv_max) {
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv_min.x + (uv_max.x - uv_min.x) * tx, uv_min.y + (uv_max.y - uv_min.y) * ty};
}

// Where a ray from `c` (inside or on the rect) leaves the rect.
Vector2 Exit(Rect r, Vector2 c, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    float t = Mathf::Infinity;
    // The nearest side in the ray's direction wins. The small threshold matters when `c` lies on
    // an edge: the cosine of 90 degrees comes out as a tiny negative number, and from the left
    // edge that would give t = 0 and end an upward ray at its start.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (!std::isfinite(t)) t = 0;
    return c + d * t;
}

// The part of the rect swept by a ray turning around `c`, as a fan of triangles.
void RadialFan(UIMesh& m, Rect r, Vector2 c, float start, float sweep, Vector2 uv_min,
               Vector2 uv_max, Color col) {
    float span = std::fabs(sweep);
    if (span < 1e-4f) return;
    float dir = sweep > 0 ? 1.0f : -1.0f;
    std::vector<std::pair<float, Vector2>> corners;
    const Vector2 rc[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    for (Vector2 p : rc) {
        Vector2 d = p - c;
        // A corner that coincides with the centre has no direction, as happens with Radial90.
        if (d.SqrMagnitude() < 1e-8f) continue;
        float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Angle from the start, measured along the sweep and brought into 0..360. In a square with
        // start -90 and sweep -180 around its centre, the bottom-left corner at -135 gives 45 and
        // the top-left at 135 gives 135, so both are inside; the right-hand corners give 225 and
        // 315 and drop out.
        float t = std::fmod((ang - start) * dir, 360.0f);
        if (t < 0) t += 360.0f;
        if (t > 1e-3f && t < span - 1e-3f) corners.emplace_back(t, p);
    }
    // Sweep order keeps the outline from crossing itself.
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> pts;
    pts.push_back(Exit(r, c, start));
    for (auto& [t, p] : corners) pts.push_back(p);
    // A full turn reuses the first point, so rounding can't leave a gap at the seam.
    pts.push_back(span >= 360.0f - 1e-3f ? pts.front() : Exit(r, c, start + sweep));
    int center = m.AddVert(c, UvAt(r, c, uv_min, uv_max), col);
    int prev = m.AddVert(pts[0], UvAt(r, pts[0], uv_min, uv_max), col);
    for (size_t i = 1; i < pts.size(); ++i) {
        int cur = m.AddVert(pts[i], UvAt(r, pts[i], uv_min, uv_max), col);
        m.AddTriangle(center, prev, cur);
        prev = cur;
    }
}

}  // namespace

void Image::SetSprite(SpritePtr sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetType(Type t) {
    if (t == type_) return;
    type_ = t;
    SetAllDirty();
}

void Image::SetFillMethod(FillMethod m) {
    fill_method_ = m;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    fill_origin_ = origin;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamped before comparing, so going on setting 1.5 on a full image causes no rebuild.
    amount = Mathf::Clamp01(amount);
    if (amount == fill_amount_) return;
    fill_amount_ = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool on) {
    fill_clockwise_ = on;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
    fill_center_ = on;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
    preserve_aspect_ = on;
    SetVerticesDirty();
}

// Sprite pixels per local unit: a sprite of 200 on a canvas with reference 100 gives 2. Refreshes
// the canvas values first, unlike PreferredSize, which is const and uses the stored ones.
float Image::pixelsPerUnit() {
    RefreshCanvasValues();
    float ref = canvasReferencePixelsPerUnit();
    return sprite_ && ref > 0 ? sprite_->pixelsPerUnit / ref : 1.0f;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt) return;
    float ppu = pixelsPerUnit();
    // Brings both anchors to one point, then sets the size in local units: 128 sprite pixels at a
    // ratio of 2 become 64.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite_->rect.size() / (ppu > 0 ? ppu : 1.0f));
}

float Image::PreferredSize(int axis) const {
    if (!sprite_) return 0;
    float ref = canvasReferencePixelsPerUnit();
    float ppu = ref > 0 ? sprite_->pixelsPerUnit / ref : 1.0f;
    if (ppu <= 0) ppu = 1;
    // Sliced and tiled images can stretch or repeat, so they ask just for room for their borders:
    // left 10 and right 14 at a ratio of 2 give a width of 12.
    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        Vector4 b = sprite_->border;
        return (axis == 0 ? b.x + b.z : b.y + b.w) / ppu;
    }
    return (axis == 0 ? sprite_->rect.width : sprite_->rect.height) / ppu;
}

float Image::preferredWidth() const {
    return PreferredSize(0);
}
float Image::preferredHeight() const {
    return PreferredSize(1);
}

void Image::OnPopulateMesh(UIMesh& m) {
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    Color c = color();
    if (preserve_aspect_ && sprite_ && (type_ == Type::Simple || type_ == Type::Filled) &&
        sprite_->rect.height > 0 && r.height > 0) {
        float sprite_ratio = sprite_->rect.width / sprite_->rect.height;
        Vector2 pivot = rt->pivot();
        // Shrinks the axis with room to spare and shares out the rest by the pivot. A 2:1 sprite
        // in a 100 by 100 rect becomes 50 high, and a pivot of 0.5 moves it up by 25.
        if (sprite_ratio > r.width / r.height) {
            float h = r.width / sprite_ratio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * sprite_ratio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    float ref = canvasReferencePixelsPerUnit();
    float ppu = sprite_ && ref > 0 ? sprite_->pixelsPerUnit / ref : 1.0f;
    if (ppu <= 0) ppu = 1;
    // Sliced and Tiled read the sprite without a null check, so those types are drawn as a plain
    // quad here.
    if (!sprite_) {
        if (type_ == Type::Filled) {
            Filled(m, r, c);
        } else {
            Simple(m, r, c);
        }
        return;
    }
    switch (type_) {
        case Type::Simple:
            Simple(m, r, c);
            break;
        case Type::Sliced:
            Sliced(m, r, c, ppu);
            break;
        case Type::Tiled:
            Tiled(m, r, c, ppu);
            break;
        case Type::Filled:
            Filled(m, r, c);
            break;
    }
}

void Image::Simple(UIMesh& m, Rect r, Color c) const {
    Vector2 uv0, uv1;
    SpriteUv(sprite_.get(), uv0, uv1);
    m.AddQuad(r.min(), r.max(), uv0, uv1, c);
}

void Image::Sliced(UIMesh& m, Rect r, Color c, float ppu) const {
    Vector4 b = sprite_->border;
    if (b.x == 0 && b.y == 0 && b.z == 0 && b.w == 0) return Simple(m, r, c);
    Vector2 uv0, uv1;
    SpriteUv(sprite_.get(), uv0, uv1);
    float tw = static_cast<float>(sprite_->texture ? std::max(1, sprite_->texture->width) : 1);
    float th = static_cast<float>(sprite_->texture ? std::max(1, sprite_->texture->height) : 1);
    // Borders in local units, shrunk together when the rect is smaller than they are.
    float l = b.x / ppu, bo = b.y / ppu, ri = b.z / ppu, t = b.w / ppu;
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves the middle
    // column without width.
    if (l + ri > r.width && l + ri > 0) {
        float k = r.width / (l + ri);
        l *= k;
        ri *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
    // Uv cuts use the unscaled border in texture pixels, so a shrunk border still shows its whole
    // artwork, squeezed. As v falls towards the top, the bottom border is subtracted and the top
    // one added.
    const float us[4] = {uv0.x, uv0.x + b.x / tw, uv1.x - b.z / tw, uv1.x};
    const float vs[4] = {uv0.y, uv0.y - b.y / th, uv1.y + b.w / th, uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fill_center_) continue;
            // Skips columns and rows that a zero border or the shrinking above left empty.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            m.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                      {us[i + 1], vs[j + 1]}, c);
        }
}

void Image::Tiled(UIMesh& m, Rect r, Color c, float ppu) const {
    Vector2 uv0, uv1;
    SpriteUv(sprite_.get(), uv0, uv1);
    float tile_w = sprite_->rect.width / ppu, tile_h = sprite_->rect.height / ppu;
    if (tile_w <= 0 || tile_h <= 0 || r.width <= 0 || r.height <= 0) return;
    // Partial tiles count as whole ones, and the product is taken in double so that a huge rect
    // can't overflow an int before the limit is tested.
    double nx = std::ceil(r.width / tile_w), ny = std::ceil(r.height / tile_h);
    if (nx * ny > kMaxTiles) {
        Log::Warning(
            Format("Image : '{0}' would need {1} tiles; drawing it stretched", name(), nx * ny));
        return Simple(m, r, c);
    }
    // The small margin stops rounding in the repeated additions from adding a sliver of a tile at
    // the far edge.
    for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tile_h) {
        float y1 = std::min(y + tile_h, r.yMax());
        float fy = (y1 - y) / tile_h;
        for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tile_w) {
            float x1 = std::min(x + tile_w, r.xMax());
            float fx = (x1 - x) / tile_w;
            // Cuts the last tile's uvs in step with its size: a width of 250 with tiles of 100
            // ends in a tile of 50, with fx = 0.5 showing the sprite's left half.
            Vector2 u1{uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy};
            m.AddQuad({x, y}, {x1, y1}, uv0, u1, c);
        }
    }
}

void Image::Filled(UIMesh& m, Rect r, Color c) const {
    // Leaves the mesh empty, and EmitTo then issues no draw command.
    if (fill_amount_ <= 0) return;
    Vector2 uv0, uv1;
    SpriteUv(sprite_.get(), uv0, uv1);
    float f = fill_amount_;
    int o = fill_origin_;
    switch (fill_method_) {
        case FillMethod::Horizontal: {
            Rect part = r;
            part.width = r.width * f;
            // Other origins fill from the left. With a width of 200 and f = 0.25, filling from the
            // right starts 150 in and shows the last quarter of the sprite.
            if (o == Right) part.x = r.xMax() - part.width;
            m.AddQuad(part.min(), part.max(), UvAt(r, part.min(), uv0, uv1),
                      UvAt(r, part.max(), uv0, uv1), c);
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r;
            part.height = r.height * f;
            if (o == Top) part.y = r.yMax() - part.height;
            m.AddQuad(part.min(), part.max(), UvAt(r, part.min(), uv0, uv1),
                      UvAt(r, part.max(), uv0, uv1), c);
            break;
        }
        case FillMethod::Radial90: {
            // Wraps any origin into 0..3, negative ones included, so -1 becomes 3 and the table
            // index stays in range.
            o = ((o % 4) + 4) % 4;
            const Vector2 centers[4] = {
                r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
            // Each start angle runs along one of the two edges at the chosen corner, and the
            // quarter turn ends on the other. Bottom-left clockwise goes from 90 to 0 degrees,
            // counter-clockwise from 0 to 90.
            float start = fill_clockwise_ ? 90.0f - 90.0f * o : -90.0f * o;
            RadialFan(m, r, centers[o], start, (fill_clockwise_ ? -90.0f : 90.0f) * f, uv0, uv1, c);
            break;
        }
        case FillMethod::Radial180: {
            o = ((o % 4) + 4) % 4;
            Vector2 mid = r.center();
            const Vector2 centers[4] = {
                {mid.x, r.yMin()}, {r.xMin(), mid.y}, {mid.x, r.yMax()}, {r.xMax(), mid.y}};
            // Starts along the edge that holds the centre, so the half turn passes through the
            // rect: from the bottom middle, clockwise runs from 180 over the top to 0.
            float start = fill_clockwise_ ? 180.0f - 90.0f * o : -90.0f * o;
            RadialFan(m, r, centers[o], start, (fill_clockwise_ ? -180.0f : 180.0f) * f, uv0, uv1,
                      c);
            break;
        }
        case FillMethod::Radial360: {
            o = ((o % 4) + 4) % 4;
            // Origins 0 to 3 start at the bottom, right, top and left, whichever way the sweep
            // turns.
            float start = -90.0f + 90.0f * o;
            RadialFan(m, r, r.center(), start, (fill_clockwise_ ? -360.0f : 360.0f) * f, uv0, uv1,
                      c);
            break;
        }
    }
}

}  // namespace engine
