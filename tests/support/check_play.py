#!/usr/bin/env python3
"""Whole-program checks of the desktop play screen.

report BIN DIR ARGS...      run BIN with ARGS and --report DIR/report.json and
                            check the report's fields; prints it
restart BIN DIR ARGS...     run BIN twice on the same --data-dir and check that
                            the stored play counters came back and grew
continue BIN DIR ARGS...    run BIN twice on the same --data-dir (an endless
                            game): the second starts from the first's score
                            and goes on from it
crash BIN DIR KEY FRAME ARGS...
                            run BIN on a fresh --data-dir, then again killed
                            after FRAME (--crash-after): the settings file is
                            whole and KEY still holds the first run's score
                            (the killed run loses at most its own chains); a
                            third run starts from it
Conditions on the report are given as KEY>=N, KEY<=N or KEY=VALUE after "--".
"""
import json
import os
import shutil
import subprocess
import sys

FIELDS = ["mode", "stage", "moves", "chains", "score", "level_points", "levels_completed",
          "result", "frames", "game_seconds", "wall_seconds"]


def run(binary, args, crash=False):
    out = subprocess.run([binary] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, timeout=600)
    if crash:
        if out.returncode == 0:
            sys.exit("%s was to be killed but exited normally" % binary)
        return out.stdout
    if out.returncode != 0:
        print("\n".join(out.stdout.splitlines()[-10:]))
        sys.exit("%s exited with %d" % (binary, out.returncode))
    return out.stdout


def read_report(path):
    with open(path) as f:
        report = json.load(f)
    missing = [k for k in FIELDS if k not in report]
    if missing:
        sys.exit("the report lacks " + ", ".join(missing))
    if abs(report["game_seconds"] - report["frames"] / 60.0) > 1e-6:
        sys.exit("game_seconds is not frames / 60")
    return report


def check(report, conditions):
    for c in conditions:
        if ">=" in c:
            key, value = c.split(">=")
            if not report[key] >= float(value):
                sys.exit("%s is %s, not >= %s" % (key, report[key], value))
        elif "<=" in c:
            key, value = c.split("<=")
            if not report[key] <= float(value):
                sys.exit("%s is %s, not <= %s" % (key, report[key], value))
        else:
            key, value = c.split("=", 1)
            if str(report[key]) != value:
                sys.exit("%s is %s, not %s" % (key, report[key], value))


def split_args(rest):
    if "--" in rest:
        i = rest.index("--")
        return rest[:i], rest[i + 1:]
    return rest, []


def stored(data_dir):
    with open(os.path.join(data_dir, "settings.json")) as f:
        return json.load(f)["values"]


def fresh_data(folder):
    """An empty data folder in FOLDER (a run leaves folders there too: replays/)."""
    data = os.path.join(folder, "data")
    shutil.rmtree(data, ignore_errors=True)
    return data


def main():
    command, binary, folder = sys.argv[1:4]
    args, conditions = split_args(sys.argv[4:])
    os.makedirs(folder, exist_ok=True)
    report_path = os.path.join(folder, "report.json")
    if command == "report":
        if os.path.exists(report_path):
            os.remove(report_path)
        run(binary, args + ["--report", report_path])
        report = read_report(report_path)
        print(json.dumps(report, sort_keys=True))
        check(report, conditions)
    elif command == "restart":
        data = fresh_data(folder)
        run(binary, args + ["--data-dir", data, "--report", report_path])
        first = stored(data)
        first_report = read_report(report_path)
        run(binary, args + ["--data-dir", data, "--report", report_path])
        second = stored(data)
        print("first run stored", first)
        print("second run stored", second)
        for key in conditions:
            if not first.get(key, 0) > 0:
                sys.exit("the first run stored no %s" % key)
            if not second.get(key, 0) > first[key]:
                sys.exit("%s did not come back and grow: %s then %s" %
                         (key, first[key], second.get(key)))
        if first_report["chains"] <= 0:
            sys.exit("the first run scored no chain")
    elif command in ("continue", "crash"):
        data = fresh_data(folder)
        if command == "crash":
            key, frame = args[0], args[1]
            args = args[2:]
        run(binary, args + ["--data-dir", data, "--report", report_path])
        first_score = read_report(report_path)["score"]
        if command == "crash":
            if stored(data).get(key) != first_score:
                sys.exit("the first run did not keep its score %s under %s" % (first_score, key))
            run(binary, args + ["--data-dir", data, "--crash-after", frame], crash=True)
            kept = stored(data).get(key)  # fails if the kill left the file broken
            print("killed after frame %s with %s = %s" % (frame, key, kept))
            if kept != first_score:
                sys.exit("the kill changed %s from %s to %s" % (key, first_score, kept))
        run(binary, args + ["--data-dir", data, "--report", report_path])
        second = read_report(report_path)
        print(json.dumps(second, sort_keys=True))
        if second["start_score"] != first_score:
            sys.exit("the second run started from %s, not from %s" %
                     (second["start_score"], first_score))
        if not second["score"] > first_score:
            sys.exit("the second run did not go on: %s" % second["score"])
        check(second, conditions)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
