#!/usr/bin/env python3
"""Writes the unblock levels: one folder per level number with its levelJSON.

Usage: python3 tools/unblock_levels.py [OUTPUT_DIR]   (default: assets/Levels/Unblock)

A board is a ring of 0 around rows x columns inner cells, the exit (99) in the right-hand ring of
the main block's row. The main block (6, two cells) lies in that row; other blocks of two or
three cells are dropped at random, even codes lying horizontally and odd ones vertically, every
block with a code of its own. A breadth-first search over one-cell steps walks every board such
a board can reach and finds, for each, the fewest steps after which the main block can be pushed
into the exit. Levels are picked from these boards by that number, which is stored as
"minMoves" and rises from level to level. After the first level no board leaves the main block a
clear way to the exit (one slide would solve it), and no board is another one mirrored top to
bottom.
"""
import json
import os
import random
import sys
from collections import deque

from level_checks import check_levels

EXIT, EMPTY, NONE, MAIN = 99, 1, 0, 6
HORIZONTAL_CODES = [2, 4, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26]
VERTICAL_CODES = [3, 5, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27]
NOT_BLOCKS = frozenset((NONE, EMPTY, EXIT))

# Components searched: (inner size, blocks besides the main one, most boards kept).
COMPONENTS = [(4, 2, 5000)] * 3 + [(5, 4, 10000)] * 4 + [(6, 7, 20000)] * 6 + [(6, 9, 20000)] * 8 + [(6, 10, 20000)] * 8
# The least steps of each level; level numbers follow list order.
TARGETS = [1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15,
           15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 22, 23, 24, 25]


def blocks_of(board):
    """(row, column, length, vertical) of every block at its first cell, in reading order (every
    block has a code of its own, so its first cell is the first cell read with that code)."""
    found, rows, cols = [], len(board), len(board[0])
    seen = set()
    for r, line in enumerate(board):
        for c, v in enumerate(line):
            if v in NOT_BLOCKS or v in seen:
                continue
            seen.add(v)
            vertical = v % 2 == 1
            n = 1
            while n < 3:
                rr, cc = (r + n, c) if vertical else (r, c + n)
                if rr < rows and cc < cols and board[rr][cc] == v:
                    n += 1
                else:
                    break
            found.append((r, c, n, vertical))
    return found


def steps(board):
    """Boards one step away, and whether some block can be pushed into the exit."""
    out, won = [], False
    for r, c, n, vertical in blocks_of(board):
        for d in (-1, 1):
            if vertical:
                ahead = (r - 1, c) if d < 0 else (r + n, c)
            else:
                ahead = (r, c - 1) if d < 0 else (r, c + n)
            value = board[ahead[0]][ahead[1]]
            if value == EXIT and not vertical:
                won = True
            if value != EMPTY:
                continue
            code = board[r][c]
            tail = (r, c) if d > 0 else ((r + n - 1, c) if vertical else (r, c + n - 1))
            out.append(with_cells(board, ((ahead[0], ahead[1], code), (tail[0], tail[1], EMPTY))))
    return out, won


def with_cells(board, cells):
    """The board (a tuple of row tuples) with each (row, column, value) of `cells` set."""
    rows = list(board)
    for r, c, v in cells:
        row = list(rows[r])
        row[c] = v
        rows[r] = tuple(row)
    return tuple(rows)


def solve(board):
    start = tuple(map(tuple, board))
    seen = {start}
    frontier = deque([(start, 0)])
    while frontier:
        state, depth = frontier.popleft()
        nxt, won = steps(state)
        if won:
            return depth
        for b in nxt:
            if b not in seen:
                seen.add(b)
                frontier.append((b, depth + 1))
    return None


def empty_board(rng, size):
    rows = cols = size + 2
    board = [[NONE] * cols for _ in range(rows)]
    for r in range(1, rows - 1):
        for c in range(1, cols - 1):
            board[r][c] = EMPTY
    exit_row = rng.randint(2, size - 1)
    board[exit_row][cols - 1] = EXIT
    start = rng.randint(1, size - 3)
    board[exit_row][start] = board[exit_row][start + 1] = MAIN
    return board, exit_row


def codes_in(board):
    return {v for row in board for v in row if v not in (NONE, EMPTY, EXIT, MAIN)}


