#!/usr/bin/env python3
"""Writes the memory kind's levels file and its card pictures.

    python3 tools/memory_levels.py                  # both, into assets/Memory
    python3 tools/memory_levels.py --levels OUT     # only the levels file, to OUT
    python3 tools/memory_levels.py --pictures DIR   # only the pictures, into DIR

The output depends on nothing but this file, so a rerun gives the same bytes.
"""

import argparse
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets", "Memory")

# (rows, columns, cards per group), from a tutorial-sized board to hard ones. At most 5 columns
# and 6 rows fit a portrait screen; at most 16 groups fit the pictures.
SHAPES = [
    (2, 2, 2), (2, 3, 2), (3, 2, 2), (2, 4, 2), (3, 3, 3), (4, 2, 2), (2, 3, 3), (3, 4, 2),
    (4, 3, 2), (3, 4, 3), (4, 4, 2), (4, 3, 3), (3, 5, 3), (4, 4, 4), (4, 5, 2), (5, 4, 2),
    (4, 5, 4), (5, 3, 3), (4, 4, 2), (6, 3, 3), (5, 4, 4), (4, 5, 2), (6, 4, 2), (5, 4, 2),
    (6, 3, 2), (6, 4, 3), (4, 5, 2), (6, 4, 4), (5, 5, 5), (6, 5, 2), (6, 4, 3), (6, 5, 3),
    (6, 5, 2), (6, 4, 4), (6, 5, 5), (6, 5, 2), (6, 4, 2), (6, 5, 3), (6, 5, 3), (6, 5, 2),
    (6, 4, 6), (6, 5, 2), (6, 5, 3), (6, 5, 2), (6, 5, 6),
]

PICTURES = 16
SEED = 20261227


def levels():
    rng = random.Random(SEED)
    out = []
    for index, (rows, cols, group) in enumerate(SHAPES):
        assert (rows * cols) % group == 0, (rows, cols, group)
        groups = rows * cols // group
        assert groups <= PICTURES
        nums = [1, 2] if index == 0 else rng.sample(range(1, PICTURES + 1), groups)
        out.append({"levelId": index + 1, "boardRows": rows, "boardCols": cols,
                    "tilesInGroupCount": group, "spritesNums": nums})
    return out


def levels_text():
    lines = [json.dumps(level, separators=(", ", ": ")) for level in levels()]
    return "[\n  " + ",\n  ".join(lines) + "\n]\n"


def star(cx, cy, r_out, r_in, points):
    import math
    coords = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi / points * i - math.pi / 2
        coords.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(coords)


# Each face: 280 × 280 pixels, one clean shape on a clear ground.
FACES = {
    1: '<circle cx="140" cy="140" r="100" fill="#e63946"/>',
    2: '<rect x="45" y="45" width="190" height="190" rx="24" fill="#2a9d8f"/>',
    3: '<polygon points="140,35 250,235 30,235" fill="#f4a261"/>',
    4: '<polygon points="%s" fill="#ffb703"/>' % star(140, 148, 115, 48, 5),
    5: '<path d="M140 240 L45 140 A50 50 0 0 1 140 75 A50 50 0 0 1 235 140 Z" fill="#d62828"/>',
    6: '<polygon points="140,25 245,140 140,255 35,140" fill="#3a86ff"/>',
    7: '<path d="M170 40 A105 105 0 1 0 240 190 A85 85 0 1 1 170 40 Z" fill="#8338ec"/>',
    8: '<circle cx="140" cy="140" r="62" fill="#fb8500"/>'
       '<polygon points="%s" fill="#fb8500" opacity="0.55"/>' % star(140, 140, 125, 70, 12),
    9: '<path d="M140 30 C190 110 225 150 225 185 A85 85 0 0 1 55 185 C55 150 90 110 140 30 Z" fill="#219ebc"/>',
    10: '<path d="M50 230 C50 110 130 45 240 40 C235 150 170 230 50 230 Z" fill="#52b788"/>'
        '<path d="M60 220 L200 80" stroke="#2d6a4f" stroke-width="10" fill="none"/>',
    11: ''.join('<circle cx="%d" cy="%d" r="48" fill="#ff70a6"/>' % p
                for p in [(140, 78), (202, 122), (178, 195), (102, 195), (78, 122)])
        + '<circle cx="140" cy="145" r="38" fill="#ffd670"/>',
    12: '<path d="M105 40 H175 V105 H240 V175 H175 V240 H105 V175 H40 V105 H105 Z" fill="#06d6a0"/>',
    13: '<circle cx="140" cy="140" r="95" fill="none" stroke="#6a4c93" stroke-width="38"/>',
    14: '<polygon points="140,30 235,85 235,195 140,250 45,195 45,85" fill="#ef476f"/>',
    15: '<polygon points="160,25 60,155 130,155 110,255 220,115 148,115" fill="#ffd60a"/>',
    16: '<path d="M40 110 H150 V50 L250 140 L150 230 V170 H40 Z" fill="#118ab2"/>',
}


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (width, height, width, height, body))


def pictures():
    out = {"img_%d.svg" % n: svg(280, 280, body) for n, body in FACES.items()}
    # The card body (360 × 360, drawn at 400 pixels a unit: 0.9 units) and its back.
    out["card_body.svg"] = svg(360, 360, '<rect x="6" y="6" width="348" height="348" rx="40" fill="#fdfcf7" '
                                         'stroke="#c9c3b0" stroke-width="8"/>')
    dots = "".join('<circle cx="%d" cy="%d" r="14" fill="#ffffff" opacity="0.35"/>' % (x, y)
                   for x in range(60, 320, 60) for y in range(60, 320, 60))
    out["card_back.svg"] = svg(360, 360, '<rect x="6" y="6" width="348" height="348" rx="40" fill="#3d5a80" '
                                         'stroke="#293241" stroke-width="8"/>'
                                         '<rect x="36" y="36" width="288" height="288" rx="24" fill="none" '
                                         'stroke="#98c1d9" stroke-width="10"/>' + dots)
    bubbles = "".join('<circle cx="%d" cy="%d" r="%d" fill="#ffffff" opacity="0.25"/>' % c
                      for c in [(80, 120, 60), (460, 220, 90), (140, 620, 110), (420, 820, 70), (300, 420, 40)])
    out["background.svg"] = svg(540, 960, '<rect width="540" height="960" fill="#a8d0e6"/>' + bubbles)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--levels")
    parser.add_argument("--pictures")
    args = parser.parse_args()
    if not args.levels and not args.pictures:
        args.levels = os.path.join(ASSETS, "Levels", "memoryLevels.json")
        args.pictures = ASSETS
    if args.levels:
        os.makedirs(os.path.dirname(os.path.abspath(args.levels)), exist_ok=True)
        with open(args.levels, "w", encoding="utf-8", newline="\n") as f:
            f.write(levels_text())
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
        for name, text in pictures().items():
            with open(os.path.join(args.pictures, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(text)


if __name__ == "__main__":
    main()
