#!/usr/bin/env python3
"""Writes the labyrinth's levels: one folder per level number with its levelJSON.

Usage: python3 tools/labyrinth_levels.py [OUTPUT_DIR]   (default: assets/Levels/Labyrinth)
       python3 tools/labyrinth_levels.py --show          (draws each level's tiling as text)

A level is an m x m field of 3 x 3 tiles drawn from the seven patterns below (1 wall, 0 open).
For each level the script tiles the field from a fixed seed and keeps the tiling whose longest
route between two openings on opposite sides of the border (in different rows and columns) is
the longest of a few tries; the level's matrix keeps only those two openings open and hands the
player every tile, tile k for block k row by row. Levels grow in size and in route length.
"""
import json
import os
import random
import sys
from collections import deque

PATTERNS = [
    [[1, 1, 1], [1, 0, 0], [1, 0, 1]],
    [[1, 0, 1], [1, 0, 1], [1, 0, 1]],
    [[1, 1, 1], [0, 0, 1], [1, 0, 1]],
    [[1, 0, 1], [0, 0, 1], [1, 1, 1]],
    [[1, 0, 1], [1, 0, 0], [1, 0, 1]],
    [[1, 0, 1], [0, 0, 1], [1, 0, 1]],
    [[1, 0, 1], [1, 0, 0], [1, 1, 1]],
]

# (tiles a side, seed, tilings tried); level numbers follow list order.
PLAN = [
    (3, 11, 3),
    (3, 12, 12),
    (3, 13, 40),
    (4, 21, 12),
    (4, 22, 40),
    (4, 23, 120),
    (5, 31, 60),
    (5, 32, 200),
]


def lay(m, tiling):
    n = 3 * m
    maze = [[1] * n for _ in range(n)]
    for k, p in enumerate(tiling):
        r0, c0 = 3 * (k // m), 3 * (k % m)
        for i in range(3):
            for j in range(3):
                maze[r0 + i][c0 + j] = PATTERNS[p][i][j]
    return maze


def distances(maze, start):
    n = len(maze)
    dist = {start: 0}
    queue = deque([start])
    while queue:
        r, c = queue.popleft()
        for nr, nc in ((r - 1, c), (r, c - 1), (r + 1, c), (r, c + 1)):
            if 0 <= nr < n and 0 <= nc < n and maze[nr][nc] == 0 and (nr, nc) not in dist:
                dist[(nr, nc)] = dist[(r, c)] + 1
                queue.append((nr, nc))
    return dist


def sides(n, cell):
    r, c = cell
    s = set()
    if r == 0:
        s.add("top")
    if r == n - 1:
        s.add("bottom")
    if c == 0:
        s.add("left")
    if c == n - 1:
        s.add("right")
    return s


OPPOSITE = [("top", "bottom"), ("left", "right")]


def best_route(maze):
    n = len(maze)
    ring = [(r, c) for r in range(n) for c in range(n)
            if (r in (0, n - 1) or c in (0, n - 1)) and maze[r][c] == 0]
    best = None
    for a in ring:
        dist = distances(maze, a)
        for b in ring:
            if b <= a or b not in dist or a[0] == b[0] or a[1] == b[1]:
                continue
            sa, sb = sides(n, a), sides(n, b)
            if not any((x in sa and y in sb) or (y in sa and x in sb) for x, y in OPPOSITE):
                continue
            if best is None or dist[b] > best[0]:
                best = (dist[b], a, b)
    return best


def make_level(m, seed, tries):
    rng = random.Random(seed)
    chosen = None
    for _ in range(tries):
        tiling = [rng.randrange(len(PATTERNS)) for _ in range(m * m)]
        route = best_route(lay(m, tiling))
        if route and (chosen is None or route[0] > chosen[0][0]):
            chosen = (route, tiling)
    route, tiling = chosen
    n = 3 * m
    matrix = [[1] * n for _ in range(n)]
    for r, c in route[1:]:
        matrix[r][c] = 0
    return {
        "levelType": "Labyrinth",
        "amountOfPlaces": m * m,
        "matrix": matrix,
        "parts": [PATTERNS[p] for p in tiling],
    }, tiling, route[0]


def dump(level):
    rows = ",\n    ".join(json.dumps(r) for r in level["matrix"])
    parts = ",\n    ".join(json.dumps(p) for p in level["parts"])
    return ("{\n"
            f'  "levelType": "{level["levelType"]}",\n'
            f'  "amountOfPlaces": {level["amountOfPlaces"]},\n'
            f"  \"matrix\": [\n    {rows}\n  ],\n"
            f"  \"parts\": [\n    {parts}\n  ]\n"
            "}\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    show = "--show" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--show"]
    out = args[0] if args else os.path.join(here, "..", "assets", "Levels", "Labyrinth")
    for number, (m, seed, tries) in enumerate(PLAN, start=1):
        level, tiling, length = make_level(m, seed, tries)
        if show:
            print(f"level {number}: {m} x {m} tiles, route of {length} cells")
            for row in lay(m, tiling):
                print("".join("#" if v else "." for v in row))
            continue
        folder = os.path.join(out, str(number))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(dump(level))


if __name__ == "__main__":
    main()
