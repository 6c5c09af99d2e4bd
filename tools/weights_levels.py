#!/usr/bin/env python3
"""Writes the balance levels: one folder per level number with its levelJSON and the panel
configuration of its stone places.

Usage: python3 tools/weights_levels.py [OUTPUT_DIR]   (default: assets/Levels/Weights)

Each level is made from two groups of stones of equal total (so it always has a split that
balances), shuffled into one list. Weights are counted in halves so that later levels can mix in
x.5 stones; levels grow in stone count, hide more weights and add fractions as they go. No stone
weighs less than 1: a stone's picture is chosen by the whole part of its weight.
"""
import json
import os
import random
import sys

MIN_HALVES = 2  # 1.0
MAX_HALVES = 18  # 9.0

# (left stones, right stones, hidden weights, halves allowed); level numbers follow list order.
PLAN = (
    [(1, 2, 0, False), (2, 2, 0, False), (1, 3, 0, False), (2, 3, 0, False), (1, 4, 0, False)]
    + [(2, 3, 1, False), (3, 3, 0, False), (2, 4, 1, False), (3, 3, 1, False), (3, 4, 1, False)]
    + [(2, 2, 0, True), (2, 3, 0, True), (3, 3, 1, True), (3, 4, 1, False), (3, 4, 2, False)]
    + [(4, 4, 1, False), (3, 4, 1, True), (4, 4, 2, False), (3, 5, 2, False), (4, 4, 2, True)]
    + [(4, 5, 2, False), (4, 5, 2, True), (4, 5, 3, False), (5, 5, 2, False), (4, 6, 3, False)]
    + [(5, 5, 3, True), (5, 6, 3, False), (5, 6, 3, True), (5, 6, 4, False), (6, 6, 3, False)]
    + [(5, 7, 4, False), (6, 6, 4, True), (6, 7, 4, False), (6, 7, 4, True), (6, 7, 5, False)]
    + [(7, 7, 5, False), (6, 8, 5, True), (7, 7, 5, True), (7, 8, 6, False), (8, 8, 6, True)]
)


def halves_text(h):
    return str(h // 2) if h % 2 == 0 else "%d.5" % (h // 2)


def split(rng, total, count, step):
    """`count` weights (in halves, multiples of `step`, each from 1 to 9) adding up to `total`, or None."""
    units, low, top = total // step, MIN_HALVES // step, MAX_HALVES // step
    if total % step or not count * low <= units <= count * top:
        return None
    parts, left = [], units
    for i in range(count - 1):
        rest = count - 1 - i
        parts.append(rng.randint(max(low, left - rest * top), min(top, left - rest * low)))
        left -= parts[-1]
    return [step * p for p in parts + [left]]


def make_level(rng, left, right, hidden, halves):
    while True:
        step = 1 if halves else 2
        group = [step * rng.randint(MIN_HALVES // step, MAX_HALVES // step) for _ in range(left)]
        if halves and all(h % 2 == 0 for h in group):
            continue
        other = split(rng, sum(group), right, step)
        if other is None or sorted(other) == sorted(group):
            continue
        stones = group + other
        rng.shuffle(stones)
        shown = [True] * len(stones)
        for i in rng.sample(range(len(stones)), hidden):
            shown[i] = False
        rows = [["Stone", halves_text(h), "1" if s else "0"] for h, s in zip(stones, shown)]
        return {"LevelType": "Weights", "AmountOfPlaces": len(rows), "Weights": rows}


def dump(level):
    rows = ",\n".join("    " + json.dumps(row) for row in level["Weights"])
    return ('{\n  "LevelType": %s,\n  "AmountOfPlaces": %d,\n  "Weights": [\n%s\n  ]\n}\n'
            % (json.dumps(level["LevelType"]), level["AmountOfPlaces"], rows))


PANEL_CONFIG = {
    "levelJSON": "",
    "itemPlace": "WeightsItemPlace",
    "row": "QuendlePanelRow",
    "maxPlacesInARow": 8,
    "xPadding": 0.1,
    "yPadding": 0.1,
    "itemPanelHeightInPercentsOfSafeArea": 16,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "Weights")
    rng = random.Random(21)
    for number, shape in enumerate(PLAN, start=1):
        level = make_level(rng, *shape)
        folder = os.path.join(out, str(number))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(dump(level))
        with open(os.path.join(folder, "BasePlaceConfigSO.json"), "w", encoding="utf-8", newline="\n") as f:
            config = dict(PANEL_CONFIG, levelJSON="Levels/Weights/%d/levelJSON" % number)
            f.write(json.dumps(config, indent=2) + "\n")
    print("wrote %d levels to %s" % (len(PLAN), out))


if __name__ == "__main__":
    main()
