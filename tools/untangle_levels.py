#!/usr/bin/env python3
"""Writes the untangle levels: one folder per level number with its levelJSON and the solution
the level was made from.

Usage: python3 tools/untangle_levels.py [OUTPUT_DIR]   (default: assets/Levels/Untangle)

Each level starts from a planar layout: points on cells of an R x C grid, joined by lines that
neither cross, pass close to another point, nor meet at a narrow angle. The points are then
shuffled over the same cells until enough lines cross; the level file gives the shuffled cells
("pointMatrix", 1 for a point) and the lines between them ("connectionMatrix", pairs of [row,
column]). solution.json gives, for every start cell, the cell the point goes to in the planar
layout: {"moves": [[row, column, to_row, to_column], ...]}.

Distances are in cells. The game's cell is at least 0.45 world units wide (six columns on a tall
phone) and its points are drawn 0.225 in radius (their bodies 0.25); the game counts a line that
passes within a point's drawn radius as running through it, so a line keeps at least half a cell
from every point that is not one of its ends.
"""
import itertools
import json
import math
import os
import random
import sys

MIN_LINE_TO_POINT = 0.5    # a line's distance to a point that is not one of its ends
MIN_LINE_TO_LINE = 0.3     # distance between lines without a common end
MIN_ANGLE_DEG = 30.0       # angle between two lines with a common end
MAX_LINE_LENGTH = 2.3

# (points, rows, columns, lines, fewest start crossings); level numbers follow list order
# after the first, hand-made level.
def plan():
    levels = []
    for n in range(2, 46):
        t = (n - 2) / 43.0
        points = 5 + round(t * 11)            # 5 .. 16
        columns = 4 if points <= 6 else 5 if points <= 11 else 6
        rows = max(3, math.ceil(points * (1.5 + 0.3 * t) / columns))
        rows = min(rows, 8)
        lines = round(points * (1.3 + 0.6 * t))
        crossings = 1 + round(t * 14)
        levels.append((points, rows, columns, lines, crossings))
    return levels


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def point_segment(p, a, b):
    ab = sub(b, a)
    t = dot(sub(p, a), ab) / dot(ab, ab)
    t = max(0.0, min(1.0, t))
    q = (a[0] + ab[0] * t, a[1] + ab[1] * t)
    return math.hypot(p[0] - q[0], p[1] - q[1])


def segments_intersect(a, b, c, d):
    d1 = cross(sub(b, a), sub(c, a))
    d2 = cross(sub(b, a), sub(d, a))
    d3 = cross(sub(d, c), sub(a, c))
    d4 = cross(sub(d, c), sub(b, c))
    if ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0)) and d1 != 0 and d2 != 0 and d3 != 0 and d4 != 0:
        return True
    return min(point_segment(c, a, b), point_segment(d, a, b), point_segment(a, c, d), point_segment(b, c, d)) < 1e-9


def segment_distance(a, b, c, d):
    if segments_intersect(a, b, c, d):
        return 0.0
    return min(point_segment(c, a, b), point_segment(d, a, b), point_segment(a, c, d), point_segment(b, c, d))


def angle_deg(p, a, b):
    u, v = sub(a, p), sub(b, p)
    c = dot(u, v) / (math.hypot(*u) * math.hypot(*v))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def line_fits(edge, edges, pos):
    i, j = edge
    a, b = pos[i], pos[j]
    for k, p in enumerate(pos):
        if k not in edge and point_segment(p, a, b) < MIN_LINE_TO_POINT:
            return False
    for (k, l) in edges:
        shared = set(edge) & {k, l}
        if len(shared) == 2:
            return False
        if shared:
            s = shared.pop()
            other_new = j if s == i else i
            other_old = l if s == k else k
            if angle_deg(pos[s], pos[other_new], pos[other_old]) < MIN_ANGLE_DEG:
                return False
        elif segment_distance(a, b, pos[k], pos[l]) < MIN_LINE_TO_LINE:
            return False
    return True


def crossings(edges, pos):
    n = 0
    for (e, f) in itertools.combinations(edges, 2):
        if set(e) & set(f):
            continue
        if segments_intersect(pos[e[0]], pos[e[1]], pos[f[0]], pos[f[1]]):
            n += 1
    return n


