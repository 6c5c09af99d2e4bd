/*
 * Cleans the outline, makes it counter-clockwise, and returns it whole if it is already convex and
 * small enough. Otherwise EarClip cuts it into triangles and TryMerge joins them pair by pair.
 * Between these steps the pieces are lists of indices into one shared point array, so a common
 * edge is found by comparing integers. The winding must be settled first, because the ear and
 * convexity tests read a left turn as convex.
 */
#include "engine/physics/polygon_decomposition.h"

#include <algorithm>

namespace engine {
namespace {

// Twice the signed area of triangle o, a, b, positive when the path turns left at a: (0,0), (1,0),
// (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        Vector2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Drops repeated points and points on the line through their neighbours.
std::vector<Vector2> Clean(std::vector<Vector2> p, float eps) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            Vector2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
            // Cross equals this length times the distance of cur from the line prev-next, so the
            // test below compares that distance with eps. The floor covers a spike whose two
            // neighbours coincide.
            float len = std::max((next - prev).Magnitude(), eps);
            if ((cur - prev).SqrMagnitude() <= eps * eps ||
                std::fabs(Cross(prev, cur, next)) <= eps * len) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Stays on this slot, which now holds the next point. At i = 0 the unsigned value
                // wraps and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    if (p.size() < 3) p.clear();
    return p;
}

// Edges and corners count as inside; a, b, c must be counter-clockwise.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool IsConvex(const std::vector<int>& poly, const std::vector<Vector2>& pts, float eps) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = pts[static_cast<size_t>(poly[i])],
                b = pts[static_cast<size_t>(poly[(i + 1) % n])],
                c = pts[static_cast<size_t>(poly[(i + 2) % n])];
        if (Cross(a, b, c) < -eps) return false;
    }
    return true;
}

std::vector<std::vector<int>> EarClip(const std::vector<Vector2>& pts, float eps) {
    std::vector<std::vector<int>> tris;
    std::vector<int> v(pts.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
    auto at = [&](size_t i) { return pts[static_cast<size_t>(v[i % v.size()])]; };
    while (v.size() > 3) {
        size_t n = v.size();
        size_t ear = n;
        size_t best = n;
        float best_cross = 0;
        for (size_t i = 0; i < n && ear == n; ++i) {
            Vector2 a = at(i + n - 1), b = at(i), c = at(i + 1);
            float cr = Cross(a, b, c);
            if (cr <= eps) continue;
            if (cr > best_cross) {
                best_cross = cr;
                best = i;
            }
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                Vector2 p = at(j);
                // Where an outline touches itself, a point equal to a corner would count as inside
                // and block the ear.
                if (p == a || p == b || p == c) continue;
                empty = !InTriangle(p, a, b, c);
            }
            if (empty) ear = i;
        }
        // A self-touching or numerically awkward outline: clip the most convex corner anyway.
        if (ear == n) ear = best;
        if (ear == n) break;
        if (Cross(at(ear + n - 1), at(ear), at(ear + 1)) > eps)
            tris.push_back({v[(ear + n - 1) % n], v[ear], v[(ear + 1) % n]});
        // One corner goes each round, so the loop ends, and n points give at most n - 2 triangles.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (v.size() == 3 && Cross(at(0), at(1), at(2)) > eps) tris.push_back(v);
    return tris;
}

// Joins p and q across their shared edge when the result stays convex and small enough.
bool TryMerge(std::vector<int>& p, const std::vector<int>& q, const std::vector<Vector2>& pts,
              int max_vertices, float eps) {
    // The ends of the shared edge are in both lists: two triangles give 3 + 3 - 2 = 4 points.
    if (static_cast<int>(p.size() + q.size()) - 2 > max_vertices) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        int u = p[i], w = p[(i + 1) % p.size()];
        for (size_t j = 0; j < q.size(); ++j) {
            // Parts with the same winding run along a shared edge in opposite directions. For p =
            // {0,1,2} and q = {0,2,3} it is 2-0 in p and 0-2 in q, and the result is {0,1,2,3}.
            if (q[j] != w || q[(j + 1) % q.size()] != u) continue;
            std::vector<int> merged;
            for (size_t k = 0; k < p.size(); ++k)
                merged.push_back(p[(i + 1 + k) % p.size()]);  // w .. u
            for (size_t k = 2; k < q.size(); ++k)
                merged.push_back(q[(j + k) % q.size()]);  // after u .. before w
            if (!IsConvex(merged, pts, eps)) return false;
            p = std::move(merged);
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::vector<Vector2>> DecomposePolygon(const std::vector<Vector2>& outline,
                                                   int max_vertices) {
    std::vector<std::vector<Vector2>> out;
    float extent = 0;
    for (Vector2 p : outline) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    // The tolerance grows with the coordinates, as float rounding does: an extent of 50 gives
    // 5e-5.
    const float eps = std::max(extent, 1.0f) * 1e-6f;
    std::vector<Vector2> pts = Clean(outline, eps);
    if (pts.size() < 3 || max_vertices < 3) return out;
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());

    std::vector<std::vector<int>> parts;
    std::vector<int> whole(pts.size());
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<int>(i);
    if (static_cast<int>(pts.size()) <= max_vertices && IsConvex(whole, pts, eps)) {
        parts.push_back(std::move(whole));
    } else {
        parts = EarClip(pts, eps);
        // A merge changes part i and shifts those after j, so the scan starts over; each merge
        // removes one part, which bounds the loop.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < parts.size() && !merged; ++i)
                for (size_t j = i + 1; j < parts.size() && !merged; ++j)
                    if (TryMerge(parts[i], parts[j], pts, max_vertices, eps)) {
                        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                    }
        }
    }
    for (auto& part : parts) {
        std::vector<Vector2> poly;
        for (int i : part) poly.push_back(pts[static_cast<size_t>(i)]);
        out.push_back(std::move(poly));
    }
    return out;
}

}  // namespace engine
