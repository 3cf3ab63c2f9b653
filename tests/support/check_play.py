#!/usr/bin/env python3
"""Whole-program checks of the desktop play screen.

report BIN DIR ARGS...      run BIN with ARGS and --report DIR/report.json and
                            check the report's fields; prints it
restart BIN DIR ARGS...     run BIN twice on the same --data-dir and check that
                            the stored play counters came back and grew
Conditions on the report are given as KEY>=N or KEY=VALUE after "--".
"""
import json
import os
import shutil
import subprocess
import sys

FIELDS = ["mode", "stage", "moves", "chains", "score", "level_points", "levels_completed",
          "result", "frames", "game_seconds", "wall_seconds"]


def run(binary, args):
    out = subprocess.run([binary] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, timeout=600)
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
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
