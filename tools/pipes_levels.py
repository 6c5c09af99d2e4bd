#!/usr/bin/env python3
"""Writes the pipes kind's assets: tile configs, levels, solutions and pictures.

Usage: python3 tools/pipes_levels.py [OUTPUT_DIR]   (default: assets/Pipes)

Each level is a random network of pipes on the grid: one source, the other dead ends are
targets. Turnable tiles are stored turned away from the solution; the solutions file gives,
per level and in board id order, the quarter turns that close every open end.
"""
import json
import os
import random
import sys

LEFT, TOP, RIGHT, BOTTOM = 0, 1, 2, 3
STEP = {LEFT: (0, -1), TOP: (1, 0), RIGHT: (0, 1), BOTTOM: (-1, 0)}  # (drow, dcol)
# One quarter turn counter-clockwise.
TURN = {TOP: LEFT, LEFT: BOTTOM, BOTTOM: RIGHT, RIGHT: TOP}
# Digit index of each side inside a 3 x 3 model block.
SIDE_DIGIT = {TOP: 1, LEFT: 3, RIGHT: 5, BOTTOM: 7}

DOUBLE, TRIPLE, CORNER, SOURCE, TARGET, NONE, CROSS = range(7)
NAMES = ["RotatableDouble", "RotatableTriple", "RotatableCorner", "Source", "Target", "None", "Cross"]
CENTRE = {DOUBLE: 1, TRIPLE: 2, CORNER: 3, SOURCE: 4, TARGET: 5, CROSS: 6}
BASE = {
    DOUBLE: [LEFT, RIGHT],
    TRIPLE: [LEFT, TOP, RIGHT],
    CORNER: [TOP, RIGHT],
    SOURCE: [LEFT],
    TARGET: [LEFT],
    CROSS: [LEFT, TOP, RIGHT, BOTTOM],
    NONE: [],
}


def turned(sides, steps):
    for _ in range(steps % 4):
        sides = [TURN[s] for s in sides]
    return sides


def model(kind, steps):
    """Centre digit names the type; each open side holds 1 + its place in the side list."""
    digits = [0] * 9
    if kind == NONE:
        return "".join(map(str, digits))
    digits[4] = CENTRE[kind]
    for i, side in enumerate(turned(BASE[kind], steps)):
        digits[SIDE_DIGIT[side]] = i + 1
    return "".join(map(str, digits))


def tiles_config():
    configs = []
    for kind in (DOUBLE, TRIPLE, CORNER, SOURCE, TARGET, NONE, CROSS):
        name = NAMES[kind]
        low = name.lower().replace("rotatable", "")
        steps = [0] if kind == NONE else [0, 1, 2, 3]
        entries = []
        for s in steps:
            entry = {"model": model(kind, s), "zRotationValue": 90 * s}
            if kind == TARGET:
                entry["graphic"] = {"sprite": "Pipes/target_%d" % (90 * s), "waterSprite": "Pipes/target_water_%d" % (90 * s)}
            entries.append(entry)
        graphic = {} if kind == NONE else {"sprite": "Pipes/pipe_" + low, "waterSprite": "Pipes/water_" + low}
        if kind == TARGET:
            graphic = {"sprite": "Pipes/target_0", "waterSprite": "Pipes/target_water_0"}
        configs.append({"name": name + "TileConfig", "pipeType": kind, "rotateAngle": 90,
                        "connectorPoints": BASE[kind], "graphic": graphic, "tileData": entries})
    return {"tileConfigs": configs}


def spanning_tree(rng, rows, cols, cells_wanted):
    """Depth-first random tree from a random cell; returns the set of links per cell."""
    start = (rng.randrange(rows), rng.randrange(cols))
    links = {start: set()}
    stack = [start]
    while stack and len(links) < cells_wanted:
        r, c = stack[-1]
        options = []
        for side, (dr, dc) in STEP.items():
            n = (r + dr, c + dc)
            if 0 <= n[0] < rows and 0 <= n[1] < cols and n not in links:
                options.append((side, n))
        if not options:
            stack.pop()
            continue
        side, n = rng.choice(options)
        links[(r, c)].add(side)
        links[n] = {(side + 2) % 4}
        stack.append(n)
    return links


def kind_for(sides):
    if len(sides) == 1:
        return None
    if len(sides) == 2:
        return DOUBLE if (min(sides) + 2) == max(sides) else CORNER
    return TRIPLE if len(sides) == 3 else CROSS


def steps_for(kind, sides):
    for s in range(4):
        if set(turned(BASE[kind], s)) == set(sides):
            return s
    raise ValueError("no rotation")


def make_level(rng, number, rows, cols, fill):
    while True:
        links = spanning_tree(rng, rows, cols, max(2, round(rows * cols * fill)))
        leaves = [cell for cell, s in links.items() if len(s) == 1]
        if len(leaves) >= 2:
            break
    source = rng.choice(leaves)
    tiles = {}  # (row, col) -> (kind, solved steps)
    for cell, sides in links.items():
        kind = kind_for(sides)
        if kind is None:
            kind = SOURCE if cell == source else TARGET
        tiles[cell] = (kind, steps_for(kind, sides))
    stored, taps = {}, {}
    for cell, (kind, solved) in tiles.items():
        turn = 0
        if kind in (DOUBLE, TRIPLE, CORNER):
            turn = rng.choice([1, 2, 3])
            if kind == DOUBLE and turn == 2:
                turn = rng.choice([1, 3])
        stored[cell] = (kind, (solved - turn) % 4)
        taps[cell] = turn
    return grid_level(number, rows, cols, stored), [taps.get((r, c), 0) for c in range(cols) for r in range(rows)]


