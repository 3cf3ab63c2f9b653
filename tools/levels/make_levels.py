#!/usr/bin/python3
"""Writes every level file: one per name of the stage table, the mini-game
board and the five tutorial boards.

Design rules kept here:
- at most 8 columns (eight fill the width) and at most 9 rows (they fit the
  play band between the panels);
- a board that turns (moving types 0, 5, 7, 9) is at most 8 (0) or 7 cells on
  its longer side, so a quarter turn still fits the screen; a board that
  slides sideways or pulses leaves room to move (7 or 6 columns);
- the motion kinds come in stage by stage: still boards first, then slides,
  pulses, the rectangle tour, rotations, bounces, diagonals and tilt;
- the number of shapes in play and the target count rise with the stage;
- "_w" files are white-type (game type 1), "_h" files hardcore-type (2), and
  the late levels 22-25 are zombie boards (7);
- every cell gets exactly one drop direction from the layout's drop lines.

usage: make_levels.py RESOURCES_DIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stages import STAGES, first_stage  # noqa: E402


def line(sx, sy, ex, ey, orient):
    return {"sX": sx, "sY": sy, "eX": ex, "eY": ey, "or": orient}


# Drop patterns, in cell units on a board of c columns and r rows.
PATTERNS = {
    "down": lambda c, r: [line(0, 0, c, 0, 0)],                  # everything falls
    "up": lambda c, r: [line(0, r, c, r, 1)],                    # everything rises
    "left": lambda c, r: [line(0, 0, 0, r, 2)],                  # slides to the left edge
    "right": lambda c, r: [line(c, 0, c, r, 1)],                 # slides to the right edge
    "centre_v": lambda c, r: [line(c // 2, 0, c // 2, r, 0)],    # both halves towards the middle column
    "centre_h": lambda c, r: [line(0, r // 2, c, r // 2, 0)],    # top falls, bottom rises, to the middle
    # left columns fall, right columns rise
    "split_cols": lambda c, r: [line(0, 0, c // 2, 0, 0), line(c // 2, r, c, r, 1)],
    # lower rows slide left, upper rows slide right
    "split_rows": lambda c, r: [line(0, 0, 0, r // 2, 2), line(c, r // 2, c, r, 1)],
}

# name: (columns, rows, patterns (one layout each), moving_type, shapes, target)
DESIGNS = {
    # stage 1: still boards, mostly falling, one rising and a sideways one
    "1": (7, 7, ["down"], 2, 4, 18),
    "6": (7, 8, ["down"], 2, 4, 20),
    "4": (7, 7, ["up"], 0, 4, 20),
    "2": (8, 8, ["down"], 0, 4, 22),
    "9": (7, 8, ["down", "left"], 2, 4, 22),
    "7": (7, 7, ["right"], 0, 4, 24),
    # stage 2: the board starts to slide
    "3": (6, 8, ["down"], 13, 5, 24),
    "11": (7, 6, ["centre_h"], 14, 5, 26),
    "16": (6, 8, ["left", "right"], 13, 5, 24),
    # stage 3: random slides, lines through the middle
    "13": (7, 8, ["centre_v"], 1, 5, 28),
    # 12, 14, 15, 19 and 20_w also open a late stage, where a slow player
    # meets them at the slowest drain, but are met fourth or sixth earlier on,
    # at up to eight times the drain. Six shapes leave few easy chains: a
    # player who looks at a few places at a time looks again and again, one
    # who sees the whole board still finds one. Their targets are kept low
    # enough for the fast player at the higher drain; 14 is a still board of
    # the full size, so that even with six shapes long chains turn up.
    "12": (7, 7, ["split_cols"], 1, 6, 28),
    "10": (6, 8, ["up", "down"], 14, 5, 28),
    "14": (8, 9, ["centre_h", "centre_v"], 2, 6, 27),
    "1_w": (7, 7, ["down"], 2, 4, 22),
    # stage 4: pulsing boards
    "21": (6, 6, ["down"], 15, 5, 30),
    "15": (6, 9, ["centre_v"], 15, 6, 26),
    "4_w": (7, 7, ["up"], 0, 4, 24),
    "2_w": (8, 8, ["down"], 0, 4, 30),
    # stage 5: the tour around the screen
    "5": (7, 7, ["left"], 3, 5, 32),
    "18": (6, 7, ["split_rows"], 3, 5, 28),
    "1_h": (7, 7, ["down"], 2, 5, 26),
    "17_w": (7, 8, ["left", "right"], 3, 5, 34),
    # stage 6
    "3_w": (6, 8, ["down"], 13, 5, 28),
    # stage 7: rotation
    "20": (7, 7, ["centre_h"], 5, 6, 30),
    "3_h": (6, 8, ["down"], 13, 5, 30),
    "15_h": (6, 7, ["centre_v"], 15, 5, 32),
    "9_h": (7, 8, ["down", "left"], 2, 5, 30),
    # stage 8: bouncing slides; the first zombie board
    "22": (7, 8, ["down", "centre_v"], 16, 6, 16),
    "9_w": (7, 8, ["down", "left"], 2, 5, 30),
    "4_h": (7, 7, ["up"], 0, 5, 34),
    # stage 9: slide and turn at once
    "19": (7, 7, ["split_cols"], 9, 6, 26),
    "11_h": (7, 6, ["centre_h"], 14, 5, 32),
    "20_w": (7, 7, ["centre_h"], 5, 6, 28),
    # stage 10
    "10_h": (6, 8, ["up", "down"], 14, 6, 34),
    "15_w": (6, 7, ["centre_v"], 15, 5, 32),
    "12_h": (7, 7, ["split_cols"], 1, 6, 34),
    # stage 11: turning while touring
    "23": (7, 7, ["centre_v", "centre_h"], 7, 6, 18),
    "14_w": (7, 8, ["centre_h", "centre_v"], 1, 5, 34),
    "17_h": (7, 8, ["left", "right"], 3, 6, 36),
    # stage 12: diagonal bounces and tilt control
    "24": (7, 8, ["split_rows"], 17, 6, 18),
    "25": (7, 7, ["down"], 18, 6, 20),
    "12_w": (7, 7, ["split_cols"], 1, 5, 34),
    # stage 13 onwards: the variants of the late boards
    "13_w": (7, 8, ["centre_v"], 1, 5, 36),
    "13_h": (7, 8, ["centre_v"], 1, 6, 38),
    # 17 and 20_h open a late stage and come again only at the bonus stage's
    # eighth place or not at all: their targets are set for the slowest drain,
    # where a slow player no longer fills them in every game
    "17": (7, 8, ["left", "right"], 3, 6, 64),
    "16_w": (6, 8, ["left", "right"], 13, 5, 36),
    "22_w": (7, 8, ["down", "centre_v"], 16, 5, 38),
    "18_h": (6, 7, ["split_rows"], 3, 6, 38),
    "19_h": (6, 7, ["split_cols"], 9, 6, 38),
    "22_h": (7, 8, ["down", "centre_v"], 16, 6, 36),
    "16_h": (6, 8, ["left", "right"], 13, 6, 40),
    "21_h": (6, 6, ["down"], 15, 6, 36),
    "23_w": (7, 7, ["centre_v", "centre_h"], 7, 5, 40),
    "24_w": (7, 8, ["split_rows"], 17, 5, 40),
    "25_w": (7, 7, ["down"], 18, 5, 34),
    "23_h": (7, 7, ["centre_v", "centre_h"], 7, 6, 38),
    "24_h": (7, 8, ["split_rows"], 17, 6, 42),
    "25_h": (7, 7, ["down"], 18, 6, 26),
    "18_w": (6, 7, ["split_rows"], 3, 5, 42),
    "21_w": (6, 6, ["down"], 15, 5, 42),
    "20_h": (7, 7, ["centre_h"], 5, 6, 62),
}

ZOMBIE = {"22", "23", "24", "25"}

# Tutorial boards: exactly the size of the lesson the level manager writes
# into their lower-left cells, so nothing random distracts from it. The target
# is what the lesson removes: 3, two chains of 3, a ring of 8, the 12 cells
# the boosted row clears, and the 10 cells of the long chain.
TUTORIALS = [(3, 1, 3), (3, 2, 6), (3, 3, 8), (4, 4, 12), (4, 4, 10)]


def game_type(name):
    if name.endswith("_w"):
        return 1
    if name.endswith("_h"):
        return 2
    return 7 if name in ZOMBIE else 0


def level_doc(time_factor, need, gtype, moving, shapes, layouts):
    fields = []
    for cols, rows, pattern in layouts:
        fields.append({"colums": cols, "rows": rows, "rotate": 0,
                       "drop_matrix": PATTERNS[pattern](cols, rows)})
    return {"time_factor": float(time_factor), "need_elements": need, "game_type": gtype,
            "moving_type": moving, "elements_type_count": shapes, "fields": fields}


def write(folder, name, doc):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    out = os.path.join(sys.argv[1], "levels")
    os.makedirs(out, exist_ok=True)
    names = first_stage()
    missing = sorted(set(names) - set(DESIGNS))
    if missing:
        raise SystemExit("no design for level(s) " + ", ".join(missing))
    for name, stage in sorted(names.items()):
        cols, rows, patterns, moving, shapes, need = DESIGNS[name]
        # the stage layer replaces the drain rate by its own; the file keeps a
        # value that grows with the stage for other readers
        doc = level_doc(round(1.0 + 0.1 * stage, 1), need, game_type(name), moving, shapes,
                        [(cols, rows, p) for p in patterns])
        write(out, "level_%s.json" % name, doc)
    # the endless and moves games: the board view sizes the rows to the band
    # and draws its own centre line, so only the columns and shapes matter
    write(out, "level_mini.json", level_doc(0.0, 30, -1, 2, 5, [(8, 9, "centre_v")]))
    for i, (cols, rows, need) in enumerate(TUTORIALS):
        write(out, "tutorial_level_%d.json" % (i + 1),
              level_doc(0.0, need, 0, 2, 6, [(cols, rows, "down")]))


if __name__ == "__main__":
    main()
