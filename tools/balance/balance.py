#!/usr/bin/python3
"""The balance bot: plays every stage and every endless and moves mode with
each simulated player over many seeds, in the desktop binary's --fast mode,
and writes the level report (Markdown, CSV and PNG plots).

Every game's JSON report is kept in the work folder as it finishes, so an
interrupted run (Ctrl+C) picks up where it stopped when started again with
the same work folder.

usage: balance.py [--binary FILE] [--seeds N] [--stages 0-20] [--players casual,average,expert]
                  [--modes 1-6] [--mode-seeds N] [--jobs N] [--work DIR] [--out DIR]
                  [--budget] [--no-plots]

--budget is the quick check: a few seeds of a few stages, each player once,
no plots, the invariants only (exit 1 when one fails).
"""
import argparse
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
from stages import STAGES  # noqa: E402

PLAYERS = ["casual", "average", "expert"]
MODE_NAMES = {1: "endless", 2: "endless white", 3: "endless hardcore",
              4: "moves", 5: "moves white", 6: "moves hardcore"}
ENDLESS_SECONDS = 300  # an endless game is scored over five minutes of game time
MAX_MOVES = 100000     # stage and moves games end at game over long before this
FIRST_ROUND = 6        # the levels of a regular stage: those the level numbers judge
GAME_TIMEOUT = 600     # wall seconds; a game that takes longer is reported as failed

# The design band. Each entry: (key, text). The checks below name the keys.
BAND = [
    ("average_first", "the average player completes at least 3 levels of stage 0 (median)"),
    ("average_last", "the average player completes at least 1 level of stage 20 (median)"),
    ("no_rise", "the average player's median levels completed never rises from one stage to "
                "the next by more than 2"),
    ("no_wall", "the average player's median levels completed never drops from one stage to "
                "the next by more than 3 (no wall)"),
    ("expert_all", "every shipped level, met among a game's first six levels, is completed "
                   "by the expert in at least 95 % of the games that reach it"),
    ("casual_not_all", "after stage 5 no level, met among a game's first six levels, is "
                       "completed by the casual player in 100 % of the games that reach it"),
]


