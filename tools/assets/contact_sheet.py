#!/usr/bin/python3
"""Contact sheets for reviewing the sprite sheets by eye.

For every folder and sheet it draws each frame (read back from the committed
plist and PNG, so it shows what the game loads) with its name on the tiled
background, and a palette page with every element and boost picture put
through the game's colour shift for all eight colours.

usage: contact_sheet.py RESOURCES_DIR OUT_DIR
"""
import math
import os
import plistlib
import re
import struct
import sys

import cairo

FOLDERS = ("sd", "hd", "ipadhd")
SHEETS = ("quorvel_main", "quorvel_gradient")
SHAPES = ("rect", "circle", "rhombus", "hexagon", "pentagon", "star")
BOOSTS = ("bomb", "horizontal_line", "vertical_line", "cross_line")
# (hue, saturation, value) shift per colour, as the game's table has them
SHIFTS = [(142, -0.08, 0.03), (90, -0.3, 0.08), (-65, 0, 0), (-160, 0, 0),
          (-180, -0.08, 0.03), (0, 0, 0), (0, -1.0, 0.5), (0, 0, 0)]


def parse_rect(text):
    return [int(v) for v in re.findall(r"-?\d+", text)]


def load_frames(folder, sheet):
    with open(os.path.join(folder, sheet + ".plist"), "rb") as f:
        doc = plistlib.load(f)
    tex = cairo.ImageSurface.create_from_png(os.path.join(folder, doc["metadata"]["textureFileName"]))
    frames = {}
    for name, entry in doc["frames"].items():
        if name.endswith(".png"):
            continue  # the ".png" spellings point at the same pixels
        x, y, w, h = parse_rect(entry["frame"])
        sub = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        c = cairo.Context(sub)
        c.set_source_surface(tex, -x, -y)
        c.paint()
        frames[name] = sub
    return frames