def add_block(rng, board, size, exit_row):
    """The board with one more block at a random free place, or None."""
    used = codes_in(board)
    vertical = rng.random() < 0.55
    free = [c for c in (VERTICAL_CODES if vertical else HORIZONTAL_CODES) if c not in used]
    if not free:
        return None
    n = 3 if rng.random() < 0.3 else 2
    r, c = rng.randint(1, size), rng.randint(1, size)
    cells = [(r + i, c) if vertical else (r, c + i) for i in range(n)]
    if any(not (1 <= rr <= size and 1 <= cc <= size) or board[rr][cc] != EMPTY for rr, cc in cells):
        return None
    if not vertical and r == exit_row:
        return None  # a second horizontal block in the exit row could leave first
    nxt = [list(row) for row in board]
    for rr, cc in cells:
        nxt[rr][cc] = free[0]
    return nxt


def remove_block(rng, board):
    codes = sorted(codes_in(board))
    if not codes:
        return None
    code = rng.choice(codes)
    return [[EMPTY if v == code else v for v in row] for row in board]


def component(board, cap):
    """Every board reachable from this one (steps can be undone, so each reaches every other),
    and each one's fewest steps before a push into the exit; None past `cap` boards."""
    board = tuple(map(tuple, board))
    index = {board: 0}
    boards, links, wins = [board], [[]], []
    for i in range(len(boards) + 10 ** 9):
        if i >= len(boards):
            break
        if len(boards) > cap:
            return None
        nxt, won = steps(boards[i])
        if won:
            wins.append(i)
        for b in nxt:
            if b not in index:
                index[b] = len(boards)
                boards.append(b)
                links.append([])
            links[i].append(index[b])
    dist = [None] * len(boards)
    frontier = deque(wins)
    for w in wins:
        dist[w] = 0
    while frontier:
        i = frontier.popleft()
        for j in links[i]:
            if dist[j] is None:
                dist[j] = dist[i] + 1
                frontier.append(j)
    return boards, dist


def random_component(rng, size, count, cap):
    board, exit_row = empty_board(rng, size)
    for _ in range(400):
        if len(codes_in(board)) >= count:
            break
        nxt = add_block(rng, board, size, exit_row)
        if nxt is not None:
            board = nxt
    if len(codes_in(board)) < count:
        return None
    return component(board, cap)


def main_beside_exit(board):
    row = next(r for r in range(len(board)) if board[r][-1] == EXIT)
    return board[row][-2] == MAIN


def main_way_clear(board):
    """The main block can slide out at once: nothing lies between it and the exit."""
    row = next(r for r in range(len(board)) if board[r][-1] == EXIT)
    end = max(c for c, v in enumerate(board[row]) if v == MAIN)
    return all(v == EMPTY for v in board[row][end + 1:-1])


def mirror_key(board):
    """Equal for a board and the board mirrored top to bottom."""
    return min(tuple(map(tuple, board)), tuple(map(tuple, board[::-1])))


FIRST_FEW = 1  # levels that may be solved in one slide


def pool_of(rng):
    """(steps, component number, board) from a fixed run of random components."""
    pool = []
    for number, (size, count, cap) in enumerate(COMPONENTS):
        found = random_component(rng, size, count, cap)
        if found is None:
            continue
        boards, dist = found
        for board, d in zip(boards, dist):
            if d is not None and d >= 1 and not main_beside_exit(board):
                pool.append((d, number, board))
    return pool


def pick_levels(rng, pool):
    """One board per target, on the smallest board that has it, from a component other than the
    last level's when it can."""
    levels, last, used = [], None, set()
    keys = [mirror_key(p[2]) for p in pool]
    clear = [main_way_clear(p[2]) for p in pool]
    for number, target in enumerate(TARGETS):
        allowed = [p for p, k, c in zip(pool, keys, clear) if k not in used and (number < FIRST_FEW or not c)]
        for want in range(target, target + 40):
            fits = [p for p in allowed if p[0] == want and p[1] != last] or [p for p in allowed if p[0] == want]
            if fits:
                smallest = min(len(p[2]) for p in fits)
                fits = [p for p in fits if len(p[2]) == smallest]
                d, component_number, board = rng.choice(fits)
                levels.append((board, d))
                used.add(mirror_key(board))
                last = component_number
                break
    return levels


def level_json(board, moves):
    return {"levelType": "Unblock", "amountOfPlaces": 0, "matrix": board, "matrixModified": board, "minMoves": moves}


def write(out_dir):
    rng = random.Random(1324)
    levels = pick_levels(rng, pool_of(rng))
    check_levels("unblock", [moves for _, moves in levels], [main_way_clear(board) for board, _ in levels],
                 [mirror_key(board) for board, _ in levels], FIRST_FEW)
    for number, (board, moves) in enumerate(levels, start=1):
        folder = os.path.join(out_dir, str(number))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "levelJSON.json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(level_json(board, moves), separators=(", ", ": ")) + "\n")


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Levels", "Unblock"))