def grid_level(number, rows, cols, tiles):
    lines = [[0] * (3 * cols) for _ in range(3 * rows)]
    for r in range(rows):
        t = rows - 1 - r
        for c in range(cols):
            kind, steps = tiles.get((r, c), (NONE, 0))
            m = model(kind, steps)
            for i in range(3):
                for j in range(3):
                    lines[3 * t + i][3 * c + j] = int(m[3 * i + j])
    level = [d for line in lines for d in line]
    return {"number": number, "rows": rows, "cols": cols, "level": level}


def tutorial_level():
    # Source at the top left feeds a corner at the top right down into a target below it.
    tiles = {(1, 0): (SOURCE, 2), (1, 1): (CORNER, 0), (0, 1): (TARGET, 3)}
    return grid_level(1, 2, 2, tiles), [0, 0, 0, 2]


PLAN = [  # (rows, cols, share of cells in the network, levels)
    (2, 3, 1.0, 3), (3, 3, 0.9, 4), (3, 4, 0.9, 4), (4, 4, 0.9, 5), (4, 5, 0.95, 5),
    (5, 5, 0.95, 5), (5, 6, 1.0, 5), (6, 6, 1.0, 4), (6, 7, 1.0, 4), (7, 7, 1.0, 4),
]


def levels():
    rng = random.Random(20261227)
    out = [tutorial_level()]
    number = 2
    for rows, cols, fill, count in PLAN:
        for _ in range(count):
            out.append(make_level(rng, number, rows, cols, fill))
            number += 1
    return out


# ---- pictures -------------------------------------------------------------------------------

PIPE = "#8a96a8"
PIPE_EDGE = "#5d6878"
WATER = "#3fa9f5"
# Arms end at the cell frame (3..97), inside the tile.
ARM = {LEFT: (3, 50), TOP: (50, 3), RIGHT: (97, 50), BOTTOM: (50, 97)}  # svg y grows down


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 100 100">\n'
            + body + "</svg>\n")


def arms(sides, width, colour):
    out = ""
    for s in sides:
        x, y = ARM[s]
        out += ('  <line x1="50" y1="50" x2="%d" y2="%d" stroke="%s" stroke-width="%d" stroke-linecap="butt"/>\n'
                % (x, y, colour, width))
    out += '  <circle cx="50" cy="50" r="%d" fill="%s"/>\n' % (width // 2, colour)
    return out


def pipe_picture(sides):
    return svg(arms(sides, 34, PIPE_EDGE) + arms(sides, 26, PIPE))


def water_picture(sides):
    return svg(arms(sides, 14, WATER))


def source_picture(water):
    body = arms([LEFT], 34, PIPE_EDGE) + arms([LEFT], 26, PIPE)
    body += '  <circle cx="50" cy="50" r="30" fill="#2f6fb5" stroke="%s" stroke-width="5"/>\n' % PIPE_EDGE
    body += '  <path d="M50 32 C60 46 64 52 64 58 A14 14 0 0 1 36 58 C36 52 40 46 50 32 Z" fill="#bfe4ff"/>\n'
    # The tank always looks full; the overlay fills the pipe from the tank to the edge.
    flow = '  <line x1="22" y1="50" x2="3" y2="50" stroke="%s" stroke-width="14"/>\n' % WATER
    return svg(flow if water else body)


def target_picture(steps, water):
    side = turned([LEFT], steps)
    if water:
        return svg(arms(side, 14, WATER) + '  <circle cx="50" cy="50" r="24" fill="%s"/>\n' % WATER)
    body = arms(side, 34, PIPE_EDGE) + arms(side, 26, PIPE)
    body += '  <circle cx="50" cy="50" r="30" fill="#f4f1e8" stroke="%s" stroke-width="5"/>\n' % PIPE_EDGE
    body += '  <circle cx="50" cy="50" r="22" fill="#d9d3c3"/>\n'
    return svg(body)


def pictures():
    files = {}
    for kind in (DOUBLE, TRIPLE, CORNER, CROSS):
        low = NAMES[kind].lower().replace("rotatable", "")
        files["pipe_%s.svg" % low] = pipe_picture(BASE[kind])
        files["water_%s.svg" % low] = water_picture(BASE[kind])
    files["pipe_source.svg"] = source_picture(False)
    files["water_source.svg"] = source_picture(True)
    for s in range(4):
        files["target_%d.svg" % (90 * s)] = target_picture(s, False)
        files["target_water_%d.svg" % (90 * s)] = target_picture(s, True)
    files["cell.svg"] = svg('  <rect x="3" y="3" width="94" height="94" rx="12" fill="#26324a"/>\n')
    files["spatter.svg"] = svg(
        '  <circle cx="50" cy="50" r="13" fill="%s"/>\n  <circle cx="28" cy="34" r="7" fill="%s"/>\n'
        '  <circle cx="72" cy="30" r="6" fill="%s"/>\n  <circle cx="70" cy="72" r="8" fill="%s"/>\n'
        '  <circle cx="30" cy="70" r="5" fill="%s"/>\n' % ((WATER,) * 5))
    return files


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Pipes")
    os.makedirs(out_dir, exist_ok=True)
    made = levels()
    files = pictures()
    files["TilesConfig.json"] = json.dumps(tiles_config(), indent=2) + "\n"
    files["pipesLevels.json"] = "[\n" + ",\n".join(json.dumps(l, separators=(",", ":")) for l, _ in made) + "\n]\n"
    files["pipesSolutions.json"] = "[\n" + ",\n".join(json.dumps(t, separators=(",", ":")) for _, t in made) + "\n]\n"
    for name, text in sorted(files.items()):
        with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
