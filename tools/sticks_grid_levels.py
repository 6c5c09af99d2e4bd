#!/usr/bin/env python3
"""Writes the levels of the cell-based matchstick figures: one folder per level number with its
levelJSON.

Usage: python3 tools/sticks_grid_levels.py [OUTPUT_DIR]   (default: assets/Levels/SticksGrid)
       python3 tools/sticks_grid_levels.py --show          (draws each level's start as text)

A level is a matrix of cell markers (0 no cell, 1 the cell's boundaries start with sticks, 5 on
the hexagonal grid no start stick on its boundaries, anything else a plain cell). A stick joins
two neighbouring cells, so the cells are the corners of the figure: squares on the square grid,
triangles on the hexagonal one (odd rows shifted right by half a cell). The player moves exactly
`turns` sticks; the figure must then hold the target count of shapes of side 1 to 3 with every
stick on one of them. The script tries every such play and takes as the target the count that
the fewest plays reach, other than the start's own.
"""
import itertools
import json
import os
import sys

LARGEST_SIDE = 3

# (grid, turns, matrix); level numbers follow list order.
PLAN = [
    ("Squares", 1, [[3, 3, 3, 3],
                    [3, 3, 1, 3],
                    [3, 3, 1, 1]]),
    ("Hex", 1, [[3, 3, 1, 1],
                [3, 5, 3, 1],
                [5, 3, 3, 1]]),
    ("Squares", 2, [[3, 3, 3, 3],
                    [3, 1, 3, 3],
                    [1, 3, 3, 3],
                    [3, 1, 1, 3]]),
    ("Hex", 2, [[5, 1, 1, 3],
                [1, 3, 1, 3],
                [5, 5, 5, 5],
                [5, 3, 3, 1]]),
    ("Squares", 2, [[3, 3, 1, 3],
                    [1, 3, 1, 1],
                    [3, 3, 3, 1],
                    [1, 3, 3, 1]]),
    ("Hex", 2, [[3, 1, 5, 5],
                [3, 1, 5, 3],
                [3, 3, 1, 3],
                [1, 3, 1, 1]]),
]


def parity(row):
    return row & 1


def down_right(p):
    return (p[0] + 1, p[1] + parity(p[0]))


def down_left(p):
    return (p[0] + 1, p[1] - 1 + parity(p[0]))


def up_right(p):
    return (p[0] - 1, p[1] + parity(p[0]))


def up_left(p):
    return (p[0] - 1, p[1] - 1 + parity(p[0]))


def is_cell(m, p):
    return 0 <= p[0] < len(m) and 0 <= p[1] < len(m[0]) and m[p[0]][p[1]] != 0


def edges_of(grid, m):
    """The boundaries between neighbouring cells, in the order the game's place spawners make them."""
    cells = [(r, c) for r in range(len(m)) for c in range(len(m[0]))]
    if grid == "Squares":
        steps = [lambda p: (p[0] + 1, p[1]), lambda p: (p[0], p[1] + 1)]
    else:
        steps = [lambda p: (p[0], p[1] + 1), down_right, down_left]
    return [(p, step(p)) for step in steps for p in cells if is_cell(m, p) and is_cell(m, step(p))]


def starts_with_stick(grid, a, b):
    if grid == "Hex" and (a == 5 or b == 5):
        return False
    return a == 1 or b == 1


def square_sides(corner, d):
    r, c = corner
    return [[(r, c + k) for k in range(d + 1)], [(r + d, c + k) for k in range(d + 1)],
            [(r + k, c) for k in range(d + 1)], [(r + k, c + d) for k in range(d + 1)]]


def triangle_sides(start, d, down):
    r, c = start
    left, right = [start], [(r, c + d)]
    for _ in range(d):
        left.append(down_right(left[-1]) if down else up_right(left[-1]))
        right.append(down_left(right[-1]) if down else up_left(right[-1]))
    return [[(r, c + k) for k in range(d + 1)], left, right]


def shapes_of(grid, m, index):
    """Each countable shape as a bit mask of its edges."""
    shapes = []
    for r in range(len(m)):
        for c in range(len(m[0])):
            for d in range(1, LARGEST_SIDE + 1):
                sides_list = [square_sides((r, c), d)] if grid == "Squares" else \
                    [triangle_sides((r, c), d, True), triangle_sides((r, c), d, False)]
                for sides in sides_list:
                    mask = 0
                    for line in sides:
                        for a, b in zip(line, line[1:]):
                            e = index.get(frozenset((a, b)))
                            if e is None:
                                mask = None
                                break
                            mask |= 1 << e
                        if mask is None:
                            break
                    if mask is not None:
                        shapes.append(mask)
    return shapes


def analyse(grid, turns, m):
    edges = edges_of(grid, m)
    index = {frozenset(e): i for i, e in enumerate(edges)}
    shapes = shapes_of(grid, m, index)
    start = 0
    for i, (a, b) in enumerate(edges):
        if starts_with_stick(grid, m[a[0]][a[1]], m[b[0]][b[1]]):
            start |= 1 << i
    sticks = [i for i in range(len(edges)) if start >> i & 1]
    free = [i for i in range(len(edges)) if not start >> i & 1]

    def count(filled):
        n, marked = 0, 0
        for s in shapes:
            if filled & s == s:
                n += 1
                marked |= s
        return n, marked

    plays = {}
    for lifted in itertools.combinations(sticks, turns):
        base = start
        for i in lifted:
            base &= ~(1 << i)
        for laid in itertools.combinations(free, turns):
            filled = base
            for i in laid:
                filled |= 1 << i
            n, marked = count(filled)
            if filled & ~marked == 0:
                plays[n] = plays.get(n, 0) + 1
    return count(start)[0], plays, edges, start


def choose_target(start_count, plays):
    options = [(ways, n) for n, ways in plays.items() if n != start_count and n > 0]
    if not options:
        return None
    return min(options)[1]


def show(grid, m, edges, start):
    for r, row in enumerate(m):
        pad = "  " if grid == "Hex" and r % 2 else ""
        print(pad + "   ".join(str(v) for v in row))
    print("start sticks:", [e for i, e in enumerate(edges) if start >> i & 1])


def main():
    args = sys.argv[1:]
    showing = "--show" in args
    args = [a for a in args if a != "--show"]
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "SticksGrid")
    for number, (grid, turns, m) in enumerate(PLAN, start=1):
        start_count, plays, edges, start = analyse(grid, turns, m)
        target = choose_target(start_count, plays)
        if target is None:
            raise RuntimeError("level %d has no play to a new count" % number)
        if showing:
            print("level %d: %s, %d moves, start %d, target %d (%d plays), counts %s" %
                  (number, grid, turns, start_count, target, plays[target], sorted(plays.items())))
            show(grid, m, edges, start)
            continue
        folder = os.path.join(out, str(number))
        os.makedirs(folder, exist_ok=True)
        level = {"LevelType": "SticksGrid", "Grid": grid, "TargetCount": target, "Turns": turns, "Matrix": m}
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(level, indent=2) + "\n")
    if not showing:
        print("wrote %d levels to %s" % (len(PLAN), out))


if __name__ == "__main__":
    main()