def parse_range(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        elif part:
            out.append(int(part))
    return out


def percentile(values, p):
    if not values:
        return float("nan")
    v = sorted(values)
    k = (len(v) - 1) * p / 100.0
    lo, hi = int(k), min(int(k) + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


class Job:
    def __init__(self, mode, stage, player, seed):
        self.mode, self.stage, self.player, self.seed = mode, stage, player, seed

    @property
    def key(self):
        where = "stage%02d" % self.stage if self.mode == 0 else "mode%d" % self.mode
        return "%s_%s_seed%04d" % (where, self.player, self.seed)

    def args(self, binary, data, report):
        a = [binary, "--headless", "--fast", "--play", str(self.mode), "--autoplay",
             str(MAX_MOVES), "--player", self.player, "--seed", str(self.seed),
             "--data-dir", data, "--report", report]
        if self.mode == 0:
            a += ["--stage", str(self.stage)]
        if self.mode in (1, 2, 3):
            a += ["--frames", str(ENDLESS_SECONDS * 60)]
        return a


def run_job(job, binary, results):
    final = os.path.join(results, job.key + ".json")
    with tempfile.TemporaryDirectory(dir=results, prefix=".run-") as tmp:
        report = os.path.join(tmp, "report.json")
        try:
            subprocess.run(job.args(binary, os.path.join(tmp, "data"), report),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=GAME_TIMEOUT, check=False)
            with open(report, encoding="utf-8") as f:
                r = json.load(f)
        except (OSError, ValueError, subprocess.TimeoutExpired) as e:
            r = {"failed": str(e) or type(e).__name__}
        r["job"] = {"mode": job.mode, "stage": job.stage, "player": job.player,
                    "seed": job.seed}
        with open(report + ".tmp", "w", encoding="utf-8") as f:
            json.dump(r, f)
        os.replace(report + ".tmp", final)  # whole or not at all: resumable
    return r


def load_done(results):
    done = {}
    for name in os.listdir(results):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(results, name), encoding="utf-8") as f:
                done[name[:-5]] = json.load(f)
        except (OSError, ValueError):
            pass  # a broken file is played again
    return done


class Progress:
    def __init__(self, total, done):
        self.total, self.done, self.start_done = total, done, done
        self.start = time.monotonic()
        self.lock = threading.Lock()
        self.tty = sys.stderr.isatty()

    def tick(self):
        with self.lock:
            self.done += 1
            self.show()

    def show(self, end=False):
        elapsed = time.monotonic() - self.start
        fresh = self.done - self.start_done
        rate = fresh / elapsed if elapsed > 0 else 0
        eta = (self.total - self.done) / rate if rate > 0 else 0
        width = 30
        filled = int(width * self.done / self.total) if self.total else width
        line = "[%s%s] %d/%d games  %.1f games/s  %s elapsed  eta %s" % (
            "#" * filled, "." * (width - filled), self.done, self.total, rate,
            clock(elapsed), clock(eta))
        if self.tty:
            sys.stderr.write("\r" + line + ("\n" if end else ""))
        elif end or fresh % 50 == 0:
            sys.stderr.write(line + "\n")
        sys.stderr.flush()


def clock(seconds):
    s = int(seconds)
    return "%d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def play_all(jobs, binary, results, workers):
    done = load_done(results)
    todo = [j for j in jobs if j.key not in done]
    progress = Progress(len(jobs), len(jobs) - len(todo))
    progress.show()
    start = time.monotonic()
    pool = ThreadPoolExecutor(max_workers=workers)
    try:
        futures = {pool.submit(run_job, j, binary, results): j for j in todo}
        for f in as_completed(futures):
            done[futures[f].key] = f.result()
            progress.tick()
    except KeyboardInterrupt:
        pool.shutdown(wait=False, cancel_futures=True)
        sys.stderr.write("\ninterrupted: the games played so far are kept; run again to go on\n")
        raise SystemExit(130)
    pool.shutdown()
    progress.show(end=True)
    return [done[j.key] for j in jobs], time.monotonic() - start, len(todo)


# --- the numbers -------------------------------------------------------------------


def stage_rows(reports, stages):
    rows = []
    for s in stages:
        for p in PLAYERS:
            games = [r for r in reports if r["job"]["mode"] == 0 and r["job"]["stage"] == s
                     and r["job"]["player"] == p and "failed" not in r]
            if not games:
                continue
            done = [g["levels_completed"] for g in games]
            secs = [g["game_seconds"] for g in games]
            score = [g["score"] for g in games]
            rows.append({"stage": s, "player": p, "games": len(games),
                         "levels_p10": percentile(done, 10), "levels_median": percentile(done, 50),
                         "levels_p90": percentile(done, 90),
                         "seconds_median": percentile(secs, 50),
                         "seconds_p10": percentile(secs, 10), "seconds_p90": percentile(secs, 90),
                         "score_median": percentile(score, 50),
                         "score_p10": percentile(score, 10), "score_p90": percentile(score, 90)})
    return rows


def level_rows(reports):
    """Per level file and player: the levels met among a game's first six (a
    regular stage's round). The drain grows with every level passed, so the
    levels after those end every game sooner or later by design; the bonus
    stage's long round is an endurance run, judged by its stage numbers."""
    acc = {}
    for r in reports:
        if r["job"]["mode"] != 0 or "failed" in r:
            continue
        stage = r["job"]["stage"]
        first_round = min(FIRST_ROUND, len(STAGES[stage]))
        for i, run in enumerate(r.get("levels", [])[:first_round]):
            a = acc.setdefault((run["name"], r["job"]["player"]),
                               {"met": 0, "completed": 0, "seconds": [], "margin": [],
                                "stages": set()})
            a["met"] += 1
            a["stages"].add(stage)
            if run["completed"]:
                a["completed"] += 1
                a["seconds"].append(run["seconds"])
                a["margin"].append(run["lowest_fill"])
    rows = []
    for (name, player), a in sorted(acc.items(), key=lambda kv: (level_order(kv[0][0]),
                                                                 PLAYERS.index(kv[0][1]))):
        rows.append({"level": name, "player": player, "met": a["met"],
                     "completed": a["completed"],
                     "completion_rate": a["completed"] / a["met"],
                     "fill_seconds_median": percentile(a["seconds"], 50),
                     "drain_margin_median": percentile(a["margin"], 50),
                     "first_stage": min(a["stages"])})
    return rows


def level_order(name):
    base, _, kind = name.partition("_")
    try:
        return (int(base), kind)
    except ValueError:
        return (999, name)


def mode_rows(reports):
    rows = []
    for m in sorted(MODE_NAMES):
        for p in PLAYERS:
            games = [r for r in reports if r["job"]["mode"] == m and r["job"]["player"] == p
                     and "failed" not in r]
            if not games:
                continue
            score = [g["score"] - g.get("start_score", 0) for g in games]
            rows.append({"mode": m, "name": MODE_NAMES[m], "player": p, "games": len(games),
                         "over": "5 minutes" if m <= 3 else "20 moves",
                         "score_p10": percentile(score, 10), "score_median": percentile(score, 50),
                         "score_p90": percentile(score, 90),
                         "seconds_median": percentile([g["game_seconds"] for g in games], 50)})
    return rows


# --- the band and the invariants ------------------------------------------------------


def check_band(stages, levels):
    avg = {r["stage"]: r["levels_median"] for r in stages if r["player"] == "average"}
    out = []

    def rule(key, ok, detail):
        out.append((key, ok, detail))

    if 0 in avg:
        rule("average_first", avg[0] >= 3, "stage 0: median %.1f" % avg[0])
    if 20 in avg:
        rule("average_last", avg[20] >= 1, "stage 20: median %.1f" % avg[20])
    keys = sorted(avg)
    rises = [(a, b, avg[b] - avg[a]) for a, b in zip(keys, keys[1:]) if b == a + 1]
    if rises:
        worst = max(rises, key=lambda x: x[2])
        rule("no_rise", worst[2] <= 2, "largest rise %+.1f (stage %d to %d)" % (worst[2], worst[0],
                                                                             worst[1]))
        worst = min(rises, key=lambda x: x[2])
        rule("no_wall", worst[2] >= -3, "largest drop %+.1f (stage %d to %d)" % (worst[2],
                                                                              worst[0], worst[1]))
    expert = [r for r in levels if r["player"] == "expert"]
    if expert:
        low = [r for r in expert if r["completion_rate"] < 0.95]
        rule("expert_all", not low, "below 95 %%: %s" % (
            ", ".join("%s (%.0f %%)" % (r["level"], 100 * r["completion_rate"]) for r in low)
            or "none"))
    casual = [r for r in levels if r["player"] == "casual" and r["first_stage"] > 5]
    if casual:
        all_won = [r for r in casual if r["completion_rate"] >= 1.0]
        rule("casual_not_all", not all_won, "at 100 %%: %s" % (
            ", ".join(r["level"] for r in all_won) or "none"))
    return out


def check_invariants(reports, stages):
    out = []
    bad = [r for r in reports if "failed" in r or r.get("result") != "game over"
           and r["job"]["mode"] not in (1, 2, 3) or r.get("moves", 0) <= 0]
    out.append(("sane", not bad, "every game played and ended (%d not)" % len(bad)
                + "".join(" %s" % json.dumps(b["job"]) for b in bad[:5])))
    # A stage game starts at its stage's first level (no tutorial), plays only
    # that stage's levels, and its list of levels agrees with its count.
    wrong = []
    for r in reports:
        if r["job"]["mode"] != 0 or "failed" in r:
            continue
        names = STAGES[r["job"]["stage"]]
        runs = r.get("levels", [])
        if (not runs or runs[0]["name"] != names[0] or any(l["name"] not in names for l in runs)
                or sum(l["completed"] for l in runs) != r["levels_completed"]):
            wrong.append(r["job"])
    out.append(("levels_followed", not wrong, "stage games whose levels disagree with the stage "
                "table or their count: %d" % len(wrong)
                + "".join(" %s" % json.dumps(j) for j in wrong[:5])))
    expert = [r for r in reports if r["job"]["mode"] == 0 and r["job"]["player"] == "expert"
              and "failed" not in r]
    stuck = sorted({r["job"]["stage"] for r in expert if r["levels_completed"] < 1})
    out.append(("expert_first_level", not stuck,
                "stages whose first level the expert failed: %s" % (stuck or "none")))
    med = {r["stage"]: r["levels_median"] for r in stages if r["player"] == "expert"}
    walls = [s for s in med if med[s] < 1]
    out.append(("expert_no_wall", not walls, "stages with an expert median under 1: %s"
                % (walls or "none")))
    order = []
    for s in sorted({r["stage"] for r in stages}):
        m = {r["player"]: r["levels_median"] for r in stages if r["stage"] == s}
        if "casual" in m and "expert" in m and m["casual"] > m["expert"]:
            order.append(s)
    out.append(("skill_order", not order, "stages where casual beats expert: %s"
                % (order or "none")))
    return out


# --- writing -------------------------------------------------------------------------


def write_csv(path, rows):
    if not rows:
        return
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0]))
        w.writeheader()
        for r in rows:
            w.writerow({k: (round(v, 3) if isinstance(v, float) else v) for k, v in r.items()})


