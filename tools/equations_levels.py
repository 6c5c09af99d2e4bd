#!/usr/bin/env python3
"""Writes the equations levels: one folder per level number with its levelJSON, and
solutions.json with one solution per level (the values of the digit places in reading order).

Usage: python3 tools/equations_levels.py [OUTPUT_DIR]   (default: assets/Levels/Equations)

A level is a grid of R x C hidden numbers from 1 to 9 with a sign between every two neighbours;
each row and (for more than one row) each column ends in "=" and its result. Signs are drawn so
that every result, with multiplication and division before addition and subtraction, is a whole
number from 0 to 99. The panel holds the numbers and a few extra tiles, shuffled. Levels grow from
one short row to 3 x 4 grids with more extra tiles and more multiplication and division.
"""
import json
import os
import sys
from fractions import Fraction

# (rows, columns, extra tiles, signs); level numbers follow list order.
EASY, MID, ALL = "+-", "+-*", "+-*/"
PLAN = (
    [(1, 2, 0, "+"), (1, 2, 0, EASY), (1, 2, 1, EASY), (1, 2, 1, MID), (1, 3, 0, EASY)]
    + [(1, 3, 1, EASY), (1, 3, 1, MID), (1, 3, 1, ALL), (1, 4, 1, MID), (1, 4, 2, ALL)]
    + [(2, 2, 0, EASY), (2, 2, 0, MID), (2, 2, 1, EASY), (2, 2, 1, MID), (2, 2, 1, ALL)]
    + [(2, 2, 2, MID), (2, 2, 2, ALL), (2, 3, 0, EASY), (2, 3, 1, MID), (3, 2, 1, MID)]
    + [(2, 3, 1, ALL), (3, 2, 1, ALL), (2, 3, 2, MID), (3, 2, 2, ALL), (2, 3, 2, ALL)]
    + [(3, 3, 0, EASY), (3, 3, 1, MID), (3, 3, 1, ALL), (3, 3, 2, MID), (3, 3, 2, ALL)]
    + [(3, 3, 2, ALL), (3, 3, 3, MID), (3, 3, 3, ALL), (3, 3, 3, ALL), (2, 4, 2, ALL)]
    + [(3, 4, 1, MID), (4, 3, 1, MID), (3, 4, 2, ALL), (4, 3, 2, ALL), (3, 4, 2, ALL)]
    + [(4, 3, 2, ALL), (3, 4, 3, MID), (4, 3, 3, ALL), (3, 4, 3, ALL), (4, 3, 3, ALL)]
)
MAX_RESULT = 99


class Lcg:
    """A small generator of our own, so the levels never depend on a library's random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def below(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n


def evaluate(numbers, signs):
    """The value of n0 s0 n1 s1 ... with * and / first, left to right; None on a division by 0 or
    one that leaves a fraction, so that every step is exact in 32-bit floats too."""
    terms, ops = [Fraction(numbers[0])], []
    for sign, n in zip(signs, numbers[1:]):
        if sign in "*/":
            if sign == "/" and n == 0:
                return None
            if sign == "/" and terms[-1] % n:
                return None  # a division that does not come out whole on the way
            terms[-1] = terms[-1] * n if sign == "*" else terms[-1] / n
        else:
            ops.append(sign)
            terms.append(Fraction(n))
    value = terms[0]
    for op, t in zip(ops, terms[1:]):
        value = value + t if op == "+" else value - t
    return value


def acceptable(value):
    return value is not None and value.denominator == 1 and 0 <= value <= MAX_RESULT


def draw_line(rng, numbers, allowed):
    """Signs for a line of numbers giving an acceptable result, or None after a few tries."""
    for _ in range(40):
        signs = [allowed[rng.below(len(allowed))] for _ in numbers[1:]]
        if acceptable(evaluate(numbers, signs)):
            return signs
    return None


def make_grid(rng, rows, cols, allowed):
    while True:
        n = [[1 + rng.below(9) for _ in range(cols)] for _ in range(rows)]
        row_signs = [draw_line(rng, n[r], allowed) for r in range(rows)]
        col_signs = [draw_line(rng, [n[r][c] for r in range(rows)], allowed) for c in range(cols)] if rows > 1 else []
        if all(s is not None for s in row_signs + col_signs):
            return n, row_signs, col_signs


def template_of(n, row_signs, col_signs):
    rows, cols = len(n), len(n[0])
    width = 2 * cols + 1
    out = []
    for r in range(rows):
        line = []
        for c in range(cols):
            line.append("X")
            if c + 1 < cols:
                line.append(row_signs[r][c])
        line += ["=", str(evaluate(n[r], row_signs[r]).numerator)]
        out.append(line)
        if r + 1 < rows:
            signs = []
            for c in range(cols):
                signs.append(col_signs[c][r])
                if c + 1 < cols:
                    signs.append(" ")
            out.append(signs + [" ", " "])
    if rows > 1:
        out.append(sum((["=", " "] for _ in range(cols)), []) + [" "])
        results = []
        for c in range(cols):
            results += [str(evaluate([n[r][c] for r in range(rows)], col_signs[c]).numerator), " "]
        out.append(results + [" "])
    for line in out:
        assert len(line) == width, line
    return out


def make_level(number, plan):
    rows, cols, extra, allowed = plan
    rng = Lcg(7919 * number + 104729)
    n, row_signs, col_signs = make_grid(rng, rows, cols, allowed)
    solution = [v for line in n for v in line]
    tiles = solution + [1 + rng.below(9) for _ in range(extra)]
    for i in range(len(tiles) - 1, 0, -1):
        j = rng.below(i + 1)
        tiles[i], tiles[j] = tiles[j], tiles[i]
    level = {
        "LevelType": "Equations",
        "AmountOfPlaces": len(tiles),
        "Template": template_of(n, row_signs, col_signs),
        "Digits": tiles,
        "TopLeftNumber": n[0][0],
    }
    return level, solution


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Levels", "Equations")
    solutions = {}
    for number, plan in enumerate(PLAN, start=1):
        level, solution = make_level(number, plan)
        folder = os.path.join(out, str(number))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8") as f:
            json.dump(level, f, indent=2)
            f.write("\n")
        solutions[str(number)] = solution
    with open(os.path.join(out, "solutions.json"), "w", encoding="utf-8") as f:
        json.dump(solutions, f, indent=1)
        f.write("\n")
    print("%d levels written to %s" % (len(PLAN), out))


if __name__ == "__main__":
    main()
