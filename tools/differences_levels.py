#!/usr/bin/env python3
"""Writes the spot-the-differences levels: per level two pictures drawn as SVG (a scene of simple
shapes on a grid, the second copy with k of its elements changed) and the level asset listing the
two pictures with a tap target on each change.

Usage: python3 tools/differences_levels.py [ASSETS_DIR]   (default: assets)

Writes ASSETS_DIR/Differences/<n>/a.svg and b.svg and ASSETS_DIR/Levels/Differences/<n>/DiffLevelSO.json.
A change recolours, removes, adds or shrinks one element; targets of one change share their
number, one target in each picture, centred on the element with a radius that covers all of it. Levels
grow from 3 changes among 8 elements to 8 changes among 24, the changes getting smaller.
"""
import json
import math
import os
import sys

LEVELS = 44
WIDTH, HEIGHT = 600, 450
PALETTE = ["#e4572e", "#29335c", "#f3a712", "#669bbc", "#a8c686", "#8e44ad", "#2a9d8f", "#f28482", "#264653", "#ffffff"]
BACKGROUNDS = ["#fdf0d5", "#e9f5db", "#edf2fb", "#fff1e6", "#f1faee"]
KINDS = ["circle", "square", "triangle", "house", "tree", "star", "flower", "cloud"]
CHANGES = ["recolour", "remove", "add", "shrink"]


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def below(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n


def grid_of(level):
    cols = 4 + (level - 1) * 2 // (LEVELS - 1)
    rows = 2 + (level - 1) * 2 // (LEVELS - 1)
    return cols, rows


def changes_of(level):
    return 3 + (level - 1) * 5 // (LEVELS - 1)


def star_points(cx, cy, r):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy - rr * math.sin(a):.1f}")
    return " ".join(pts)


def shape(e, scale=1.0):
    k, cx, cy, colour = e["kind"], e["x"], e["y"], e["colour"]
    r = e["r"] * scale
    if k == "circle":
        return f'<circle cx="{cx}" cy="{cy}" r="{r:.1f}" fill="{colour}" stroke="#333" stroke-width="2"/>'
    if k == "square":
        return f'<rect x="{cx - r:.1f}" y="{cy - r:.1f}" width="{2 * r:.1f}" height="{2 * r:.1f}" rx="4" fill="{colour}" stroke="#333" stroke-width="2"/>'
    if k == "triangle":
        return f'<polygon points="{cx:.1f},{cy - r:.1f} {cx + r:.1f},{cy + r * 0.8:.1f} {cx - r:.1f},{cy + r * 0.8:.1f}" fill="{colour}" stroke="#333" stroke-width="2"/>'
    if k == "house":
        return (f'<rect x="{cx - r * 0.8:.1f}" y="{cy - r * 0.1:.1f}" width="{1.6 * r:.1f}" height="{r * 0.9:.1f}" fill="{colour}" stroke="#333" stroke-width="2"/>'
                f'<polygon points="{cx:.1f},{cy - r:.1f} {cx + r:.1f},{cy - r * 0.1:.1f} {cx - r:.1f},{cy - r * 0.1:.1f}" fill="#9c2f2f" stroke="#333" stroke-width="2"/>')
    if k == "tree":
        return (f'<rect x="{cx - r * 0.15:.1f}" y="{cy + r * 0.2:.1f}" width="{0.3 * r:.1f}" height="{r * 0.8:.1f}" fill="#7a4f2a"/>'
                f'<circle cx="{cx}" cy="{cy - r * 0.2:.1f}" r="{r * 0.6:.1f}" fill="{colour}" stroke="#333" stroke-width="2"/>')
    if k == "star":
        return f'<polygon points="{star_points(cx, cy, r)}" fill="{colour}" stroke="#333" stroke-width="2"/>'
    if k == "flower":
        petals = "".join(f'<circle cx="{cx + dx * r * 0.5:.1f}" cy="{cy + dy * r * 0.5:.1f}" r="{r * 0.45:.1f}" fill="{colour}"/>'
                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return petals + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.35:.1f}" fill="#f3d250" stroke="#333" stroke-width="2"/>'
    # cloud
    return (f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{r:.1f}" ry="{r * 0.55:.1f}" fill="{colour}" stroke="#333" stroke-width="2"/>'
            f'<circle cx="{cx - r * 0.3:.1f}" cy="{cy - r * 0.35:.1f}" r="{r * 0.4:.1f}" fill="{colour}"/>')


