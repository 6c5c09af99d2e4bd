#!/usr/bin/env python3
"""Writes the matchstick-equation levels: one folder per level with its levelJSON and the panel
configuration of its spare sticks.

Usage: python3 tools/sticks_equation_levels.py [OUTPUT_DIR]   (default: assets/Levels/Sticks)

Each level is a wrong equation of seven-segment digits that the spare sticks, laid on open
segments, make right; the script checks that by trying every way of laying them.
"""
import itertools
import json
import os
import sys

# Segments: 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left, 5 upper left, 6 middle.
DIGITS = {0: {0, 1, 2, 3, 4, 5}, 1: {1, 2}, 2: {0, 1, 6, 4, 3}, 3: {0, 1, 6, 2, 3}, 4: {5, 6, 1, 2},
          5: {0, 5, 6, 2, 3}, 6: {0, 5, 6, 4, 2, 3}, 7: {0, 1, 2}, 8: set(range(7)), 9: {0, 1, 2, 3, 5, 6}}
SHAPES = {frozenset(v): k for k, v in DIGITS.items()}

LEVELS = [
    (["1", "+", "1", "=", "8"], 1),
    (["5", "+", "2", "=", "8"], 1),
    (["3", "*", "3", "=", "2", "7"], 1),
    (["6", "-", "1", "=", "1"], 2),
]


def correct(tokens):
    left, right = "".join(tokens).split("=")
    return eval(left) == int(right)  # only digits and + - * reach here


def solvable(base, spare):
    digits = [i for i, t in enumerate(base) if t.isdigit()]
    slots = [(i, s) for i in digits for s in range(7) if s not in DIGITS[int(base[i])]]
    for chosen in itertools.combinations(slots, spare):
        shapes = {i: set(DIGITS[int(base[i])]) for i in digits}
        for i, s in chosen:
            shapes[i].add(s)
        tokens = list(base)
        ok = True
        for i in digits:
            value = SHAPES.get(frozenset(shapes[i]))
            if value is None:
                ok = False
                break
            tokens[i] = str(value)
        if ok and correct(tokens):
            return True
    return False


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "Sticks")
    for number, (base, spare) in enumerate(LEVELS, start=1):
        if correct(base) or not solvable(base, spare):
            raise RuntimeError("level %d is no puzzle" % number)
        folder = os.path.join(out, str(number))
        os.makedirs(folder, exist_ok=True)
        level = {"LevelType": "Sticks", "AmountOfPlaces": spare, "Base": base}
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(level, indent=2) + "\n")
        config = {"levelJSON": "Levels/Sticks/%d/levelJSON" % number, "itemPlace": "SticksPanelPlace",
                  "row": "QuendlePanelRow", "maxPlacesInARow": 4, "xPadding": 0.2, "yPadding": 0.1,
                  "itemPanelHeightInPercentsOfSafeArea": 16}
        with open(os.path.join(folder, "BasePlaceConfigSO.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(config, indent=2) + "\n")
    print("wrote %d levels to %s" % (len(LEVELS), out))


if __name__ == "__main__":
    main()
