/*
 * Walks a draw list's clears and commands in list order, scales their positions to surface pixels
 * and writes the result into the locked surface. Each group of indices is either recognised as an
 * upright quad, whose texture columns are worked out once, or drawn as a triangle with an edge
 * test per pixel. Both routes cover a pixel by its centre, so shapes that share an edge meet
 * without a gap. Textures are first repacked into the surface's format and cached by id; entries
 * whose texture has died are dropped at the start of each draw.
 */
#include "engine/sdl/software_rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::sdl {

namespace {

// Corners closer than this (in pixels) count as lined up.
constexpr float kAlignEpsilon = 1e-3f;
// Tighter than the pixel tolerance because texture coordinates span 0 to 1: across 1000 texels
// this is a hundredth of a texel.
constexpr float kUvEpsilon = 1e-5f;

// Where a shape may write. The drawing functions clamp to this box and check nothing else, so it
// must lie within the surface; Draw starts from the full surface and only narrows it.
struct Target {
    uint32_t* pixels = nullptr;
    int stride = 0;  // in pixels
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clip box, end exclusive
    uint32_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

// Position in surface pixels, already scaled, and colour in bytes with straight alpha.
struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// x / 255, rounded, for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x) {
    // Works without a division: for 255 * 128 = 32640, adding 128 gives 32768, and (32768 + 128)
    // >> 8 is 128.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Multiplies each channel by the vertex colour. A white vertex gives back the same texel, which is
// why callers may skip this step for white.
inline uint32_t Modulate(uint32_t s, const Vertex& m) {
    return Pack(Div255((s >> 24) * m.a), Div255((s >> 16 & 255) * m.r), Div255((s >> 8 & 255) * m.g),
                Div255((s & 255) * m.b));
}

// Source over destination with straight alpha, as SDL's blend mode does.
inline void Blend(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255) {
        d = s;
        return;
    }
    if (a == 0) return;
    // The two weights add up to 255, so each colour sum stays within 255 * 255, the range Div255
    // needs. Red 255 at alpha 128 over black gives Div255(32640) = 128.
    const uint32_t ia = 255 - a;
    d = Pack(a + Div255((d >> 24) * ia), Div255((s >> 16 & 255) * a + (d >> 16 & 255) * ia),
             Div255((s >> 8 & 255) * a + (d >> 8 & 255) * ia), Div255((s & 255) * a + (d & 255) * ia));
}

bool Near(float a, float b, float eps) { return std::fabs(a - b) <= eps; }
bool White(const Vertex& v) { return v.r == 255 && v.g == 255 && v.b == 255 && v.a == 255; }
bool SameColor(const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Pixels whose centres lie in [lo, hi).
int FirstPixel(double lo) { return static_cast<int>(std::ceil(lo - 0.5)); }

// Two triangles over four consecutive vertices, such as 4, 5, 6, 4, 6, 7. Only the pattern is
// checked here; the caller must make sure the vertices exist.
bool IsQuadPattern(const int* i) {
    const int b = i[0];
    return i[1] == b + 1 && i[2] == b + 2 && i[3] == b && i[4] == b + 2 && i[5] == b + 3;
}

// Top-left, top-right, bottom-right, bottom-left corners of an upright rectangle in one colour
// whose texture runs upright too (possibly mirrored).
bool IsUprightQuad(const Vertex* q) {
    const Vertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[3];
    return Near(tl.y, tr.y, kAlignEpsilon) && Near(bl.y, br.y, kAlignEpsilon) && Near(tl.x, bl.x, kAlignEpsilon) &&
           Near(tr.x, br.x, kAlignEpsilon) && Near(tl.v, tr.v, kUvEpsilon) && Near(bl.v, br.v, kUvEpsilon) &&
           Near(tl.u, bl.u, kUvEpsilon) && Near(tr.u, br.u, kUvEpsilon) && SameColor(tl, tr) && SameColor(tl, br) &&
           SameColor(tl, bl);
}

// Coordinates outside 0 to 1 take the edge texel. Exactly 1.0 on 64 texels floors to 64 and is
// clamped to 63. The size must be at least 1, which PixelsFor guarantees.
int TexelOf(double coord, int size) {
    const int t = static_cast<int>(std::floor(coord * size));
    return std::clamp(t, 0, size - 1);
}

// Without blending the colour replaces what was there, alpha included, as a clear requires.
void FillRect(const Target& t, double xa, double ya, double xb, double yb, uint32_t color, bool blend) {
    // The end is exclusive: from 10.5 to 20.5 covers pixels 10 to 19, and a neighbour starting at
    // 20.5 begins at 20, so nothing is blended twice.
    const int px0 = std::max(t.x0, FirstPixel(xa)), px1 = std::min(t.x1, FirstPixel(xb));
    const int py0 = std::max(t.y0, FirstPixel(ya)), py1 = std::min(t.y1, FirstPixel(yb));
    for (int y = py0; y < py1; ++y) {
        uint32_t* row = t.Row(y);
        if (!blend || color >> 24 == 255) {
            // When clipping leaves nothing, px1 can be below px0; the max turns that into an empty
            // range instead of a reversed one.
            std::fill(row + px0, row + std::max(px0, px1), color);
        } else {
            for (int x = px0; x < px1; ++x) Blend(row[x], color);
        }
    }
}

void DrawUprightQuad(const Target& t, const SoftwareRasterizer::Pixels* tex, const Vertex* q,
                     std::vector<int>& columns) {
    const Vertex &tl = q[0], &tr = q[1], &bl = q[3];
    double xa = tl.x, xb = tr.x, ua = tl.u, ub = tr.u;
    // The texture coordinates swap along with the edges, so a mirrored quad stays mirrored: x from
    // 100 to 50 with u from 0 to 1 becomes x from 50 to 100 with u from 1 to 0.
    if (xa > xb) std::swap(xa, xb), std::swap(ua, ub);
    double ya = tl.y, yb = bl.y, va = tl.v, vb = bl.v;
    if (ya > yb) std::swap(ya, yb), std::swap(va, vb);
    if (!tex) {
        FillRect(t, xa, ya, xb, yb, Pack(tl.a, tl.r, tl.g, tl.b), true);
        return;
    }
    const int px0 = std::max(t.x0, FirstPixel(xa)), px1 = std::min(t.x1, FirstPixel(xb));
    const int py0 = std::max(t.y0, FirstPixel(ya)), py1 = std::min(t.y1, FirstPixel(yb));
    // Also protects the divisions below: a pixel centre between the edges means that neither the
    // width nor the height is zero.
    if (px0 >= px1 || py0 >= py1) return;
    columns.resize(static_cast<size_t>(px1 - px0));
    const double du = (ub - ua) / (xb - xa), dv = (vb - va) / (yb - ya);
    // Every row samples the same columns, so they are found once. With 64 texels over 128 pixels
    // from x = 0, pixel 3 samples at 3.5 / 128 * 64 = 1.75, column 1.
    for (int x = px0; x < px1; ++x) columns[static_cast<size_t>(x - px0)] = TexelOf(ua + (x + 0.5 - xa) * du, tex->width);
    const bool white = White(tl);
    // Only an untinted, fully opaque texture can overwrite the pixels without reading them.
    const bool copy = white && tex->opaque;
    const int* col = columns.data() - px0;
    for (int y = py0; y < py1; ++y) {
        const uint32_t* src = tex->argb.data() + static_cast<size_t>(TexelOf(va + (y + 0.5 - ya) * dv, tex->height)) *
                                                     static_cast<size_t>(tex->width);
        uint32_t* row = t.Row(y);
        if (copy) {
            for (int x = px0; x < px1; ++x) row[x] = src[col[x]];
        } else if (white) {
            for (int x = px0; x < px1; ++x) Blend(row[x], src[col[x]]);
        } else {
            for (int x = px0; x < px1; ++x) Blend(row[x], Modulate(src[col[x]], tl));
        }
    }
}

// A directed side of a triangle. At() is positive on the inner side once DrawTriangle has made the
// area positive, and the three values for a point add up to that area.
struct Edge {
    double px, py, dx, dy;
    bool topLeft;
    Edge(const Vertex& p, const Vertex& q) : px(p.x), py(p.y), dx(q.x - p.x), dy(q.y - p.y) {
        // Decides who owns a centre exactly on an edge. Two triangles on either side run along it
        // in opposite directions, so just one of them sees it as top or left; otherwise a
        // translucent seam would be blended twice or left open.
        topLeft = (dy == 0 && dx > 0) || dy < 0;
    }
    double At(double x, double y) const { return dx * (y - py) - dy * (x - px); }
    bool Inside(double w) const { return w > 0 || (w == 0 && topLeft); }
};

void DrawTriangle(const Target& t, const SoftwareRasterizer::Pixels* tex, Vertex a, Vertex b, Vertex c) {
    double area = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                  (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    // Written as a negation so that a NaN area is rejected too, along with slivers that would make
    // the inverse blow up.
    if (!(std::fabs(area) > 1e-12)) return;
    // Swapping two corners reverses the winding, so both windings are drawn and the edge tests
    // need only one sign. Colours and texture coordinates move with their corners.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const Edge ebc(b, c), eca(c, a), eab(a, b);  // weights of a, b and c
    const double inv = 1.0 / area;
    const double minx = std::min({a.x, b.x, c.x}), maxx = std::max({a.x, b.x, c.x});
    const double miny = std::min({a.y, b.y, c.y}), maxy = std::max({a.y, b.y, c.y});
    const int px0 = std::max(t.x0, FirstPixel(minx)), px1 = std::min(t.x1, FirstPixel(maxx) + 1);
    const int py0 = std::max(t.y0, FirstPixel(miny)), py1 = std::min(t.y1, FirstPixel(maxy) + 1);
    const bool flat = SameColor(a, b) && SameColor(a, c);
    const bool white = flat && White(a);
    const Edge* edges[3] = {&ebc, &eca, &eab};
    for (int y = py0; y < py1; ++y) {
        const double cy = y + 0.5;
        // The span this row can cover, a pixel wider each side; the edge test decides.
        double lo = px0, hi = px1;
        for (const Edge* e : edges) {
            // A horizontal edge has no single crossing with the row, so it can't narrow the span;
            // its edge test still applies.
            if (e->dy == 0) continue;
            const double xe = e->px + e->dx * (cy - e->py) / e->dy;
            // An edge going up the screen bounds the row on the left, one going down on the right.
            // A crossing at 20.5 gives a start of 19 or an exclusive end of 22.
            if (e->dy < 0) {
                lo = std::max(lo, std::floor(xe - 0.5) - 1);
            } else {
                hi = std::min(hi, std::floor(xe - 0.5) + 2);
            }
        }
        uint32_t* row = t.Row(y);
        for (int x = static_cast<int>(lo); x < static_cast<int>(hi); ++x) {
            const double cx = x + 0.5;
            const double w0 = ebc.At(cx, cy), w1 = eca.At(cx, cy), w2 = eab.At(cx, cy);
            if (!ebc.Inside(w0) || !eca.Inside(w1) || !eab.Inside(w2)) continue;
            // Dividing by the area turns the edge values into corner weights that add up to 1.
            const double l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
            Vertex m = a;
            if (!flat) {
                auto mix = [&](uint8_t ca, uint8_t cb, uint8_t cc) {
                    return static_cast<uint8_t>(std::clamp(l0 * ca + l1 * cb + l2 * cc + 0.5, 0.0, 255.0));
                };
                m.r = mix(a.r, b.r, c.r);
                m.g = mix(a.g, b.g, c.g);
                m.b = mix(a.b, b.b, c.b);
                m.a = mix(a.a, b.a, c.a);
            }
            if (!tex) {
                Blend(row[x], Pack(m.a, m.r, m.g, m.b));
                continue;
            }
            const int tx = TexelOf(l0 * a.u + l1 * b.u + l2 * c.u, tex->width);
            const int ty = TexelOf(l0 * a.v + l1 * b.v + l2 * c.v, tex->height);
            const uint32_t s = tex->argb[static_cast<size_t>(ty) * static_cast<size_t>(tex->width) + static_cast<size_t>(tx)];
            Blend(row[x], white ? s : Modulate(s, m));
        }
    }
}

}  // namespace

void SoftwareRasterizer::DropDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

const SoftwareRasterizer::Pixels* SoftwareRasterizer::PixelsFor(const TexturePtr& t) {
    // Creates an empty entry for a new id, so the failure path below has to erase it again.
    Pixels& p = textures_[t->id];
    // The empty check tells a new entry from a converted one, since a fresh entry's version of 0
    // could match by chance.
    if (!p.argb.empty() && p.version == t->version && p.width == t->width && p.height == t->height) return &p;
    if (t->width <= 0 || t->height <= 0 ||
        t->rgba.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
        textures_.erase(t->id);
        return nullptr;
    }
    p.argb.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height));
    // One texel with alpha below 255 turns the plain copy off for the whole texture.
    bool opaque = true;
    const uint8_t* s = t->rgba.data();
    for (uint32_t& d : p.argb) {
        d = Pack(s[3], s[0], s[1], s[2]);
        opaque = opaque && s[3] == 255;
        s += 4;
    }
    p.opaque = opaque;
    p.width = t->width;
    p.height = t->height;
    p.version = t->version;
    // A weak reference, so the cache doesn't keep the texture alive and DropDeadTextures can
    // notice its end.
    p.source = t;
    ++uploads_;
    return &p;
}