def hsv_shift(surf, shift):
    """The colour shift of the game's element textures, pixel by pixel on
    straight (not premultiplied) colours."""
    hue_s, sat_s, val_s = shift
    w, h = surf.get_width(), surf.get_height()
    stride = surf.get_stride()
    data = bytearray(surf.get_data())
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    odata = out.get_data()
    ostride = out.get_stride()
    for y in range(h):
        for x in range(w):
            b, g, r, a = data[y * stride + 4 * x: y * stride + 4 * x + 4]
            if a == 0:
                continue
            # cairo keeps premultiplied pixels: undo that first
            r, g, b = (min(255.0, c * 255.0 / a) for c in (r, g, b))
            mx, mn = max(r, g, b), min(r, g, b)
            v = mx
            delta = mx - mn
            if mx == 0:
                s, hue = 0.0, -1.0
            else:
                s = delta / mx
                if delta == 0:
                    hue = 0.0
                elif r == mx:
                    hue = (g - b) / delta
                elif g == mx:
                    hue = 2 + (b - r) / delta
                else:
                    hue = 4 + (r - g) / delta
                hue *= 60
                if hue < 0:
                    hue += 360
            hh, ss, vv = hue + hue_s, s + sat_s, v + val_s
            if ss <= 0:
                ss = 0.01
            if hh >= 360:
                hh = 0
            xx = hh / 60
            i = int(xx)
            f = xx - i
            p, q, t = vv * (1 - ss), vv * (1 - ss * f), vv * (1 - ss * (1 - f))
            rgb = {0: (vv, t, p), 1: (q, vv, p), 2: (p, vv, t), 3: (p, q, vv),
                   4: (t, p, vv)}.get(i, (vv, p, q))
            rgb = [max(0, min(255, int(c))) for c in rgb]
            o = y * ostride + 4 * x
            odata[o:o + 4] = bytes((rgb[2] * a // 255, rgb[1] * a // 255, rgb[0] * a // 255, a))
    out.mark_dirty()
    return out


def background(ctx, frames, w, h):
    tile = frames.get("tile_background")
    if tile is None:
        ctx.set_source_rgb(0.03, 0.04, 0.1)
        ctx.paint()
        return
    pat = cairo.SurfacePattern(tile)
    pat.set_extend(cairo.EXTEND_REPEAT)
    ctx.set_source(pat)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()


def label(ctx, x, y, text, size=11):
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ctx.set_source_rgb(0.85, 0.9, 1.0)
    ctx.move_to(x, y)
    ctx.show_text(text)


def contact(frames, extra_bg, path):
    names = sorted(frames, key=lambda n: (-frames[n].get_height(), n))
    cols, cell_pad = 6, 16
    colw = max(160, max(f.get_width() for f in frames.values()) // 2 + 20)
    rows = []
    row, roww = [], 0
    for n in names:
        fw = max(colw, frames[n].get_width() + cell_pad)
        if row and (roww + fw > cols * colw):
            rows.append(row)
            row, roww = [], 0
        row.append(n)
        roww += fw
    if row:
        rows.append(row)
    heights = [max(frames[n].get_height() for n in r) + 30 for r in rows]
    width = cols * colw + 20
    height = sum(heights) + 20
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surf)
    background(ctx, extra_bg, width, height)
    y = 10
    for r, rh in zip(rows, heights):
        x = 10
        for n in r:
            f = frames[n]
            fw = max(colw, f.get_width() + cell_pad)
            ctx.set_source_rgba(1, 1, 1, 0.06)
            ctx.rectangle(x, y, f.get_width(), f.get_height())
            ctx.fill()
            ctx.set_source_surface(f, x, y)
            ctx.paint()
            label(ctx, x, y + f.get_height() + 14, "%s %dx%d" % (n, f.get_width(), f.get_height()))
            x += fw
        y += rh
    surf.write_to_png(path)


def palette(frames, path):
    names = SHAPES + BOOSTS
    size = frames["rect"].get_width()
    cell = size + 8
    width, height = cell * 8 + 120, cell * len(names) + 40
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surf)
    background(ctx, frames, width, height)
    for c in range(8):
        label(ctx, 120 + c * cell, 20, "colour %d" % c)
    for r, n in enumerate(names):
        label(ctx, 8, 40 + r * cell + size / 2, n)
        for c, shift in enumerate(SHIFTS):
            t = hsv_shift(frames[n], shift)
            if n in BOOSTS:
                # an overlay sits over an element of its own colour
                ctx.set_source_surface(hsv_shift(frames["circle"], shift), 120 + c * cell, 30 + r * cell)
                ctx.paint()
            ctx.set_source_surface(t, 120 + c * cell, 30 + r * cell)
            ctx.paint()
    surf.write_to_png(path)


def mock_screen(main, grad, path, W=720, H=1280):
    """A still of a stage-mode screen laid out the way the game places its
    pieces, to judge the pictures together: panels, level bar, a lit chain."""
    import random
    rnd = random.Random(7)
    E = W // 8
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(surf)
    pat = cairo.SurfacePattern(grad["tile_background"])
    pat.set_extend(cairo.EXTEND_REPEAT)
    ctx.set_source(pat)
    ctx.paint()
    panel = grad["bg_panels"]
    ph = panel.get_height()
    top_band, bottom_band = int(0.187 * ph), int(0.219 * ph)
    cols, rows = 7, 9
    fw, fh = cols * E, rows * E
    ox = (W - fw) // 2
    oy = top_band + ((H - top_band - bottom_band) - fh) // 2
    # the canvas: lights of a chain, then the grid tile lit by their alpha
    canvas = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    cc = cairo.Context(canvas)
    chain = [(1, 2), (2, 3), (3, 3), (4, 4), (5, 4)]
    part = grad["part"]
    for i, (c, r) in enumerate(chain):
        scale = 5.0 * (i + 1) ** 0.25
        x, y = ox + c * E + E / 2, oy + r * E + E / 2
        cc.save()
        cc.translate(x, y)
        cc.scale(scale, scale)
        cc.translate(-part.get_width() / 2, -part.get_height() / 2)
        cc.set_operator(cairo.OPERATOR_ADD)
        cc.set_source_surface(hsv_shift(part, (0, 0, 0)), 0, 0)
        cc.paint_with_alpha(0.9)
        cc.restore()
    # tint the lights in the chain's colour (green)
    tint = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    tc = cairo.Context(tint)
    tc.set_source_rgb(5 / 255, 254 / 255, 102 / 255)
    tc.mask_surface(canvas, 0, 0)
    ctx.set_source_surface(tint, 0, 0)
    ctx.paint()
    grid = grad["grid_tile"]
    gs = E / grid.get_width()
    gpat = cairo.SurfacePattern(grid)
    gpat.set_extend(cairo.EXTEND_REPEAT)
    m = cairo.Matrix(xx=1 / gs, yy=1 / gs, x0=0, y0=0)
    gpat.set_matrix(m)
    lit = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    lc = cairo.Context(lit)
    lc.set_source(gpat)
    lc.mask_surface(canvas, 0, 0)
    ctx.set_source_surface(lit, 0, 0)
    ctx.paint()
    shapes = [hsv_shift(main[n], SHIFTS[k]) for k, n in enumerate(SHAPES)]
    for c in range(cols):
        for r in range(rows):
            k = 2 if (c, r) in chain else rnd.randrange(6)
            f = shapes[k]
            sc = E / f.get_width()
            ctx.save()
            ctx.translate(ox + c * E, oy + r * E)
            ctx.scale(sc, sc)
            ctx.set_source_surface(f, 0, 0)
            ctx.paint()
            ctx.restore()
    for y0 in (H - int(0.356 * ph), -int(0.737 * ph)):
        pp = cairo.SurfacePattern(panel)
        pp.set_extend(cairo.EXTEND_REPEAT)
        pp.set_matrix(cairo.Matrix(x0=0, y0=-y0))
        ctx.set_source(pp)
        ctx.rectangle(0, y0, W, ph)
        ctx.fill()
    def put(f, cx, cy):
        ctx.set_source_surface(f, cx - f.get_width() / 2, cy - f.get_height() / 2)
        ctx.paint()
    bg = grad["progres_bar_bg"]
    put(bg, W / 2, -0.3 * bg.get_height() + bg.get_height() / 2)
    bar = grad["progres_bar"]
    ctx.save()
    ctx.translate(W / 2, 0.305 * bg.get_height())
    ctx.scale(0.7, 0.7)
    put(bar, 0, 0)
    ctx.restore()
    pause = main["pause"]
    put(pause, W - 0.2 * pause.get_width() - pause.get_width() * 0.6, H - 0.2 * pause.get_height() - pause.get_height() / 2)
    put(main["hint_into"], 0.2 * 128 + 64, H - 0.2 * 128 - 64)
    put(main["refresh_field"], 0.2 * 128 + 1.1 * 128 + 53, H - 0.2 * 128 - 64)
    surf.write_to_png(path)


def main():
    res, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for folder in FOLDERS:
        grad = load_frames(os.path.join(res, folder), "quorvel_gradient")
        for sheet in SHEETS:
            frames = grad if sheet == "quorvel_gradient" else load_frames(os.path.join(res, folder), sheet)
            contact(frames, grad, os.path.join(out, "%s_%s.png" % (folder, sheet)))
        if folder == "hd":
            main_frames = load_frames(os.path.join(res, folder), "quorvel_main")
            main_frames["tile_background"] = grad["tile_background"]
            palette(main_frames, os.path.join(out, "hd_palette.png"))
            mock_screen(main_frames, grad, os.path.join(out, "hd_mock_game.png"))
    print("contact sheets in", out)


if __name__ == "__main__":
    main()
