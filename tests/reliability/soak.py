#!/usr/bin/env python3
"""Plays the game by itself for a long time, through real touches, across levels
and game modes, one process a board, and checks that nothing wears out: every
run plays all its moves, no pool ever runs out (the pools say so on the log),
and the memory a run holds stays flat from a quarter of its moves to its end.

usage: soak.py QUORVEL RESOURCES MOVES [JOBS]
MOVES is per run; the runs are the levels and modes below.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BINARY, RESOURCES, MOVES = sys.argv[1], sys.argv[2], int(sys.argv[3])
JOBS = int(sys.argv[4]) if len(sys.argv) > 4 else 2
# (level, mode): stages, the three endless and the three 20-move modes, the rest.
RUNS = [("1", 0), ("17", 0), ("mini", 3), ("5", 1), ("12_h", 2), ("9_w", 4),
        ("20", 5), ("3_h", 6), ("24_w", 7), ("tutorial_3", 8), ("25", 9)]
GROWTH_LIMIT_KB = 8 * 1024  # what may still be warming up (caches, the allocator's arenas)
# A sanitizer's quarantine holds freed memory back on purpose: there the
# memory check is left out (QV_SOAK_MEMORY=0) and the rest still holds.
CHECK_MEMORY = os.environ.get("QV_SOAK_MEMORY", "1") != "0"
WORK = tempfile.mkdtemp(prefix="qv-soak-")


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def play(run):
    level, mode = run
    name = f"level {level}, mode {mode}"
    argv = [BINARY, "--headless", "--seed", "5", "--level", level, "--mode", str(mode),
            "--autoplay", str(MOVES), "--data-dir", os.path.join(WORK, f"{level}-{mode}")]
    env = dict(os.environ, QUORVEL_RESOURCES=RESOURCES)
    log = open(os.path.join(WORK, f"{level}-{mode}.log"), "w+")
    start = time.monotonic()
    p = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT)
    # The memory a run holds once a quarter of its moves (and at least ten)
    # are played is its baseline: by then the board, the pools and the
    # textures are all made.
    settle_at = max(10, MOVES // 4)
    baseline, peak, moves_seen = None, 0, 0
    move_line = re.compile(r"^autoplay: move (\d+) of", re.M)
    while p.poll() is None:
        if baseline is None:
            log.seek(0)
            found = move_line.findall(log.read())
            moves_seen = int(found[-1]) if found else 0
        kb = rss_kb(p.pid)
        if kb:
            peak = max(peak, kb)
            if baseline is None and moves_seen >= settle_at:
                baseline = kb
        time.sleep(0.2)
    took = time.monotonic() - start
    log.seek(0)
    out = log.read()
    problems = []
    if p.returncode != 0:
        problems.append(f"exit code {p.returncode}")
    played = re.search(r"^autoplay: (\d+) moves played", out, re.M)
    if not played or int(played.group(1)) != MOVES:
        problems.append("not every move was played")
    beyond = re.findall(r"pool is empty: made .* beyond the pool", out)
    if beyond:
        problems.append(f"{len(beyond)} takes beyond a pool ({beyond[0]})")
    if re.search(r"Sanitizer|runtime error:", out):
        problems.append("a sanitizer report")
    growth = peak - baseline if baseline is not None else 0
    if CHECK_MEMORY and growth > GROWTH_LIMIT_KB:
        problems.append(f"memory grew by {growth} kB after move {settle_at} ({baseline} -> {peak} kB)")
    return name, problems, took, peak, growth, out


def main():
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
            for name, problems, took, peak, growth, out in pool.map(play, RUNS):
                status = "ok  " if not problems else "FAIL"
                print(f"{status} {name}: {MOVES} moves in {took:.0f} s, peak {peak} kB, "
                      f"grew {growth} kB after a quarter of the moves"
                      + ("" if not problems else "; " + "; ".join(problems)))
                if problems:
                    failed += 1
                    print("      " + "\n      ".join(out.strip().splitlines()[-6:]))
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    print(f"soak: {MOVES * len(RUNS)} moves over {len(RUNS)} boards; "
          f"{len(RUNS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