void SoftwareRasterizer::Draw(const DrawList& list, SDL_Surface* surface) {
    DropDeadTextures();
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        Log::Error("Window : offscreen drawing needs an ARGB8888 surface");
        return;
    }
    if (SDL_LockSurface(surface) != 0) return;
    Target full;
    full.pixels = static_cast<uint32_t*>(surface->pixels);
    // The pitch is in bytes and may include padding, so rows must be stepped by it and not by the
    // width.
    full.stride = surface->pitch / 4;
    full.x1 = surface->w;
    full.y1 = surface->h;
    const float sx = list.width > 0 ? static_cast<float>(surface->w) / static_cast<float>(list.width) : 1.0f;
    const float sy = list.height > 0 ? static_cast<float>(surface->h) / static_cast<float>(list.height) : 1.0f;

    size_t next_clear = 0;
    // Runs the clears due before a command. The position only moves forward, so the clears must be
    // ordered by before_command. They use the full surface, whatever a command's clip.
    auto clears_before = [&](size_t command) {
        for (; next_clear < list.clears.size() && list.clears[next_clear].before_command <= command; ++next_clear) {
            const DrawList::Clear& c = list.clears[next_clear];
            FillRect(full, c.area.xMin() * sx, c.area.yMin() * sy, c.area.xMax() * sx, c.area.yMax() * sy,
                     Pack(ToByte(c.color.a), ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b)), false);
        }
    };
    std::vector<Vertex> vertices;
    for (size_t i = 0; i < list.commands.size(); ++i) {
        // Comes before any of the skips below, so a command that draws nothing still has its
        // clears done.
        clears_before(i);
        const DrawCommand& cmd = list.commands[i];
        if (cmd.indices.empty() || cmd.vertices.empty()) continue;
        const Pixels* tex = nullptr;
        if (cmd.texture) {
            tex = PixelsFor(cmd.texture);
            // A texture whose bytes don't match its size skips the command, instead of drawing it
            // as flat colour.
            if (!tex) continue;
        }
        Target t = full;
        if (cmd.clipped) {
            // Rounded to whole pixels, so clips that share an edge also share a pixel boundary.
            t.x0 = std::max(t.x0, static_cast<int>(std::lround(cmd.clip.xMin() * sx)));
            t.y0 = std::max(t.y0, static_cast<int>(std::lround(cmd.clip.yMin() * sy)));
            t.x1 = std::min(t.x1, static_cast<int>(std::lround(cmd.clip.xMax() * sx)));
            t.y1 = std::min(t.y1, static_cast<int>(std::lround(cmd.clip.yMax() * sy)));
            if (t.x0 >= t.x1 || t.y0 >= t.y1) continue;
        }
        vertices.clear();
        for (const DrawVertex& v : cmd.vertices) {
            vertices.push_back({v.position.x * sx, v.position.y * sy, v.uv.x, v.uv.y, ToByte(v.color.r),
                                ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)});
        }
        const size_t n = cmd.indices.size();
        const int count = static_cast<int>(vertices.size());
        auto valid = [&](const int* idx, int k) {
            for (int j = 0; j < k; ++j)
                if (idx[j] < 0 || idx[j] >= count) return false;
            return true;
        };
        for (size_t k = 0; k + 3 <= n;) {
            const int* idx = &cmd.indices[k];
            // The range test must come before IsUprightQuad, which reads four vertices. If the
            // quad is refused, its two triangles are taken one at a time by the code below.
            if (k + 6 <= n && IsQuadPattern(idx) && idx[0] >= 0 && idx[0] + 3 < count &&
                IsUprightQuad(&vertices[static_cast<size_t>(idx[0])])) {
                DrawUprightQuad(t, tex, &vertices[static_cast<size_t>(idx[0])], columns_);
                k += 6;
                continue;
            }
            // A triangle with an index out of range is left out and the rest of the command is
            // still drawn.
            if (valid(idx, 3)) {
                DrawTriangle(t, tex, vertices[static_cast<size_t>(idx[0])], vertices[static_cast<size_t>(idx[1])],
                             vertices[static_cast<size_t>(idx[2])]);
            }
            k += 3;
        }
    }
    // Clears placed after the last command have no loop turn of their own.
    clears_before(list.commands.size());
    SDL_UnlockSurface(surface);
}

}  // namespace engine::sdl