def connected(count, edges):
    seen, todo = {0}, [0]
    while todo:
        v = todo.pop()
        for (a, b) in edges:
            for x, y in ((a, b), (b, a)):
                if x == v and y not in seen:
                    seen.add(y)
                    todo.append(y)
    return len(seen) == count


def planar_layout(rng, points, rows, columns, lines):
    """Cells (row, column) of the points and a planar set of lines between them."""
    for _ in range(400):
        cells = rng.sample([(r, c) for r in range(rows) for c in range(columns)], points)
        pos = [(c, r) for (r, c) in cells]
        candidates = [e for e in itertools.combinations(range(points), 2)
                      if math.dist(pos[e[0]], pos[e[1]]) <= MAX_LINE_LENGTH]
        rng.shuffle(candidates)
        candidates.sort(key=lambda e: math.dist(pos[e[0]], pos[e[1]]) + rng.random() * 0.8)
        edges = []
        for e in candidates:
            if len(edges) == lines:
                break
            if line_fits(e, edges, pos):
                edges.append(e)
        degrees = [sum(1 for e in edges if v in e) for v in range(points)]
        if len(edges) == lines and min(degrees) >= 2 and connected(points, edges):
            return cells, edges
    raise SystemExit("no planar layout for %d points on %dx%d with %d lines" % (points, rows, columns, lines))


def scramble(rng, cells, edges, fewest):
    """A shuffle of the points over their cells with at least `fewest` crossings."""
    best = None
    for _ in range(3000):
        order = list(range(len(cells)))
        rng.shuffle(order)
        start = [cells[order[i]] for i in range(len(cells))]
        pos = [(c, r) for (r, c) in start]
        n = crossings(edges, pos)
        if n >= fewest:
            return start
        if best is None or n > best[0]:
            best = (n, start)
    if best[0] == 0:
        raise SystemExit("no shuffle crosses a line")
    return best[1]


def write_level(out, number, rows, columns, start, solution, edges):
    matrix = [[0] * columns for _ in range(rows)]
    for (r, c) in start:
        matrix[r][c] = 1
    level = {
        "levelType": "Untangle",
        "amountOfPlaces": 0,
        "pointMatrix": matrix,
        "connectionMatrix": [[list(start[i]), list(start[j])] for (i, j) in edges],
    }
    moves = {"moves": [[start[i][0], start[i][1], solution[i][0], solution[i][1]] for i in range(len(start))]}
    folder = os.path.join(out, str(number))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "levelJSON.json"), "w") as f:
        f.write(format_level(level))
    with open(os.path.join(folder, "solution.json"), "w") as f:
        f.write(json.dumps(moves, separators=(", ", ": ")) + "\n")


def format_level(level):
    rows = ",\n".join("    " + json.dumps(row, separators=(",", ":")) for row in level["pointMatrix"])
    lines = ",\n".join("    " + json.dumps(line, separators=(",", ":")) for line in level["connectionMatrix"])
    return ('{\n  "levelType": "Untangle",\n  "amountOfPlaces": 0,\n  "pointMatrix": [\n%s\n  ],\n'
            '  "connectionMatrix": [\n%s\n  ]\n}\n' % (rows, lines))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "Untangle")
    # Level 1 teaches the move: a bow tie on the corners of a 3 x 3 grid, solved by dragging the
    # top-right point to the middle of the left side.
    start = [(0, 0), (2, 2), (2, 0), (0, 2)]
    solution = [(0, 0), (2, 2), (2, 0), (1, 0)]
    edges = [(0, 1), (1, 2), (2, 3), (3, 0)]
    write_level(out, 1, 3, 3, start, solution, edges)
    rng = random.Random(2314)
    for number, (points, rows, columns, lines, fewest) in enumerate(plan(), start=2):
        cells, edges = planar_layout(rng, points, rows, columns, lines)
        start = scramble(rng, cells, edges, fewest)
        write_level(out, number, rows, columns, start, cells, edges)


if __name__ == "__main__":
    main()