def outline_points(e, scale=1.0):
    """Points on the outline of an element as drawn, in pixels."""
    k, cx, cy = e["kind"], e["x"], e["y"]
    r = e["r"] * scale

    def ellipse(x, y, rx, ry):
        return [(x + rx * math.cos(2 * math.pi * i / 64), y + ry * math.sin(2 * math.pi * i / 64)) for i in range(64)]

    if k == "circle":
        return ellipse(cx, cy, r, r)
    if k == "square":
        return [(cx - r, cy - r), (cx + r, cy - r), (cx + r, cy + r), (cx - r, cy + r)]
    if k == "triangle":
        return [(cx, cy - r), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)]
    if k == "house":
        return [(cx, cy - r), (cx + r, cy - r * 0.1), (cx - r, cy - r * 0.1), (cx - r * 0.8, cy + r * 0.8), (cx + r * 0.8, cy + r * 0.8)]
    if k == "tree":
        return ellipse(cx, cy - r * 0.2, r * 0.6, r * 0.6) + [(cx - r * 0.15, cy + r), (cx + r * 0.15, cy + r)]
    if k == "star":
        return [tuple(float(v) for v in p.split(",")) for p in star_points(cx, cy, r).split()]
    if k == "flower":
        return [q for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                for q in ellipse(cx + dx * r * 0.5, cy + dy * r * 0.5, r * 0.45, r * 0.45)]
    return ellipse(cx, cy, r, r * 0.55) + ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.4, r * 0.4)


def target_of(e, number):
    """A disc over everything the change touches: centred on the element's bounds, reaching its
    farthest point plus the stroke and the edge's blending."""
    pts = outline_points(e)
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    x, y = round((min(xs) + max(xs)) / 2), round((min(ys) + max(ys)) / 2)
    reach = max(math.hypot(px - x, py - y) for px, py in pts)
    return {"representation": number, "x": x, "y": y, "radius": math.ceil(reach + 4)}


def svg(background, elements, overrides):
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">',
             f'  <rect x="0" y="0" width="{WIDTH}" height="{HEIGHT}" fill="{background}"/>',
             f'  <rect x="0" y="{HEIGHT - 40}" width="{WIDTH}" height="40" fill="#c9b79c"/>']
    for i, e in enumerate(elements):
        how = overrides.get(i)
        if how == "hidden":
            continue
        if isinstance(how, tuple) and how[0] == "colour":
            parts.append("  " + shape(dict(e, colour=how[1])))
        elif how == "shrink":
            parts.append("  " + shape(e, 0.55))
        else:
            parts.append("  " + shape(e))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def make_level(level):
    rng = Lcg(104729 * level + 7)
    cols, rows = grid_of(level)
    cw, ch = WIDTH // cols, (HEIGHT - 40) // rows
    background = BACKGROUNDS[rng.below(len(BACKGROUNDS))]
    elements = []
    for r in range(rows):
        for c in range(cols):
            radius = min(cw, ch) * (30 + rng.below(10)) // 100
            slack_x, slack_y = cw // 2 - radius - 6, ch // 2 - radius - 6
            x = c * cw + cw // 2 + (rng.below(2 * slack_x + 1) - slack_x if slack_x > 0 else 0)
            y = r * ch + ch // 2 + (rng.below(2 * slack_y + 1) - slack_y if slack_y > 0 else 0)
            elements.append({"kind": KINDS[rng.below(len(KINDS))], "x": x, "y": y, "r": radius,
                             "colour": PALETTE[rng.below(len(PALETTE) - 1)]})
    k = changes_of(level)
    cells = list(range(len(elements)))
    chosen = []
    while len(chosen) < k:
        i = cells.pop(rng.below(len(cells)))
        chosen.append(i)
    first, second = {}, {}
    for n, i in enumerate(chosen):
        how = CHANGES[(n + level) % len(CHANGES)]
        e = elements[i]
        if how == "recolour":
            others = [p for p in PALETTE if p != e["colour"]]
            second[i] = ("colour", others[rng.below(len(others))])
        elif how == "remove":
            second[i] = "hidden"
        elif how == "add":
            first[i] = "hidden"
        else:
            second[i] = "shrink"
    targets = [target_of(elements[i], n + 1) for n, i in enumerate(chosen)]
    folder = f"Differences/{level}"
    asset = {"images": [{"picture": folder + "/a", "points": targets}, {"picture": folder + "/b", "points": targets}]}
    return svg(background, elements, first), svg(background, elements, second), asset


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    for level in range(1, LEVELS + 1):
        a, b, asset = make_level(level)
        pictures = os.path.join(out, "Differences", str(level))
        os.makedirs(pictures, exist_ok=True)
        for name, text in (("a.svg", a), ("b.svg", b)):
            with open(os.path.join(pictures, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
        folder = os.path.join(out, "Levels", "Differences", str(level))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "DiffLevelSO.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(asset, indent=2) + "\n")
    print(f"{LEVELS} differences levels written to {out}")


if __name__ == "__main__":
    main()
