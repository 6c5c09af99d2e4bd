#!/usr/bin/env python3
"""Writes the ball-sort levels: one folder per level number with its levelJSON.

Usage: python3 tools/sort_levels.py [OUTPUT_DIR]   (default: assets/Levels/Sort)

A level is `colours` full tubes of `capacity` balls dealt at random, plus `empty` empty tubes.
A tap lifts the top run of equal balls of a tube; a second tap on an empty tube, or on one whose
top ball has that colour, moves as many of them as fit. A deal is kept only when a breadth-first
search over those moves solves it in at least the plan's number of moves and no tube starts
sorted; levels grow in colours, capacity and moves as they go. No level is another one with its
tubes reordered or its colours renamed, and the set passes the shared difficulty checks with the
solver's least number of moves as the measure.
"""
import json
import os
import random
import sys
from collections import deque

from level_checks import check_levels

# (colours, capacity, empty tubes, least moves); level numbers follow list order.
PLAN = (
    [(2, 3, 1, 3), (2, 3, 1, 4), (2, 4, 1, 5), (3, 3, 1, 4), (3, 3, 1, 5)]
    + [(3, 3, 2, 5), (3, 4, 1, 6), (3, 4, 2, 6), (4, 3, 1, 7), (4, 3, 2, 7)]
    + [(4, 4, 1, 8), (4, 4, 2, 8), (4, 4, 2, 9), (5, 3, 1, 9), (5, 3, 2, 9)]
    + [(5, 4, 1, 10), (5, 4, 2, 10), (5, 4, 2, 11), (5, 4, 2, 12), (6, 3, 2, 11)]
    + [(6, 4, 1, 12), (6, 4, 2, 12), (6, 4, 2, 13), (6, 4, 2, 14), (6, 4, 2, 15)]
    + [(7, 3, 2, 13), (7, 4, 2, 14), (7, 4, 2, 15), (7, 4, 2, 16), (7, 4, 2, 17)]
    + [(7, 4, 2, 18), (8, 4, 2, 16), (8, 4, 2, 17), (8, 4, 2, 18), (8, 4, 2, 19)]
    + [(8, 4, 2, 20), (8, 4, 2, 21), (8, 4, 2, 22), (8, 4, 2, 23), (8, 4, 2, 24)]
    + [(9, 4, 2, 24), (9, 4, 2, 26), (10, 4, 2, 28), (10, 4, 2, 30)]
)


def top_run(tube):
    n = 0
    while n < len(tube) and tube[-1 - n] == tube[-1]:
        n += 1
    return n


def moves(state, capacity):
    for a, src in enumerate(state):
        if not src:
            continue
        run = top_run(src)
        if run == len(src) and len(set(src)) == 1 and len(src) == capacity:
            continue  # a finished tube never needs to move
        for b, dst in enumerate(state):
            if a == b or len(dst) >= capacity:
                continue
            if dst and dst[-1] != src[-1]:
                continue
            if not dst and run == len(src):
                continue  # a whole single-colour tube into an empty one changes nothing
            k = min(run, capacity - len(dst))
            nxt = list(state)
            nxt[a] = src[:-k]
            nxt[b] = dst + src[-k:]
            yield nxt


def solved(state):
    seen = set()
    for tube in state:
        if tube:
            if len(set(tube)) != 1 or tube[0] in seen:
                return False
            seen.add(tube[0])
    return True


def key(state):
    return tuple(sorted(state))


def solve(tubes, capacity):
    """Least number of moves, or None."""
    start = [tuple(t) for t in tubes]
    if solved(start):
        return 0
    seen = {key(start)}
    frontier = deque([(start, 0)])
    while frontier:
        state, depth = frontier.popleft()
        for nxt in moves(state, capacity):
            k = key(nxt)
            if k in seen:
                continue
            if solved(nxt):
                return depth + 1
            seen.add(k)
            frontier.append((nxt, depth + 1))
    return None


def same_puzzle_key(tubes):
    """Equal for two boards that differ only in the order of their tubes and the names of their
    colours: the least spelling of the board over tube orders, colours named 1, 2, ... as they
    first appear."""
    best = None

    def spell(tube, names):
        fresh = dict(names)
        return tuple([len(tube)] + [fresh.setdefault(c, len(fresh) + 1) for c in tube]), fresh

    def walk(left, names, spelt):
        nonlocal best
        if not left:
            if best is None or spelt < best:
                best = spelt
            return
        options = [spell(t, names) + (i,) for i, t in enumerate(left)]
        least = min(o[0] for o in options)
        if best is not None and spelt + (least,) > best[:len(spelt) + 1]:
            return
        tried = set()
        for word, fresh, i in options:
            if word == least and word not in tried:
                tried.add(word)
                walk(left[:i] + left[i + 1:], fresh, spelt + (word,))

    walk([tuple(t) for t in tubes], {}, ())
    return best


def deal(rng, colours, capacity, empty):
    balls = [c for c in range(1, colours + 1) for _ in range(capacity)]
    rng.shuffle(balls)
    tubes = [balls[i * capacity:(i + 1) * capacity] for i in range(colours)]
    if colours == 2:
        # The empty tube between the two dealt ones.
        return [tubes[0]] + [[] for _ in range(empty)] + [tubes[1]]
    return tubes + [[] for _ in range(empty)]


def make_level(rng, colours, capacity, empty, least, used):
    while True:
        tubes = deal(rng, colours, capacity, empty)
        if any(len(set(t)) == 1 for t in tubes if t) or same_puzzle_key(tubes) in used:
            continue
        steps = solve(tubes, capacity)
        if steps is not None and steps >= least:
            return tubes, steps


def level_json(tubes, capacity):
    return {"levelType": "Sort", "amountOfPlaces": 0, "balls": tubes, "maxPlaces": capacity}


FIRST_FEW = 1  # levels that may be solved in one move


def write(out_dir):
    rng = random.Random(2411)
    levels, used = [], set()
    for colours, capacity, empty, least in PLAN:
        tubes, steps = make_level(rng, colours, capacity, empty, least, used)
        used.add(same_puzzle_key(tubes))
        levels.append((tubes, capacity, steps))
    check_levels("ball-sort", [steps for _, _, steps in levels], [steps == 1 for _, _, steps in levels],
                 [same_puzzle_key(tubes) for tubes, _, _ in levels], FIRST_FEW)
    for number, (tubes, capacity, _) in enumerate(levels, start=1):
        folder = os.path.join(out_dir, str(number))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(level_json(tubes, capacity), separators=(", ", ": ")) + "\n")


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Levels", "Sort"))
