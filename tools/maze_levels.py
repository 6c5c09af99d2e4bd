#!/usr/bin/env python3
"""Writes the rotating-maze levels: one folder per level number with its MazeSO.

Usage: python3 tools/maze_levels.py [OUTPUT_DIR]   (default: assets/Levels/Maze)

A level is a square grid maze carved depth first from a seeded generator of our own (so the
output does not depend on Python's random module). The ball starts in the middle cell; the exit
is the opening in the outer wall at the border cell farthest from the start along the corridors.
Levels grow from 3 x 3 to 10 x 10 cells. Each cell holds its walls as bits: 1 top, 2 right,
4 bottom, 8 left; row 0 is the top row. Sizes are in the maze's own units, the maze art being
the unit square: `wall` is the wall thickness as a share of a cell, `ballRadius` the ball's
radius.
"""
import json
import os
import sys

TOP, RIGHT, BOTTOM, LEFT = 1, 2, 4, 8
STEPS = [(TOP, -1, 0, BOTTOM), (RIGHT, 0, 1, LEFT), (BOTTOM, 1, 0, TOP), (LEFT, 0, -1, RIGHT)]
LEVELS = 45
WALL = 0.2
BALL_IN_CELL = 0.28
# Per level, the generator variant whose maze the ball was proven to roll out of (the level test
# steers each shipped level out with the game's own physics); levels not listed use variant 0.
VARIANTS = {4: 1, 15: 2, 20: 1, 22: 1, 26: 6, 27: 3, 28: 1, 29: 7, 30: 2, 31: 1, 34: 3, 35: 4, 36: 1, 37: 1, 39: 1, 42: 4, 43: 4, 44: 2}


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def below(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n


def size_of(level):
    return 3 + (level - 1) * 7 // (LEVELS - 1)


def carve(n, rng):
    cells = [[TOP | RIGHT | BOTTOM | LEFT] * n for _ in range(n)]
    seen = [[False] * n for _ in range(n)]
    stack = [(rng.below(n), rng.below(n))]
    seen[stack[0][0]][stack[0][1]] = True
    while stack:
        r, c = stack[-1]
        options = [(bit, r + dr, c + dc, back) for bit, dr, dc, back in STEPS
                   if 0 <= r + dr < n and 0 <= c + dc < n and not seen[r + dr][c + dc]]
        if not options:
            stack.pop()
            continue
        bit, nr, nc, back = options[rng.below(len(options))]
        cells[r][c] &= ~bit
        cells[nr][nc] &= ~back
        seen[nr][nc] = True
        stack.append((nr, nc))
    return cells


def distances(cells, start):
    n = len(cells)
    dist = {start: 0}
    queue = [start]
    for r, c in queue:
        for bit, dr, dc, _ in STEPS:
            nxt = (r + dr, c + dc)
            if not cells[r][c] & bit and 0 <= nxt[0] < n and 0 <= nxt[1] < n and nxt not in dist:
                dist[nxt] = dist[(r, c)] + 1
                queue.append(nxt)
    return dist


def outward_sides(n, r, c):
    sides = []
    if r == n - 1:
        sides.append(BOTTOM)
    if c == n - 1:
        sides.append(RIGHT)
    if c == 0:
        sides.append(LEFT)
    if r == 0:
        sides.append(TOP)
    return sides


def make_level(level, variant):
    n = size_of(level)
    rng = Lcg(7919 * level + 17 + 104729 * variant)
    cells = carve(n, rng)
    start = (n // 2, n // 2)
    dist = distances(cells, start)
    border = [(r, c) for r in range(n) for c in range(n) if outward_sides(n, r, c)]
    far = max(border, key=lambda rc: (dist[rc], -rc[0] * n - rc[1]))
    side = outward_sides(n, *far)[0]
    cells[far[0]][far[1]] &= ~side
    return {
        "mazePrefab": "MazeBoard",
        "ballPrefab": "MazeBall",
        "linePrefab": "MazeBotLine",
        "layout": {
            "size": n,
            "wall": WALL,
            "ballRadius": round(BALL_IN_CELL / n, 5),
            "start": [start[0], start[1]],
            "exit": [far[0], far[1], side],
            "cells": cells,
        },
    }


def write(path, value):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        layout = value["layout"]
        rows = ",\n".join("      " + json.dumps(row) for row in layout["cells"])
        head = {k: v for k, v in value.items() if k != "layout"}
        f.write("{\n")
        for k, v in head.items():
            f.write(f"  {json.dumps(k)}: {json.dumps(v)},\n")
        f.write('  "layout": {\n')
        for k in ("size", "wall", "ballRadius", "start", "exit"):
            f.write(f"    {json.dumps(k)}: {json.dumps(layout[k])},\n")
        f.write('    "cells": [\n' + rows + "\n    ]\n  }\n}\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "Maze")
    # A second argument writes every level in that variant (for trying variants out).
    forced = int(sys.argv[2]) if len(sys.argv) > 2 else None
    for level in range(1, LEVELS + 1):
        folder = os.path.join(out, str(level))
        os.makedirs(folder, exist_ok=True)
        variant = forced if forced is not None else VARIANTS.get(level, 0)
        write(os.path.join(folder, "MazeSO.json"), make_level(level, variant))
    print(f"{LEVELS} maze levels written to {out}")


if __name__ == "__main__":
    main()
