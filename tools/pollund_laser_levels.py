#!/usr/bin/env python3
"""Writes the laser levels file and, beside it, one stored solution per level.

usage: pollund_laser_levels.py LEVELS_JSON SOLUTIONS_JSON

Beams are traced on the grid of cell-side midpoints, in doubled units: cell (col, row) is
centred at (2col, 2row) and a beam moves by (+-1, +-1) per step. A mirror fills its cell, so a
beam meets it at the midpoint of a face and flips the component across that face. A solution is
a list of [from cell id, to cell id] mirror moves.
"""
import json
import random
import sys

RED, BLUE, GREEN = 0, 1, 2
LEFT, TOP, RIGHT, BOTTOM = 0, 1, 2, 3
# LaserDirection -> step: the source turns so its up axis points this way.
DIRS = {0: (-1, 1), 1: (1, 1), 2: (1, -1), 3: (-1, -1)}
SIDE_OFFSET = {LEFT: (-1, 0), TOP: (0, 1), RIGHT: (1, 0), BOTTOM: (0, -1)}
REFLECTIONS = 10
LENGTH = 50.0
STEP = 0.5 ** 0.5


def side_point(cell, side):
    col, row = cell
    dx, dy = SIDE_OFFSET[side]
    return (2 * col + dx, 2 * row + dy)


