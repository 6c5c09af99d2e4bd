#!/usr/bin/env python3
"""Writes the picture puzzle's levels file: a JSON array, one level object per line.

Boards grow from a 2 x 2 first level to 7 x 7; pictures cycle so neighbours differ.

    python3 tools/pollund_puzzle_levels.py [output]   (default assets/Puzzles/Levels/puzzle_levels.json)
"""
import json
import os
import sys

PICTURES = [
    "sailboat", "mountains", "balloon", "cottage", "fish", "tree", "sunset", "lighthouse",
    "desert", "rocket", "castle", "flowers", "snowman", "city", "kite",
]

# (rows, cols, how many levels of that size)
STAGES = [
    (2, 2, 2), (3, 2, 3), (3, 3, 4), (4, 3, 4), (4, 4, 5), (5, 4, 5),
    (5, 5, 5), (6, 5, 5), (6, 6, 4), (7, 6, 3), (7, 7, 2),
]


def levels():
    out = []
    for rows, cols, count in STAGES:
        for _ in range(count):
            picture = PICTURES[len(out) % len(PICTURES)]
            out.append({"boardCols": cols, "boardRows": rows, "spriteName": picture})
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Puzzles", "Levels", "puzzle_levels.json")
    lines = [json.dumps(level, separators=(",", ":")) for level in levels()]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("[\n" + ",\n".join(lines) + "\n]\n")


if __name__ == "__main__":
    main()
