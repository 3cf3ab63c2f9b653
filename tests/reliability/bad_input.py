#!/usr/bin/env python3
"""The game binary against bad input, one row a case: missing or broken assets,
a data folder that is no folder, absurd sizes and counts, unknown flags, level
names with path separators. Every run must end within seconds with its exit
code and the line that says what happened (or play its fallback), and never
crash or trip a sanitizer.

usage: bad_input.py QUORVEL RESOURCES
"""
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

BINARY, RESOURCES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SOURCE = os.path.dirname(RESOURCES)  # holds Resources/, for the relative cases
TIME_LIMIT = 45  # seconds; a sanitizer build on two cores is slow, a hang is not
WORK = tempfile.mkdtemp(prefix="qv-bad-input-")


def original(rel):
    with open(os.path.join(RESOURCES, rel), "rb") as f:
        return f.read()


def half(rel):
    data = original(rel)
    return data[: len(data) // 2]


JUNK = bytes(range(256)) * 16
NESTED_JSON = b"[" * 50000 + b"]" * 50000


def png_claiming(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


def all_in(folder, data):
    where = os.path.join(RESOURCES, folder)
    return {os.path.join(folder, f): data for f in os.listdir(where) if os.path.isfile(os.path.join(where, f))}


def mirror(name, changes):
    """A resource folder like the shipped one (links to its files) with some
    files replaced (bytes) or taken away (None)."""
    root = os.path.join(WORK, name, "res")
    for folder, _, files in os.walk(RESOURCES):
        rel = os.path.relpath(folder, RESOURCES)
        os.makedirs(os.path.join(root, rel), exist_ok=True)
        for f in files:
            path = os.path.normpath(os.path.join(rel, f))
            if path not in changes:
                os.symlink(os.path.join(folder, f), os.path.join(root, path))
    for path, data in changes.items():
        if data is not None:
            with open(os.path.join(root, path), "wb") as f:
                f.write(data)
    return root


LEVEL = ["--level", "1", "--autoplay", "2"]
TEST_SCENE = ["--scene", "test", "--frames", "3"]
SHEETS = ["--scene", "sheets", "--frames", "2"]
PLAYED = r"^autoplay: 2 moves played"
NO_SHEETS = r"^sandbox: the sprite sheets are missing"

# name, arguments, replaced resource files, exit code, a line the run must say.
# "{file}" in an argument is a plain file; "{empty}" an empty folder.
CASES = [
    # The resource folder itself.
    ("no resource folder", ["--resources", "/nonexistent/quorvel"] + LEVEL, None, 1, NO_SHEETS),
    ("resource folder is a file", ["--resources", "{file}"] + TEST_SCENE, None, 1,
     r"^test scene: the sprite sheets are missing"),
    ("empty resource folder", ["--resources", "{empty}"] + SHEETS, None, 1,
     r"^sheets scene: no frame of the hd sprite sheets"),
    ("relative resource folder", ["--resources", "Resources"] + SHEETS, None, 0,
     r"^sheets scene: the [0-9]+ frames of the hd sprite sheets"),
    ("relative QUORVEL_RESOURCES", ["--env", "QUORVEL_RESOURCES=Resources"] + LEVEL, None, 0, PLAYED),
    # Sprite sheets and pictures.
    ("sheet cut in half", LEVEL, {"hd/quorvel_main.plist": half("hd/quorvel_main.plist")}, 1,
     r"quorvel_main.plist\" is not XML"),
    ("sheet of junk", TEST_SCENE, {"hd/quorvel_main.plist": JUNK}, 1, r"quorvel_main.plist\" is not XML"),
    ("sheet with no frames", LEVEL,
     {"hd/quorvel_main.plist": b"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"}, 1,
     r"has no frames"),
    ("sheet missing", SHEETS, {"hd/quorvel_main.plist": None}, 0,
     r"^sheets scene: some sheets or frames of hd are missing"),
    ("picture cut in half", LEVEL, {"hd/quorvel_main.png": half("hd/quorvel_main.png")}, 1,
     r"^Image: cannot decode .*quorvel_main.png"),
    ("picture of junk", TEST_SCENE, {"hd/quorvel_main.png": JUNK}, 1, r"^Image: cannot decode .*Not a PNG"),
    ("empty picture", LEVEL, {"hd/quorvel_main.png": b""}, 1, r"^Image: cannot decode"),
    ("picture of 60000 x 60000", LEVEL, {"hd/quorvel_main.png": png_claiming(60000, 60000)}, 1,
     r"size 60000x60000 out of range"),
    ("particle picture of junk", LEVEL, {"part.png": JUNK}, 0, r"^Image: cannot decode .*part.png"),
    # Property lists the game reads beside the sheets.
    ("particle file cut in half", LEVEL, {"level_up.plist": half("level_up.plist")}, 0, r"level_up.plist"),
    ("particle file of junk", LEVEL, {"level_up.plist": JUNK}, 0, r"level_up.plist\" is not XML"),
    ("particle file of a billion particles", LEVEL,
     {"level_up.plist": original("level_up.plist").replace(b"<real>160</real>", b"<real>1e9</real>")
      .replace(b"<integer>160</integer>", b"<integer>1000000000</integer>")}, 0,
     r"level_up.plist\": maxParticles 1000000000 is more than"),
    # Fonts.
    ("font map of junk", TEST_SCENE, {"fonts/fonts.json": JUNK}, 0,
     r"font map fonts/fonts.json: not valid JSON"),
    ("font map nested too deep", TEST_SCENE, {"fonts/fonts.json": NESTED_JSON}, 0,
     r"font map fonts/fonts.json: not valid JSON"),
    ("fonts of junk", TEST_SCENE, {**all_in("fonts", JUNK), "fonts/fonts.json": original("fonts/fonts.json")},
     0, r"^TextRenderer: cannot open font"),
    # Sounds.
    ("sounds of junk", LEVEL, all_in("sound", JUNK), 0, r"^AudioEngine: cannot decode sound file"),
    ("empty sounds", LEVEL, all_in("sound", b""), 0, r"^AudioEngine: cannot decode sound file"),
    ("no sounds", LEVEL, all_in("sound", None), 0, PLAYED),
    # Levels, texts and configuration.
    ("level of junk", LEVEL, {"levels/level_1.json": JUNK}, 0, r"playing the fallback board"),
    ("level nested too deep", LEVEL, {"levels/level_1.json": NESTED_JSON}, 0, r"playing the fallback board"),
    ("texts of junk", LEVEL, all_in("localized", JUNK), 0, PLAYED),
    ("configuration of junk", LEVEL, {"config/quorvel.json": JUNK}, 0,
     r"^config/quorvel.json: not valid JSON"),
    ("configuration nested too deep", LEVEL, {"config/quorvel.json": NESTED_JSON}, 0,
     r"^config/quorvel.json: not valid JSON"),
    # The data folder and what is saved in it.
    ("data folder is a file", ["--data-dir", "{file}"] + LEVEL, None, 0, r"^FileUtils: cannot create data folder"),
    ("data folder under a file", ["--data-dir", "{file}/data"] + LEVEL, None, 0,
     r"^FileUtils: cannot create data folder"),
    ("settings nested too deep", ["--settings", NESTED_JSON] + LEVEL, None, 0,
     r"^UserDefault: settings file .* is unreadable \(not valid JSON"),
    ("settings of junk", ["--settings", JUNK] + LEVEL, None, 0, r"^UserDefault: settings file .* is unreadable"),
    # The command line.
    ("no size", ["--size", "0x0"], None, 2, r"^quorvel: --size takes WxH"),
    ("absurd size", ["--size", "99999x99999"], None, 2, r"^quorvel: --size takes WxH"),
    ("negative size", ["--size", "-720x1280"], None, 2, r"^quorvel: --size takes WxH"),
    ("frames past a long", ["--frames", "99999999999999999999"] + LEVEL[:2], None, 2,
     r"^quorvel: --frames takes a count"),
    ("moves past a long", ["--level", "1", "--autoplay", "99999999999999999999"], None, 2,
     r"^quorvel: --autoplay takes a count of moves"),
    ("seed past a long", ["--seed", "99999999999999999999999", "--frames", "2"], None, 2,
     r"^quorvel: --seed takes a number"),
    ("absurd scale", ["--scale", "1e30"], None, 2, r"^quorvel: --scale takes a factor"),
    ("scale not a number", ["--scale", "nan"], None, 2, r"^quorvel: --scale takes a factor"),
    ("unknown mode", ["--mode", "99"], None, 2, r"^quorvel: --mode takes a game mode"),
    ("unknown flag", ["--bogus"], None, 2, r"^quorvel: unknown option --bogus"),
    ("empty argument", [""], None, 2, r"^quorvel: unknown option"),
    ("flag without its value", ["--frames"], None, 2, r"^quorvel: --frames needs a value"),
    ("unknown scene", ["--scene", "nope"], None, 2, r"^quorvel: unknown scene nope"),
    ("level name climbing out", ["--level", "../../../etc/passwd", "--autoplay", "2"], None, 0,
     r"playing the fallback board"),
    ("level name with a folder", ["--level", "a/b", "--autoplay", "2"], None, 0, r"playing the fallback board"),
    ("level name absolute", ["--level", "/etc/passwd", "--autoplay", "2"], None, 0, r"playing the fallback board"),
    ("unknown language", ["--lang", "../../x"] + LEVEL, None, 0, r"^Application: unknown language"),
    ("screenshot nowhere", ["--screenshot", "/nonexistent/dir/x.png"] + LEVEL, None, 1,
     r"^Image: cannot write \"/nonexistent/dir/x.png\""),
    ("scene screenshot nowhere", ["--screenshot", "/nonexistent/dir/x.png"] + TEST_SCENE, None, 1,
     r"^Image: cannot write"),
]

# What a crash or a sanitizer leaves on the log.
TROUBLE = re.compile(r"Sanitizer|runtime error:|terminate called|Segmentation|Aborted|core dumped")


def run(case):
    name, args, changes, want_rc, want_line = case
    slug = re.sub(r"[^a-z0-9]+", "-", name)
    os.makedirs(os.path.join(WORK, slug), exist_ok=True)
    data = os.path.join(WORK, slug, "data")
    plain = os.path.join(WORK, slug, "file")
    empty = os.path.join(WORK, slug, "empty")
    with open(plain, "w") as f:
        f.write("not a folder\n")
    os.makedirs(empty, exist_ok=True)
    env = dict(os.environ, QUORVEL_RESOURCES=RESOURCES)
    argv = [BINARY, "--headless", "--seed", "7"]
    if changes is not None:
        argv += ["--resources", mirror(slug, changes)]
    given = []
    it = iter(args)
    for a in it:
        if a == "--env":
            key, value = next(it).split("=", 1)
            env[key] = value
        elif a == "--settings":
            os.makedirs(data, exist_ok=True)
            with open(os.path.join(data, "settings.json"), "wb") as f:
                f.write(next(it))
        else:
            given.append(a.replace("{file}", plain).replace("{empty}", empty))
    # The case's own arguments come last, so one missing its value stays so.
    argv += ([] if "--data-dir" in given else ["--data-dir", data]) + given
    start = time.monotonic()
    try:
        p = subprocess.run(argv, cwd=SOURCE, env=env, capture_output=True, timeout=TIME_LIMIT)
        out = (p.stdout + p.stderr).decode("utf-8", "replace")
        rc = p.returncode
    except subprocess.TimeoutExpired:
        return name, False, f"still running after {TIME_LIMIT} s", time.monotonic() - start
    took = time.monotonic() - start
    problems = []
    if rc != want_rc:
        problems.append(f"exit code {rc}, not {want_rc}")
    if not re.search(want_line, out, re.M):
        problems.append(f"no line matching /{want_line}/")
    if TROUBLE.search(out):
        problems.append("crash or sanitizer report: " + TROUBLE.search(out).group(0))
    if problems:
        tail = "\n      ".join(out.strip().splitlines()[-8:])
        return name, False, "; ".join(problems) + "\n      " + tail, took
    return name, True, f"exit {rc}", took


def main():
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for name, ok, what, took in pool.map(run, CASES):
                print(f"{'ok  ' if ok else 'FAIL'} {took:5.1f} s  {name}: {what}")
                failed += not ok
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    print(f"bad-input: {len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
