#!/usr/bin/env python3
"""Writes the matchstick-figures levels: one folder per level number with its levelJSON and
the panel configuration of its spare-stick places.

Usage: python3 tools/sticks_levels.py [OUTPUT_DIR]   (default: assets/Levels/SticksFigures)

Each level starts from a finished figure, a union of unit squares on a field of w x h squares
(the doubled lattice: even rows hold horizontal places, odd rows vertical ones, the last cell of
an even row hidden). The start is made by undoing the player's moves: a move level moves
`turns` sticks of the figure to loose places, an add level takes `turns` sticks to the panel,
a remove level adds `turns` loose sticks. The target is the figure's count of squares of side
1 to 4, counted as the game counts them.
"""
import json
import os
import random
import sys

MOVE, ADD, REMOVE = 1, 11, 111
EMPTY, STICK, HIDDEN = 0, 1, 2
LARGEST_SIDE = 4

# (variant, width, height, squares in the figure, turns); level numbers follow list order.
PLAN = [
    (ADD, 1, 1, 1, 1),
    (REMOVE, 2, 1, 1, 1),
    (MOVE, 2, 1, 1, 1),
    (ADD, 2, 1, 2, 1),
    (REMOVE, 2, 2, 2, 1),
    (MOVE, 2, 2, 2, 1),
    (ADD, 2, 2, 3, 2),
    (REMOVE, 2, 2, 3, 2),
    (MOVE, 2, 2, 3, 1),
    (ADD, 3, 2, 3, 2),
    (MOVE, 3, 2, 3, 2),
    (REMOVE, 3, 2, 4, 2),
    (ADD, 2, 2, 4, 2),
    (MOVE, 3, 2, 4, 2),
    (REMOVE, 3, 3, 4, 2),
    (ADD, 3, 3, 4, 3),
    (MOVE, 3, 3, 4, 2),
    (REMOVE, 3, 3, 5, 3),
    (MOVE, 3, 3, 5, 2),
    (ADD, 3, 3, 5, 3),
    (MOVE, 3, 3, 6, 2),
    (REMOVE, 3, 3, 6, 2),
    (ADD, 3, 3, 6, 3),
    (MOVE, 4, 3, 5, 3),
    (REMOVE, 4, 3, 6, 3),
    (ADD, 4, 3, 6, 3),
    (MOVE, 4, 3, 6, 3),
    (REMOVE, 4, 3, 7, 3),
    (ADD, 3, 3, 7, 3),
    (MOVE, 4, 3, 7, 3),
    (REMOVE, 4, 4, 8, 3),
    (ADD, 4, 4, 8, 4),
    (MOVE, 4, 4, 7, 3),
    (REMOVE, 4, 4, 9, 4),
    (MOVE, 4, 4, 8, 3),
    (ADD, 4, 4, 9, 4),
    (MOVE, 4, 4, 9, 3),
    (REMOVE, 5, 4, 10, 4),
    (ADD, 5, 4, 10, 4),
    (MOVE, 5, 4, 10, 3),
    (REMOVE, 5, 5, 12, 4),
    (ADD, 5, 5, 12, 4),
    (MOVE, 5, 5, 11, 4),
    (MOVE, 5, 5, 13, 4),
    (MOVE, 5, 5, 16, 4),
]


def lattice_size(w, h):
    return 2 * h + 1, w + 1


def square_edges(x, y, n):
    edges = [(x, y + k) for k in range(n)]
    edges += [(x + 2 * k + 1, y) for k in range(n)]
    edges += [(x + 2 * k + 1, y + n) for k in range(n)]
    edges += [(x + 2 * n, y + k) for k in range(n)]
    return edges


def count_squares(rows, cols, filled):
    """Complete squares of side 1 to 4 and the places on them."""
    count, marked = 0, set()
    for x in range(0, rows, 2):
        for y in range(cols):
            for n in range(1, LARGEST_SIDE + 1):
                edges = square_edges(x, y, n)
                if all(r < rows and c < cols and (r, c) in filled for r, c in edges):
                    count += 1
                    marked.update(edges)
    return count, marked


def cell_edges(i, j):
    """The four places of the unit square in square-row i, square-column j."""
    return square_edges(2 * i, j, 1)


def active_places(rows, cols):
    return [(r, c) for r in range(rows) for c in range(cols) if not (r % 2 == 0 and c == cols - 1)]


