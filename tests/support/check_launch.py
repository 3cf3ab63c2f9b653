#!/usr/bin/env python3
"""The whole game from launch, played by the autoplay through the menu.

check_launch.py BIN FOLDER MOVES [ARGS...]

Runs BIN from an empty data folder in FOLDER with --autoplay MOVES and
checks the report: the first start goes start -> game (no menu), every mode
is played, the moves modes end in their game-over dialog, the endless ones
are left through the pause popup, and the scores are stored. Then it starts
BIN again on the same folder: start -> menu, and nothing stored is lost.
"""
import json
import os
import shutil
import subprocess
import sys


def run(binary, args, report):
    out = subprocess.run([binary] + args + ["--report", report], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=900)
    if out.returncode != 0:
        print("\n".join(out.stdout.splitlines()[-15:]))
        sys.exit("%s exited with %d" % (binary, out.returncode))
    with open(report) as f:
        return json.load(f)


def stored(data):
    with open(os.path.join(data, "settings.json")) as f:
        return json.load(f)["values"]


def fail(message, report):
    print(json.dumps({"screens": report.get("screens"), "games": report.get("games")}, indent=1))
    sys.exit(message)


def main():
    binary, folder, moves = sys.argv[1:4]
    extra = sys.argv[4:]
    data = os.path.join(folder, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(folder, exist_ok=True)
    args = ["--headless", "--fast", "--data-dir", data, "--autoplay", moves] + extra

    first = run(binary, args, os.path.join(folder, "first.json"))
    screens, games = first.get("screens", []), first.get("games", [])
    if screens[:2] != ["start", "game"]:
        fail("a first start must go from the start screen straight into the game", first)
    if "menu" not in screens:
        fail("the menu was never reached", first)
    if games[0]["mode"] != 0 or games[0]["stage"] != 0:
        fail("the first game must be stage 0", first)
    played = {g["mode"] for g in games}
    if played != set(range(7)):
        fail("modes played: %s, not all seven" % sorted(played), first)
    if sum(g["moves"] for g in games) != first["moves"] or first["moves"] < int(moves):
        fail("the games' moves do not add up to the run's", first)
    for g in games[:-1]:
        if 4 <= g["mode"] <= 6 and (g["result"] != "game over" or g["moves"] != 20):
            fail("a moves game must end in game over after 20 moves: %s" % g, first)
        if 1 <= g["mode"] <= 3 and g["result"] != "left":
            fail("an endless game is left through the pause popup: %s" % g, first)
    if screens.count("finish") < 1:
        fail("no game-over dialog was shown", first)
    values = stored(data)
    if values.get("IS_FIRST_START") != 0 or not values.get("showed_tutorial_in_menu"):
        fail("the first start is not marked as done: %s" % values, first)
    for g in games[:-1]:
        if g["mode"] >= 1 and g["score"] > 0 and values.get("mini_%d" % g["mode"], 0) <= 0:
            fail("no score stored for mode %d" % g["mode"], first)

    second = run(binary, args[:-1] + ["30"], os.path.join(folder, "second.json"))
    if second.get("screens", [])[:2] != ["start", "menu"]:
        fail("a later start must open the menu", second)
    after = stored(data)
    for key in ["total_progress", "record_0"] + ["mini_%d" % m for m in range(1, 7)]:
        if after.get(key, 0) < values.get(key, 0):
            fail("%s went from %s to %s across the restart" % (key, values.get(key),
                                                               after.get(key)), second)
    print("launch: %d games in %d moves, screens %s ...; the restart kept the progress"
          % (len(games), first["moves"], " ".join(screens[:6])))


if __name__ == "__main__":
    main()
