#!/usr/bin/env python3
"""Writes the ropes levels file and, beside it, one solving stroke per level.

Each level is a random walk over grid neighbours (diagonals included) that never reuses a
segment; the walked segments are the level and the walk is its solution. Boards and walks grow
from a 2 x 2 first level (the tutorial's three sides of a square) to long walks on 6 x 6.

    python3 tools/ropes_levels.py [levels_out [solutions_out]]
    (default assets/Ropes/Levels/ropes_levels.json and ropes_solutions.json)
"""
import json
import os
import random
import sys

# (rows, cols, segments, how many levels)
STAGES = [
    (3, 3, 4, 3), (3, 3, 6, 4), (4, 3, 7, 4), (4, 4, 9, 5), (4, 4, 12, 4),
    (5, 4, 13, 4), (5, 5, 15, 5), (5, 5, 18, 4), (6, 5, 20, 4), (6, 6, 24, 4),
]
STEPS = [(dr, dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1) if (dr, dc) != (0, 0)]
TUTORIAL = [(0, 0), (1, 0), (1, 1), (0, 1)]  # (row, col): up, right, down


def key(a, b):
    return (a, b) if a <= b else (b, a)


def crosses(a, b, used):
    """True when the diagonal a-b crosses the other diagonal of its square."""
    if a[0] == b[0] or a[1] == b[1]:
        return False
    c, d = (a[0], b[1]), (b[0], a[1])
    return key(c, d) in used


def walk(rng, rows, cols, length):
    for _ in range(1000):
        at = (rng.randrange(rows), rng.randrange(cols))
        path, used = [at], set()
        while len(used) < length:
            options = []
            for dr, dc in STEPS:
                nxt = (at[0] + dr, at[1] + dc)
                if not (0 <= nxt[0] < rows and 0 <= nxt[1] < cols):
                    continue
                if key(at, nxt) in used or crosses(at, nxt, used):
                    continue
                options.append(nxt)
            if not options:
                break
            at = rng.choice(options)
            used.add(key(path[-1], at))
            path.append(at)
        if len(used) == length:
            return path
    raise SystemExit("no walk of %d segments on %d x %d" % (length, rows, cols))


def level(rows, cols, path, rng):
    segments = [(path[i], path[i + 1]) for i in range(len(path) - 1)]
    rng.shuffle(segments)
    segments = [(b, a) if rng.random() < 0.5 else (a, b) for a, b in segments]
    dots = sorted({c * rows + r for r, c in path})
    connections = [{"coord1": {"row": a[0], "col": a[1]}, "coord2": {"row": b[0], "col": b[1]},
                    "isOccupied": False} for a, b in segments]
    return {"boardRows": rows, "boardCols": cols, "tilesWithPoint": dots, "connections": connections}


def build():
    rng = random.Random(2417)
    levels, solutions = [], []
    first = TUTORIAL
    levels.append(level(2, 2, first, random.Random(1)))
    solutions.append(first)
    for rows, cols, length, count in STAGES:
        for _ in range(count):
            path = walk(rng, rows, cols, length)
            levels.append(level(rows, cols, path, rng))
            solutions.append(path)
    return levels, [[{"row": r, "col": c} for r, c in path] for path in solutions]


def write(path, items):
    lines = [json.dumps(item, separators=(",", ":")) for item in items]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("[\n" + ",\n".join(lines) + "\n]\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "assets", "Ropes", "Levels")
    levels_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(out, "ropes_levels.json")
    solutions_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(out, "ropes_solutions.json")
    levels, solutions = build()
    write(levels_path, levels)
    write(solutions_path, solutions)


if __name__ == "__main__":
    main()