def ends(place):
    r, c = place
    if r % 2 == 0:
        return {(r // 2, c), (r // 2, c + 1)}
    return {(r // 2, c), (r // 2 + 1, c)}


def figure(rng, w, h, cells):
    """A connected union of `cells` unit squares of the w x h field, as a set of places."""
    start = (rng.randrange(h), rng.randrange(w))
    chosen = {start}
    while len(chosen) < cells:
        i, j = rng.choice(sorted(chosen))
        di, dj = rng.choice([(0, 1), (1, 0), (0, -1), (-1, 0)])
        if 0 <= i + di < h and 0 <= j + dj < w:
            chosen.add((i + di, j + dj))
    places = set()
    for i, j in chosen:
        places.update(cell_edges(i, j))
    return places


def loose_places(rng, rows, cols, taken, count, anywhere=False):
    """`count` empty places touching the figure (or anywhere), where a stick looks loose."""
    points = set()
    for p in taken:
        points |= ends(p)
    near = [p for p in active_places(rows, cols) if p not in taken and (anywhere or ends(p) & points)]
    rng.shuffle(near)
    return near[:count] if len(near) >= count else None


def is_won_at_start(rows, cols, sticks, target):
    count, marked = count_squares(rows, cols, sticks)
    return count == target and marked == sticks


def make_level(rng, variant, w, h, cells, turns):
    rows, cols = lattice_size(w, h)
    for attempt in range(20000):
        anywhere = attempt >= 2000
        goal = figure(rng, w, h, cells)
        target, _ = count_squares(rows, cols, goal)
        if variant == ADD:
            taken = set(rng.sample(sorted(goal), turns))
            start = goal - taken
            places, filled, no_field = turns, turns, 0
        elif variant == REMOVE:
            extra = loose_places(rng, rows, cols, goal, turns, anywhere)
            if extra is None:
                continue
            start = goal | set(extra)
            places, filled, no_field = turns, 0, 0
        else:
            moved = rng.sample(sorted(goal), turns)
            rest = goal - set(moved)
            extra = loose_places(rng, rows, cols, goal, turns, anywhere)
            if extra is None:
                continue
            start = rest | set(extra)
            places, filled, no_field = 0, 0, 1
        if not start or is_won_at_start(rows, cols, start, target):
            continue
        # the game centres the field on its start sticks: they must reach both side columns
        sides = {c for r, c in start if r % 2 == 1}
        if 0 not in sides or cols - 1 not in sides:
            continue
        matrix = [[EMPTY] * cols for _ in range(rows)]
        for r in range(0, rows, 2):
            matrix[r][cols - 1] = HIDDEN
        for r, c in start:
            matrix[r][c] = STICK
        return {
            "LevelType": "SticksFigures",
            "LevelSubtype": str(variant),
            "AmountOfPlaces": places,
            "AmountOfFilledPlaces": filled,
            "NoField": no_field,
            "TargetCount": target,
            "Turns": turns,
            "MatrixInSquares": matrix,
        }
    raise RuntimeError("no level for %r" % ((variant, w, h, cells, turns),))


def tutorial_level():
    """A single square with its top stick on the panel: the arrow shows where it goes."""
    return {
        "LevelType": "SticksFigures",
        "LevelSubtype": str(ADD),
        "AmountOfPlaces": 1,
        "AmountOfFilledPlaces": 1,
        "NoField": 0,
        "TargetCount": 1,
        "Turns": 1,
        "MatrixInSquares": [[EMPTY, HIDDEN], [STICK, STICK], [STICK, HIDDEN]],
    }


def dump(level):
    lines = ["{"]
    for key, value in level.items():
        if key == "MatrixInSquares":
            rows = ",\n".join("    " + json.dumps(row) for row in value)
            lines.append('  "%s": [\n%s\n  ]' % (key, rows))
        else:
            lines.append('  "%s": %s,' % (key, json.dumps(value)))
    return "\n".join(lines) + "\n}\n"


PANEL_CONFIG = {
    "levelJSON": "",
    "itemPlace": "SticksPanelPlace",
    "row": "QuendlePanelRow",
    "maxPlacesInARow": 4,
    "xPadding": 0.2,
    "yPadding": 0.1,
    "itemPanelHeightInPercentsOfSafeArea": 16,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "SticksFigures")
    rng = random.Random(20)
    for number, shape in enumerate(PLAN, start=1):
        level = tutorial_level() if number == 1 else make_level(rng, *shape)
        folder = os.path.join(out, str(number))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(dump(level))
        with open(os.path.join(folder, "BasePlaceConfigSO.json"), "w", encoding="utf-8", newline="\n") as f:
            config = dict(PANEL_CONFIG, levelJSON="Levels/SticksFigures/%d/levelJSON" % number)
            f.write(json.dumps(config, indent=2) + "\n")
    print("wrote %d levels to %s" % (len(PLAN), out))


if __name__ == "__main__":
    main()
