#!/usr/bin/python3
"""Draws every picture at the three folder scales and packs them into the two
sprite sheets (property list "format" 2 plus a straight-alpha PNG).

usage: make_sheets.py RESOURCES_DIR
"""
import os
import plistlib
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import PICTURES  # noqa: E402

FOLDERS = (("sd", 0.5), ("hd", 1.0), ("ipadhd", 1.5))
SHEETS = {"main": "quorvel_main", "gradient": "quorvel_gradient"}
PAD = 2          # transparent pixels around every frame, against bleeding
MAX_SIDE = 2048


def render(pic, s):
    if pic["fixed"]:
        w, h = pic["w"], pic["h"]
    else:
        w, h = max(1, round(pic["w"] * s)), max(1, round(pic["h"] * s))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    pic["draw"](ctx, w, h, s)
    surf.flush()
    return surf


def pot(n):
    p = 1
    while p < n:
        p *= 2
    return p


def pack(items, width):
    """Shelf packing, tallest first. items: list of (name, w, h). Returns
    ({name: (x, y)}, used height) or None when a frame is wider than the sheet."""
    order = sorted(items, key=lambda it: (-it[2], -it[1], it[0]))
    x = y = shelf = 0
    places = {}
    for name, w, h in order:
        cw, ch = w + 2 * PAD, h + 2 * PAD
        if cw > width:
            return None
        if x + cw > width:
            y += shelf
            x = shelf = 0
        places[name] = (x + PAD, y + PAD)
        x += cw
        shelf = max(shelf, ch)
    return places, y + shelf


def best_layout(items):
    """The smallest power-of-two sheet (by area, then squarer) that holds all."""
    best = None
    for width in (128, 256, 512, 1024, 2048):
        got = pack(items, width)
        if got is None:
            continue
        places, used = got
        height = pot(used)
        if height > MAX_SIDE:
            continue
        key = (width * height, abs(width - height))
        if best is None or key < best[0]:
            best = (key, width, height, places)
    if best is None:
        raise SystemExit("sprite sheet does not fit in %dx%d" % (MAX_SIDE, MAX_SIDE))
    return best[1], best[2], best[3]


def write_sheet(folder, sheet_name, frames):
    """frames: {name: surface}. Writes NAME.png and NAME.plist into folder."""
    items = [(n, f.get_width(), f.get_height()) for n, f in frames.items()]
    width, height, places = best_layout(items)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(sheet)
    plist_frames = {}
    for name, surf in sorted(frames.items()):
        x, y = places[name]
        w, h = surf.get_width(), surf.get_height()
        ctx.set_source_surface(surf, x, y)
        ctx.rectangle(x, y, w, h)
        ctx.fill()
        entry = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
        # the game asks for some pictures as "name.png" and strips the suffix
        # before the lookup; answering to both spellings costs nothing
        plist_frames[name] = entry
        plist_frames[name + ".png"] = dict(entry)
    sheet.flush()
    png = sheet_name + ".png"
    sheet.write_to_png(os.path.join(folder, png))
    doc = {
        "frames": plist_frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": png,
            "size": "{%d,%d}" % (width, height),
            "textureFileName": png,
        },
    }
    with open(os.path.join(folder, sheet_name + ".plist"), "wb") as f:
        plistlib.dump(doc, f, fmt=plistlib.FMT_XML, sort_keys=True)
    return width, height


def main():
    res = sys.argv[1]
    for folder, s in FOLDERS:
        out = os.path.join(res, folder)
        os.makedirs(out, exist_ok=True)
        by_sheet = {k: {} for k in SHEETS}
        for pic in PICTURES:
            by_sheet[pic["sheet"]][pic["name"]] = render(pic, s)
        for key, sheet_name in SHEETS.items():
            w, h = write_sheet(out, sheet_name, by_sheet[key])
            print("%s/%s.png %dx%d, %d frames" % (folder, sheet_name, w, h, len(by_sheet[key])))
    # The particle emitters load "part.png" as a plain texture by file name, so
    # it also lives where the default search path finds it.
    part = next(p for p in PICTURES if p["name"] == "part")
    render(part, 1.0).write_to_png(os.path.join(res, "part.png"))


if __name__ == "__main__":
    main()