def cell_ahead(p, d):
    return ((2 * p[0] + d[0] + 2) // 4, (2 * p[1] + d[1] + 2) // 4)


class Board:
    def __init__(self, cols, rows, holes, sources):
        self.cols, self.rows = cols, rows
        self.holes = set(holes)
        # (point, colour, direction)
        self.sources = sources

    def tile(self, c):
        return 0 <= c[0] < self.cols and 0 <= c[1] < self.rows and c not in self.holes

    def inside(self, p):
        return -1 <= p[0] <= 2 * self.cols - 1 and -1 <= p[1] <= 2 * self.rows - 1

    def trace(self, mirrors, targets, source):
        """(hit point or None, bounces, points passed, ambiguous)."""
        pos, colour, direction = source
        d = DIRS[direction]
        if cell_ahead(pos, d) in mirrors:
            return None, 0, [], True
        passes, bounces, steps, remaining = 0, 0, 0, LENGTH
        passed = []
        while True:
            pos = (pos[0] + d[0], pos[1] + d[1])
            steps += 1
            if not self.inside(pos):
                return None, bounces, passed, False
            passed.append((pos, bounces, passes))
            if pos in targets:
                passes += 1
                if passes > REFLECTIONS or targets[pos] != colour:
                    return None, bounces, passed, False
                return pos, bounces, passed, False
            mirror = mirrors.get(cell_ahead(pos, d))
            if mirror is not None:
                passes += 1
                if passes > REFLECTIONS or mirror != colour:
                    return None, bounces, passed, False
                d = (-d[0], d[1]) if pos[0] % 2 else (d[0], -d[1])
                bounces += 1
                remaining -= steps * STEP
                steps = 0
                if remaining < 0:
                    return None, bounces, passed, False

    def solved(self, mirrors, targets):
        """True or False; None when a mirror stands right in front of a source."""
        hit = set()
        for s in self.sources:
            p, _, _, ambiguous = self.trace(mirrors, targets, s)
            if ambiguous:
                return None
            if p is not None:
                hit.add(p)
        return len(hit) == len(targets)

    def cell_id(self, c):
        return c[0] * self.rows + c[1]


def point_to_cell_side(board, p):
    x, y = p
    if x % 2:
        options = [(((x - 1) // 2, y // 2), RIGHT), (((x + 1) // 2, y // 2), LEFT)]
    else:
        options = [((x // 2, (y - 1) // 2), TOP), ((x // 2, (y + 1) // 2), BOTTOM)]
    for cell, side in options:
        if 0 <= cell[0] < board.cols and 0 <= cell[1] < board.rows:
            return cell, side
    return None


def edge_sources(cols, rows):
    """(cell, side, direction) of every inward-pointing source on the board's edge."""
    out = []
    for c in range(cols):
        out += [((c, 0), BOTTOM, 0), ((c, 0), BOTTOM, 1)]
        out += [((c, rows - 1), TOP, 2), ((c, rows - 1), TOP, 3)]
    for r in range(rows):
        out += [((0, r), LEFT, 1), ((0, r), LEFT, 2)]
        out += [((cols - 1, r), RIGHT, 0), ((cols - 1, r), RIGHT, 3)]
    return out


def encode(board, tiles_none, mirrors, sources_cfg, targets_cfg):
    tiles = []
    for col in range(board.cols):
        for row in range(board.rows):
            c = (col, row)
            if c in board.holes:
                continue
            tiles.append({"id": board.cell_id(c), "tileType": 0 if c in tiles_none else 1})
    obstacles = [{"id": board.cell_id(c), "colorName": colour} for c, colour in mirrors]
    lasers = [{"id": board.cell_id(c), "colorName": colour, "cellSide": side, "direction": d}
              for c, side, colour, d in sources_cfg]
    targets = [{"id": board.cell_id(c), "colorName": colour, "cellSide": side} for c, side, colour in targets_cfg]
    return {"boardCols": board.cols, "boardRows": board.rows, "tilesData": tiles,
            "obstacles": obstacles, "lasers": lasers, "targets": targets}


def first_level():
    board = Board(3, 3, [], [(side_point((1, 0), BOTTOM), RED, 1)])
    level = encode(board, set(), [((2, 2), RED)], [((1, 0), BOTTOM, RED, 1)], [((0, 2), LEFT, RED)])
    return level, [[board.cell_id((2, 2)), board.cell_id((2, 0))]]


# (cols, rows, colours, sources, needed mirrors per beam, decoys, scramble moves, holes)
def plan(i):
    if i < 5:
        return 3 + i // 3, 3 + i // 3, 1, 1, 1, i // 2, 1, 0
    if i < 12:
        return 4, 4 + (i > 8), 1 + (i > 7), 1 + (i > 9), 1 + (i > 6), 1, 2, 0
    if i < 20:
        return 5, 5, 2, 2, 2, 1 + (i > 15), 3, i > 15
    if i < 30:
        return 6, 6, 2 + (i > 24), 2 + (i > 26), 2, 2, 3 + (i > 25), 2
    return 7 + (i > 38), 7 + (i > 40), 3, 3, 2, 3 + (i > 35), 4 + (i > 35), 3


def make_level(i, rng):
    cols, rows, ncolours, nsources, per_beam, decoys, moves, nholes = plan(i)
    colours = [RED, BLUE, GREEN][:ncolours]
    for _ in range(5000):
        cells = [(c, r) for c in range(cols) for r in range(rows)]
        holes = set(rng.sample(cells, nholes))
        picks = rng.sample(edge_sources(cols, rows), nsources)
        src_colours = [colours[k % ncolours] for k in range(nsources)]
        sources = [(side_point(cell, side), col, d) for (cell, side, d), col in zip(picks, src_colours)]
        if len({s[0] for s in sources}) < nsources:
            continue
        board = Board(cols, rows, holes, sources)
        blocked = {cell_ahead(p, DIRS[d]) for p, _, d in sources}
        free = [c for c in cells if board.tile(c) and c not in blocked]
        # Solution mirrors: grown beam by beam so each beam bounces per_beam times.
        mirrors, targets, ok = {}, {}, True
        for p, colour, d in sources:
            for _ in range(per_beam):
                # a mirror in a cell this beam crosses after its last bounce
                options = [c for c in self_cells(board, mirrors, targets, (p, colour, d)) if c in free and c not in mirrors]
                if not options:
                    ok = False
                    break
                mirrors[rng.choice(options)] = colour
            if not ok:
                break
            hit, bounces, passed, amb = board.trace(mirrors, targets, (p, colour, d))
            spots = [q for q, b, n in passed if b == per_beam and n <= REFLECTIONS - 1 and q not in targets
                     and q not in {s[0] for s in sources} and point_to_cell_side(board, q)]
            if amb or bounces < per_beam or not spots:
                ok = False
                break
            targets[rng.choice(spots[1:] or spots)] = colour
        if not ok or board.solved(mirrors, targets) is not True:
            continue
        for _ in range(decoys):
            spare = [c for c in free if c not in mirrors]
            if not spare:
                break
            mirrors[rng.choice(spare)] = rng.choice(colours)
        if board.solved(mirrors, targets) is not True:
            continue
        # Scramble by moves the player can undo one by one.
        start = dict(mirrors)
        record = []
        for _ in range(moves):
            movable = list(start)
            c = rng.choice(movable)
            spare = [f for f in free if f not in start]
            if not spare:
                break
            to = rng.choice(spare)
            start[to] = start.pop(c)
            record.append((c, to))
        if board.solved(start, targets) is not False:
            continue
        solution = [[board.cell_id(to), board.cell_id(c)] for c, to in reversed(record)]
        sources_cfg = [(cell, side, colour, d) for (cell, side, d), colour in zip(picks, src_colours)]
        targets_cfg = []
        for q, colour in targets.items():
            cell, side = point_to_cell_side(board, q)
            targets_cfg.append((cell, side, colour))
        level = encode(board, set(), sorted(start.items()), sources_cfg, targets_cfg)
        return level, solution
    raise SystemExit("no level %d" % i)


def self_cells(board, mirrors, targets, source):
    """Cells the beam crosses after its last bounce, before it stops."""
    pos, colour, direction = source
    d = DIRS[direction]
    cells, passes, steps = [], 0, 0
    while True:
        ahead = cell_ahead(pos, d)
        if ahead in mirrors:
            if mirrors[ahead] != colour:
                return cells
            d = (-d[0], d[1]) if pos[0] % 2 else (d[0], -d[1])
            passes += 1
            cells = []
            ahead = cell_ahead(pos, d)
        if passes >= REFLECTIONS - 2:
            return []
        if board.tile(ahead) and ahead not in cells:
            cells.append(ahead)
        pos = (pos[0] + d[0], pos[1] + d[1])
        steps += 1
        if not board.inside(pos) or pos in targets or steps > 200:
            return cells


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    levels, solutions = [], []
    level, solution = first_level()
    levels.append(level)
    solutions.append(solution)
    for i in range(1, 45):
        level, solution = make_level(i, random.Random(7000 + i))
        levels.append(level)
        solutions.append(solution)
    dump = lambda items: "[\n" + ",\n".join(json.dumps(x, separators=(",", ":")) for x in items) + "\n]\n"
    with open(sys.argv[1], "w") as f:
        f.write(dump(levels))
    with open(sys.argv[2], "w") as f:
        f.write(dump(solutions))


if __name__ == "__main__":
    main()
