#!/usr/bin/env python3
"""Writes the figures levels: one folder per level number with its levelJSON and the placement
the level was cut from.

Usage: python3 tools/figures_levels.py [OUTPUT_DIR]   (default: assets/Levels/Figures)

Each level is a template of cells (a rectangle with a few cells left out) cut into orthogonally
connected pieces of two to six cells by growing them from one seed each. "parts" holds one
template-sized pattern per piece, shuffled into panel order; solution.json gives, in that order,
the [row, column] where each piece's first square (row by row) goes on the template, so the
pieces put there cover every cell once: {"placements": [[row, column], ...]}.
"""
import json
import os
import random
import sys

SMALLEST, LARGEST = 2, 6


def plan():
    """(rows, columns, holes, pieces) for levels 2 .. 45."""
    levels = []
    for n in range(2, 46):
        t = (n - 2) / 43.0
        rows = 2 + round(t * 4)          # 2 .. 6
        columns = 3 + round(t * 3)       # 3 .. 6
        cells = rows * columns
        holes = round(t * cells * 0.15)
        pieces = max(2, round((cells - holes) / (3.0 + 1.5 * (1 - t))))
        levels.append((rows, columns, holes, pieces))
    return levels


def neighbours(r, c):
    return ((r - 1, c), (r, c - 1), (r, c + 1), (r + 1, c))


def connected(cells):
    cells = set(cells)
    if not cells:
        return False
    start = next(iter(cells))
    seen, todo = {start}, [start]
    while todo:
        v = todo.pop()
        for w in neighbours(*v):
            if w in cells and w not in seen:
                seen.add(w)
                todo.append(w)
    return len(seen) == len(cells)


def cut(rng, rows, columns, holes, pieces):
    for _ in range(2000):
        all_cells = [(r, c) for r in range(rows) for c in range(columns)]
        gone = set(rng.sample(all_cells, holes))
        cells = [p for p in all_cells if p not in gone]
        if not connected(cells):
            continue
        owner = {p: 0 for p in cells}
        seeds = rng.sample(cells, pieces)
        for k, s in enumerate(seeds, start=1):
            owner[s] = k
        for _ in range(200):
            if all(v for v in owner.values()):
                break
            for k in range(1, pieces + 1):
                mine = [p for p, v in owner.items() if v == k]
                if len(mine) >= LARGEST:
                    continue
                free = [w for p in mine for w in neighbours(*p) if owner.get(w) == 0]
                if free:
                    owner[rng.choice(free)] = k
        sizes = [sum(1 for v in owner.values() if v == k) for k in range(1, pieces + 1)]
        if all(owner.values()) and min(sizes) >= SMALLEST:
            return owner
    raise SystemExit("no cut of %dx%d into %d pieces" % (rows, columns, pieces))


def write_level(out, number, rows, columns, owner, rng):
    pieces = sorted(set(owner.values()))
    order = pieces[:]
    if number > 1:
        rng.shuffle(order)
    template = [[1 if (r, c) in owner else 0 for c in range(columns)] for r in range(rows)]
    parts, placements = [], []
    for k in order:
        mine = sorted(p for p, v in owner.items() if v == k)
        top = min(r for r, _ in mine)
        left = min(c for _, c in mine)
        # the shape drawn from the pattern's top-left corner: where it stands does not matter
        pattern = [[0] * columns for _ in range(rows)]
        for (r, c) in mine:
            pattern[r - top][c - left] = 1
        parts.append(pattern)
        placements.append(list(mine[0]))
    folder = os.path.join(out, str(number))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "levelJSON.json"), "w") as f:
        f.write(format_level(len(parts), template, parts))
    with open(os.path.join(folder, "solution.json"), "w") as f:
        f.write(json.dumps({"placements": placements}, separators=(", ", ": ")) + "\n")


def rows_text(matrix, indent):
    return (",\n" + indent).join(json.dumps(row, separators=(",", ":")) for row in matrix)


def format_level(places, template, parts):
    parts_text = ",\n".join("    [\n      %s\n    ]" % rows_text(p, "      ") for p in parts)
    return ('{\n  "levelType": "Figures",\n  "amountOfPlaces": %d,\n  "template": [\n    %s\n  ],\n'
            '  "parts": [\n%s\n  ]\n}\n' % (places, rows_text(template, "    "), parts_text))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "Figures")
    rng = random.Random(7111)
    # Level 1: a 2 x 3 block of two L pieces.
    write_level(out, 1, 2, 3, {(0, 0): 1, (0, 1): 1, (1, 0): 1, (0, 2): 2, (1, 1): 2, (1, 2): 2}, rng)
    for number, (rows, columns, holes, pieces) in enumerate(plan(), start=2):
        owner = cut(rng, rows, columns, holes, pieces)
        write_level(out, number, rows, columns, owner, rng)


if __name__ == "__main__":
    main()