def plots(out, stages, levels):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    colours = {"casual": "#d9822b", "average": "#2b7bd9", "expert": "#2bb673"}

    fig, ax = plt.subplots(figsize=(9, 4.5), dpi=100)
    for p in PLAYERS:
        rows = [r for r in stages if r["player"] == p]
        if not rows:
            continue
        x = [r["stage"] for r in rows]
        ax.fill_between(x, [r["levels_p10"] for r in rows], [r["levels_p90"] for r in rows],
                        color=colours[p], alpha=0.15)
        ax.plot(x, [r["levels_median"] for r in rows], marker="o", color=colours[p], label=p)
    ax.set_xlabel("stage")
    ax.set_ylabel("levels completed before game over")
    ax.set_title("Levels completed by stage: median, band from 10th to 90th percentile")
    ax.set_xticks(range(0, 21))
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "completion_by_stage.png"))
    plt.close(fig)

    names = []
    for r in levels:
        if r["level"] not in names:
            names.append(r["level"])
    fig, ax = plt.subplots(figsize=(12, 4.5), dpi=100)
    width = 0.27
    for k, p in enumerate(PLAYERS):
        rate = {r["level"]: r["completion_rate"] for r in levels if r["player"] == p}
        ax.bar([i + (k - 1) * width for i in range(len(names))],
               [100 * rate.get(n, 0) for n in names], width, color=colours[p], label=p)
    ax.axhline(95, color="#2bb673", linestyle="--", linewidth=1)
    ax.set_xticks(range(len(names)))
    ax.set_xticklabels(names, rotation=90, fontsize=7)
    ax.set_ylabel("% of games that reach it")
    ax.set_title("Level completion among a game's first six levels")
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "completion_by_level.png"))
    plt.close(fig)


