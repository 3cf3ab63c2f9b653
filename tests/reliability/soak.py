#!/usr/bin/env python3
"""Plays the game by itself for a long time, through real touches, across levels
and game modes, one process a board, and checks that nothing wears out: every
run plays all its moves, no pool ever runs out (the pools say so on the log),
and the memory a run holds stays flat from its first quarter to its end.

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
    samples = []
    while p.poll() is None:
        kb = rss_kb(p.pid)
        if kb:
            samples.append((time.monotonic() - start, kb))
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
    growth = 0
    if len(samples) >= 8:
        early = max(kb for t, kb in samples if t <= took / 4) if any(t <= took / 4 for t, _ in samples) else samples[0][1]
        late = max(kb for _, kb in samples)
        growth = late - early
        if CHECK_MEMORY and growth > GROWTH_LIMIT_KB:
            problems.append(f"memory grew by {growth} kB after the first quarter ({early} -> {late} kB)")
    peak = max((kb for _, kb in samples), default=0)
    return name, problems, took, peak, growth, out


def main():
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
            for name, problems, took, peak, growth, out in pool.map(play, RUNS):
                status = "ok  " if not problems else "FAIL"
                print(f"{status} {name}: {MOVES} moves in {took:.0f} s, peak {peak} kB, "
                      f"grew {growth} kB after the first quarter"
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
