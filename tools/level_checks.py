"""Checks that a kind's shipped levels rise in difficulty by the kind's own measure: no level after
the first few is solved in one move, the measure never drops sharply from one level to the next,
and no two levels are the same board up to a mirror."""

SHARP_DROP = 0.75  # a level's measure is at least this share of the level before


def check_levels(kind, measures, one_move, boards, first_few):
    """`measures[i]` is level i + 1's measure, `one_move[i]` whether it is solved in one move and
    `boards[i]` its board in a form equal for a board and its mirror. Raises SystemExit."""
    faults = []
    for i, single in enumerate(one_move):
        if single and i >= first_few:
            faults.append("level %d is solved in one move" % (i + 1))
    for i in range(1, len(measures)):
        if measures[i] < SHARP_DROP * measures[i - 1]:
            faults.append("level %d measures %s after %s" % (i + 1, measures[i], measures[i - 1]))
    seen = {}
    for i, board in enumerate(boards):
        if board in seen:
            faults.append("level %d is level %d mirrored" % (i + 1, seen[board] + 1))
        seen.setdefault(board, i)
    if faults:
        raise SystemExit("%s levels: %s" % (kind, "; ".join(faults)))
