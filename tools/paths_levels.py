#!/usr/bin/env python3
"""Writes the paths levels and the single-path levels: one folder per level number holding its
levelJSON.

Usage: python3 tools/paths_levels.py [PATHS_DIR [PATHS_SINGLE_DIR]]
       (defaults: assets/Levels/Paths and assets/Levels/PathsSingle)

Both kinds start from a random path through every cell of a square board (a snake made random by
back-bite moves):

- paths: the path is cut into lines of at least 3 cells whose two ends do not touch, not even
  diagonally; the matrix keeps each line's two ends, numbered 1, 2, ... The lines themselves go
  into "solution", so every level carries a way to join all of its pairs.
- single path: the first cells of the path are the field (1), its first cell the start (2), the
  rest are holes (0). The path is turned so that it leaves the start to the right, which is where
  the tutorial arrow points; "solution" holds the path.

Levels grow in board size, and within a size in lines (paths) or in covered cells (single path).
"""
import json
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# (side, lines) per paths level, level numbers in list order.
PATHS_PLAN = (
    [(5, 3), (5, 3), (5, 4), (5, 4)]
    + [(6, 4), (6, 4), (6, 5), (6, 5), (6, 5), (6, 6)]
    + [(7, 5), (7, 5), (7, 6), (7, 6), (7, 6), (7, 7), (7, 7), (7, 7)]
    + [(8, 6), (8, 6), (8, 7), (8, 7), (8, 7), (8, 8), (8, 8), (8, 8), (8, 9), (8, 9)]
    + [(9, 7), (9, 7), (9, 8), (9, 8), (9, 8), (9, 9), (9, 9), (9, 10), (9, 10), (9, 10), (9, 11), (9, 11)]
)

# (side, share of the board covered in percent) per single-path level.
SINGLE_PLAN = (
    [(4, 60), (4, 70), (4, 80), (4, 90), (4, 100)]
    + [(5, 65), (5, 70), (5, 75), (5, 80), (5, 85), (5, 90), (5, 100)]
    + [(6, 65), (6, 70), (6, 75), (6, 80), (6, 85), (6, 90), (6, 95), (6, 100)]
    + [(7, 65), (7, 70), (7, 75), (7, 80), (7, 82), (7, 85), (7, 88), (7, 90), (7, 95), (7, 100)]
    + [(8, 70), (8, 75), (8, 78), (8, 80), (8, 84), (8, 88), (8, 90), (8, 94), (8, 97), (8, 100)]
)


def neighbours(cell, side):
    r, c = cell
    for dr, dc in ((-1, 0), (0, -1), (0, 1), (1, 0)):
        if 0 <= r + dr < side and 0 <= c + dc < side:
            yield (r + dr, c + dc)


def random_path(rng, side):
    """A path through every cell of a side x side board."""
    path = []
    for r in range(side):
        cols = range(side) if r % 2 == 0 else range(side - 1, -1, -1)
        path.extend((r, c) for c in cols)
    for _ in range(40 * side * side):
        if rng.random() < 0.5:
            path.reverse()
        end = path[-1]
        choices = [n for n in neighbours(end, side) if n != path[-2]]
        pick = rng.choice(choices)
        i = path.index(pick)
        path[i + 1:] = reversed(path[i + 1:])
    return path


def touching(a, b):
    return abs(a[0] - b[0]) <= 1 and abs(a[1] - b[1]) <= 1


def cut(rng, path, lines):
    """The path cut into `lines` pieces of 3 or more cells whose ends do not touch; None if the
    random cuts found none."""
    n = len(path)
    for _ in range(2000):
        cuts = sorted(rng.sample(range(3, n - 2), lines - 1))
        bounds = [0] + cuts + [n]
        pieces = [path[bounds[i]:bounds[i + 1]] for i in range(lines)]
        if all(len(p) >= 3 and not touching(p[0], p[-1]) for p in pieces):
            return pieces
    return None


def write(folder, number, record):
    out = os.path.join(folder, str(number))
    os.makedirs(out, exist_ok=True)
    rows = ",\n".join("    [" + ", ".join(str(v) for v in row) + "]" for row in record["matrix"])
    lines = []
    for piece in record["solution"]:
        lines.append("    [" + ", ".join("[%d, %d]" % cell for cell in piece) + "]")
    text = (
        "{\n"
        '  "levelType": "%s",\n'
        '  "amountOfPlaces": 0,\n'
        '  "height": %d,\n'
        '  "width": %d,\n'
        '  "lengths": %d,\n'
        '  "matrix": [\n%s\n  ],\n'
        '  "solution": [\n%s\n  ]\n'
        "}\n"
    ) % (record["levelType"], record["height"], record["width"], record["lengths"], rows, ",\n".join(lines))
    json.loads(text)
    with open(os.path.join(out, "levelJSON.json"), "w") as f:
        f.write(text)


def paths_level(rng, side, lines):
    while True:
        pieces = cut(rng, random_path(rng, side), lines)
        if pieces:
            break
    matrix = [[0] * side for _ in range(side)]
    for k, piece in enumerate(pieces, start=1):
        for r, c in (piece[0], piece[-1]):
            matrix[r][c] = k
    return {"levelType": "Paths", "height": side, "width": side, "lengths": lines, "matrix": matrix,
            "solution": pieces}


def single_level(rng, side, percent):
    cells = max(3, (side * side * percent + 50) // 100)
    while True:
        path = random_path(rng, side)[:cells]
        (r0, c0), (r1, c1) = path[0], path[1]
        # turn the path so that its first step goes right
        if r1 != r0:
            path = [(c, r) for r, c in path]
            (r0, c0), (r1, c1) = path[0], path[1]
        if c1 < c0:
            path = [(r, side - 1 - c) for r, c in path]
        break
    matrix = [[0] * side for _ in range(side)]
    for r, c in path:
        matrix[r][c] = 1
    matrix[path[0][0]][path[0][1]] = 2
    return {"levelType": "PathsSingle", "height": side, "width": side, "lengths": len(path), "matrix": matrix,
            "solution": [path]}


def main():
    paths_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "Levels", "Paths")
    single_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "assets", "Levels", "PathsSingle")
    rng = random.Random(9104)
    for number, (side, lines) in enumerate(PATHS_PLAN, start=1):
        write(paths_dir, number, paths_level(rng, side, lines))
    rng = random.Random(9107)
    for number, (side, percent) in enumerate(SINGLE_PLAN, start=1):
        write(single_dir, number, single_level(rng, side, percent))
    print("paths levels: %d, single-path levels: %d" % (len(PATHS_PLAN), len(SINGLE_PLAN)))


if __name__ == "__main__":
    main()
