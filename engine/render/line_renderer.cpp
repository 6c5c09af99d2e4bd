/*
 * Builds a polyline's triangles in world space and hands them to the draw list in screen pixels.
 * BuildStrip fetches the points through WorldPoints, drops repeats, and places one left and right
 * vertex pair per point, or two pairs at a sharp corner. EmitDraw then projects the result and
 * adds the optional clip. The bounds use the same miter limit as the corners, so the two must
 * change together.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {
constexpr float kMiterLimit = 2.0f;
// A quarter turn counter-clockwise: (1, 0) becomes (0, 1), the left side of the line.
Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }
}  // namespace

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error(Format("LineRenderer : position index {0} out of range", index));
        return {};
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error(Format("LineRenderer : position index {0} out of range", index));
        return;
    }
    positions_[static_cast<size_t>(index)] = p;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (use_world_space_) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (const Vector3& p : positions_) out.push_back(m.MultiplyPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> pts = WorldPoints();
    if (pts.empty()) return Bounds::At(transform()->position());
    Bounds b = Bounds::At(pts[0]);
    for (const Vector3& p : pts) b.Encapsulate(p);
    // A miter reaches at most half the width times the limit, and the absolute values cover
    // negative widths. Widths 0.1 and 0.4 pad by 0.4.
    float h = std::max(std::fabs(start_width_), std::fabs(end_width_)) * 0.5f * kMiterLimit;
    b.min -= Vector3{h, h, 0};
    b.max += Vector3{h, h, 0};
    return b;
}

LineRenderer::Strip LineRenderer::BuildStrip() const {
    Strip strip;
    std::vector<Vector3> raw = WorldPoints();
    // Distinct consecutive points with their distance along the line.
    std::vector<Vector3> pts;
    std::vector<float> along;
    float total = 0;
    for (const Vector3& p : raw) {
        if (!pts.empty()) {
            // Distance is measured in x and y, so points that differ in z alone count as repeats.
            // The comparison is with the last point kept, so a run of tiny steps is not lost once
            // it adds up.
            float d = Vector2::Distance(p, pts.back());
            if (d < 1e-5f) continue;
            total += d;
        }
        pts.push_back(p);
        along.push_back(total);
    }
    // A loop whose last point repeats the first would have a closing segment of no length, and so
    // no direction for its corner.
    if (loop_ && pts.size() > 2 && Vector2::Distance(pts.back(), pts.front()) < 1e-5f) {
        pts.pop_back();
        along.pop_back();
    }
    size_t n = pts.size();
    if (n < 2) return strip;
    float closing = loop_ ? Vector2::Distance(pts.back(), pts.front()) : 0.0f;
    float length = total + closing;

    auto dir = [&](size_t from, size_t to) { return (Vector2(pts[to]) - Vector2(pts[from])).Normalized(); };
    auto add_pair = [&](Vector3 p, Vector2 offset, Color c) {
        strip.vertices.push_back(p + Vector3(offset));
        strip.vertices.push_back(p - Vector3(offset));
        strip.colors.push_back(c);
        strip.colors.push_back(c);
    };
    for (size_t i = 0; i < n; ++i) {
        // An open line through x = 0, 3 and 4 gets t = 0, 0.75 and 1, so blending follows distance
        // and not the point count.
        float t = length > 0 ? along[i] / length : 0.0f;
        float half = Mathf::LerpUnclamped(start_width_, end_width_, t) * 0.5f;
        Color c = Color::Lerp(start_color_, end_color_, t);
        bool has_in = i > 0 || loop_;
        bool has_out = i + 1 < n || loop_;
        Vector2 d_in = has_in ? dir(i > 0 ? i - 1 : n - 1, i) : Vector2{};
        Vector2 d_out = has_out ? dir(i, i + 1 < n ? i + 1 : 0) : Vector2{};
        // An open end has one neighbour; borrowing that segment's direction makes the cap square
        // to the line.
        if (!has_in) d_in = d_out;
        if (!has_out) d_out = d_in;
        Vector2 n_in = Perp(d_in), n_out = Perp(d_out);
        Vector2 miter = (n_in + n_out).Normalized();
        // This is the cosine of half the turning angle. A right-angle turn gives about 0.707, so
        // the miter is about 1.41 times the half width; the limit of 2 is met at a turn of 120
        // degrees.
        float cos_half = Vector2::Dot(miter, n_out);
        // On a full turn back the two normals cancel, leaving no miter direction to use.
        if (miter.SqrMagnitude() > 0 && cos_half > 1.0f / kMiterLimit) {
            add_pair(pts[i], miter * (half / cos_half), c);
        } else {
            add_pair(pts[i], n_in * half, c);  // bevel, or a fold for a full turn back
            add_pair(pts[i], n_out * half, c);
        }
    }
    // Corners with two pairs make this larger than the point count, so the triangles are joined by
    // pair and not by point.
    int pairs = static_cast<int>(strip.vertices.size() / 2);
    auto connect = [&](int a, int b) {
        int la = 2 * a, ra = la + 1, lb = 2 * b, rb = lb + 1;
        strip.indices.insert(strip.indices.end(), {la, ra, lb, ra, rb, lb});
    };
    for (int k = 0; k + 1 < pairs; ++k) connect(k, k + 1);
    if (loop_) connect(pairs - 1, 0);
    return strip;
}

void LineRenderer::EmitDraw(DrawList& list, const RenderView& view) {
    // Fewer than two distinct points give no indices; returning here avoids adding an empty
    // command.
    Strip strip = BuildStrip();
    if (strip.indices.empty()) return;
    DrawCommand& cmd = NewCommand(list, nullptr);
    cmd.vertices.reserve(strip.vertices.size());
    for (size_t i = 0; i < strip.vertices.size(); ++i)
        cmd.vertices.push_back({view.ToDraw(strip.vertices[i]), {0, 0}, strip.colors[i]});
    cmd.indices = std::move(strip.indices);
    if (clipped_) {
        // Drawing space has y down, so the lower world edge gets the larger y; the minimum and
        // maximum below put the edges back in order.
        const Vector2 a = view.ToDraw({clip_.xMin(), clip_.yMin(), 0}), b = view.ToDraw({clip_.xMax(), clip_.yMax(), 0});
        cmd.clipped = true;
        cmd.clip = Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
}

}  // namespace engine