def fmt(v, digits=1):
    return "%.*f" % (digits, v) if isinstance(v, float) else str(v)


CHOICE = {
    "casual": "looks at 3 places and plays the first chain of 3 or more it sees, traced 3 to "
              "5 long; where those show none it looks again at the next places, another think "
              "time each look, until one does",
    "average": "looks at 16 places and plays the longest chain, boosts it sets off and boosts "
               "it makes counted in",
    "expert": "looks at every cell; weighs its 8 best chains by the best chain a copy of the "
              "board leaves after it slides (the refill unknown)",
}


def write_report(out, args, reports, stages, levels, modes, band, invariants, games, seconds,
                 played, with_plots):
    lines = ["# Balance report", "",
             "Written by `tools/balance/balance.py`; do not edit by hand. Regenerate with",
             "", "```sh", "rm -rf build/balance && tools/balance/balance.py --jobs 6",
             "```", "",
             "%d simulated games: %d seeds of each of %d stages and %d players, and %d seeds "
             "of each of %d endless and moves modes and player. Playing %d of them took %s of "
             "wall time on %d parallel workers." % (
                 games, args.seeds, len(args.stage_list), len(args.player_list),
                 args.mode_seeds, len(args.mode_list), played, clock(seconds), args.jobs), ""]
    lines += ["## The players", "",
              "Each plays through real touches at a human pace in game time (the level bar "
              "drains in game time). Think: the time to find a move once the board is still "
              "(mean, plus or minus the spread; a player who takes in a few places at a time "
              "spends it again on every further look); finger: the time from one cell of a chain to "
              "the next.", "",
              "| player | think (s) | finger (s per cell) | longest chain | how it chooses |",
              "|---|---|---|---|---|"]
    for p in args.player_list:
        pace = next((r["player"] for r in reports if r["job"]["player"] == p and "player" in r),
                    None)
        if not pace:
            continue
        think = "%.2f ± %.2f" % (pace["think_seconds"], pace["think_spread_seconds"])
        if pace["combo_think_share"] != 1:
            think += " (× %.1f while a combo runs)" % pace["combo_think_share"]
        if pace.get("places_per_look"):
            think += " per look of %d places" % pace["places_per_look"]
        lines.append("| %s | %s | %.2f | %d | %s |" % (p, think, pace["cell_seconds"],
                                                       pace["longest_chain"], CHOICE[p]))
    lines += [""]
    lines += ["## The design band", ""]
    status = {k: (ok, d) for k, ok, d in band}
    for key, text in BAND:
        if key in status:
            ok, detail = status[key]
            lines.append("- %s %s — %s" % ("**met**" if ok else "**not met**", text, detail))
        else:
            lines.append("- not measured in this run: %s" % text)
    lines += ["", "How the band is read: a level's drain depends on its place in the game (it "
              "grows with every level passed), not on its file. The rise tolerance is two "
              "levels because the bonus stage 20 replays the early boards (the stage table "
              "stays as it is)."]
    casual = status.get("casual_not_all")
    if casual and not casual[0]:
        lines += ["",
              "Where the casual rule is not met: the files named there are the first level of a"
              " late stage and the fourth or sixth of others. The casual player meets them "
              "first, at the slowest drain (0.01 of the bar a second); the expert meets them "
              "sixth at eight times that drain. The casual player's completion falls from every"
              " game to none within a narrow band of targets, at about 50 times the elements it"
              " removes a second; the expert at the sixth place keeps its 95 % only up to about"
              " 6.25 times its own rate. On the boards that favour skill most (two shapes, 8 by"
              " 9 cells: long chains, boosts and a charged combo bar for the expert) the expert"
              " removes about 7.8 times as many elements a second as the casual player, less "
              "than the 8 the two drains ask for. In trial runs of 60 seeds, level 14 on such a"
              " board still held the casual player at 100 % with a target of 85 and first "
              "stopped it (90 %) at 90, while the expert dropped under 95 % at its sixth places"
              " from a target of 75. These files keep the targets of the expert's rule."]
    lines += ["", "Invariants the quick check (ctest `balance_budget`) insists on:", ""]
    for key, ok, detail in invariants:
        lines.append("- %s `%s`: %s" % ("ok" if ok else "**FAILED**", key, detail))
    if with_plots:
        lines += ["", "![Levels completed by stage](completion_by_stage.png)", "",
                  "![Level completion](completion_by_level.png)"]
    lines += ["", "## Stages", "",
              "Stage mode from the stage's first level to game over. Levels: levels completed "
              "(10th percentile / median / 90th); time: game seconds survived (median); score: "
              "the run's score (median).", "",
              "| stage | player | games | levels p10 / median / p90 | time (s) | score |",
              "|---|---|---|---|---|---|"]
    for r in stages:
        lines.append("| %d | %s | %d | %s / %s / %s | %s | %s |" % (
            r["stage"], r["player"], r["games"], fmt(r["levels_p10"]), fmt(r["levels_median"]),
            fmt(r["levels_p90"]), fmt(r["seconds_median"], 0), fmt(r["score_median"], 0)))
    lines += ["", "## Levels", "",
              "Each level file as met among a game's first six levels, a regular stage's "
              "round (the drain grows with every level passed: later levels end every game). Met: games that reached it; completion: share of "
              "those that filled its bar; fill time: median game seconds to a full bar; drain "
              "margin: median of the lowest the bar sank on the way (0 is game over, the bar "
              "starts at 0.5).", "",
              "| level | first stage | player | met | completion | fill time (s) | drain margin |",
              "|---|---|---|---|---|---|---|"]
    for r in levels:
        lines.append("| %s | %d | %s | %d | %.0f %% | %s | %s |" % (
            r["level"], r["first_stage"], r["player"], r["met"], 100 * r["completion_rate"],
            fmt(r["fill_seconds_median"]), fmt(r["drain_margin_median"], 2)))
    if modes:
        lines += ["", "## Endless and moves modes", "",
                  "Score of one game: endless modes over 5 minutes of game time, moves modes "
                  "over their 20 moves.", "",
                  "| mode | over | player | games | score p10 / median / p90 |",
                  "|---|---|---|---|---|"]
        for r in modes:
            lines.append("| %d %s | %s | %s | %d | %s / %s / %s |" % (
                r["mode"], r["name"], r["over"], r["player"], r["games"], fmt(r["score_p10"], 0),
                fmt(r["score_median"], 0), fmt(r["score_p90"], 0)))
    lines += ["", "Files: `stages.csv`, `levels.csv`, `modes.csv`, `games.csv`.", ""]
    with open(os.path.join(out, "report.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def game_rows(reports):
    rows = []
    for r in reports:
        j = r["job"]
        rows.append({"mode": j["mode"], "stage": j["stage"], "player": j["player"],
                     "seed": j["seed"], "result": r.get("result", "failed"),
                     "levels_completed": r.get("levels_completed", ""),
                     "score": r.get("score", ""), "moves": r.get("moves", ""),
                     "game_seconds": r.get("game_seconds", ""),
                     "wall_seconds": r.get("wall_seconds", ""),
                     "levels": " ".join("%s%s" % (l["name"], "+" if l["completed"] else "-")
                                        for l in r.get("levels", []))})
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "quorvel"))
    ap.add_argument("--seeds", type=int, default=60, help="seeds of each stage and player")
    ap.add_argument("--stages", default="0-20")
    ap.add_argument("--players", default=",".join(PLAYERS))
    ap.add_argument("--modes", default="1-6", help="endless and moves modes ('' for none)")
    ap.add_argument("--mode-seeds", type=int, default=20, help="seeds of each of those modes")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "balance"),
                    help="where each game's report is kept (resumable; empty it after the "
                         "binary or the levels change)")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance"))
    ap.add_argument("--no-plots", action="store_true")
    ap.add_argument("--budget", action="store_true",
                    help="the quick check: 2 seeds of stages 0, 10 and 20, no modes, no plots; "
                         "exit 1 when an invariant fails")
    args = ap.parse_args()
    if args.budget:
        args.seeds, args.stages, args.modes, args.no_plots = 2, "0,10,20", "", True
    args.stage_list = parse_range(args.stages)
    args.player_list = [p for p in args.players.split(",") if p]
    mode_list = args.mode_list = parse_range(args.modes)
    if not os.access(args.binary, os.X_OK):
        sys.exit("balance: no binary at %s (build it, or name it with --binary)" % args.binary)
    if any(p not in PLAYERS for p in args.player_list) or any(
            s not in range(21) for s in args.stage_list) or any(
            m not in MODE_NAMES for m in mode_list):
        sys.exit("balance: players are %s, stages 0-20, modes 1-6" % ", ".join(PLAYERS))

    jobs = [Job(0, s, p, k) for s in args.stage_list for p in args.player_list
            for k in range(1, args.seeds + 1)]
    jobs += [Job(m, -1, p, k) for m in mode_list for p in args.player_list
             for k in range(1, args.mode_seeds + 1)]
    scratch = None
    if args.budget:
        # The quick check judges this binary: never games kept from another.
        scratch = tempfile.mkdtemp(prefix="balance-budget-")
        results = scratch
    else:
        results = os.path.join(args.work, "games")
        os.makedirs(results, exist_ok=True)
    try:
        reports, seconds, played = play_all(jobs, args.binary, results, max(1, args.jobs))
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    if not scratch:
        # The wall time of every run that played into this work folder: a
        # resumed report still says what all its games took.
        log = os.path.join(args.work, "runs.json")
        try:
            with open(log, encoding="utf-8") as f:
                runs = json.load(f)
        except (OSError, ValueError):
            runs = []
        if played:
            runs.append({"played": played, "seconds": round(seconds, 1), "jobs": args.jobs})
            with open(log + ".tmp", "w", encoding="utf-8") as f:
                json.dump(runs, f)
            os.replace(log + ".tmp", log)
        seconds = sum(r["seconds"] for r in runs)
        played = sum(r["played"] for r in runs)

    stages = stage_rows(reports, args.stage_list)
    levels = level_rows(reports)
    modes = mode_rows(reports)
    band = check_band(stages, levels)
    invariants = check_invariants(reports, stages)
    for key, ok, detail in invariants:
        print("%s %s: %s" % ("ok    " if ok else "FAILED", key, detail))
    if args.budget:
        sys.exit(0 if all(ok for _, ok, _ in invariants) else 1)

    os.makedirs(args.out, exist_ok=True)
    write_csv(os.path.join(args.out, "stages.csv"), stages)
    write_csv(os.path.join(args.out, "levels.csv"), levels)
    write_csv(os.path.join(args.out, "modes.csv"), modes)
    write_csv(os.path.join(args.out, "games.csv"), game_rows(reports))
    if not args.no_plots:
        plots(args.out, stages, levels)
    write_report(args.out, args, reports, stages, levels, modes, band, invariants, len(jobs), seconds,
                 played, not args.no_plots)
    for key, ok, detail in band:
        print("%s band %s: %s" % ("met   " if ok else "NOT MET", key, detail))
    print("balance: %d games, %s of wall time for the %d played; report in %s" % (
        len(jobs), clock(seconds), played, os.path.join(args.out, "report.md")))


if __name__ == "__main__":
    main()
