"""The desktop's application icon at every hicolor size, drawn with the game's
own neon kit: three glass stars of one shape joined by the glowing chain a
finger draws, on the dark tile of the play screen.

    /usr/bin/python3 tools/icons/make_icons.py platform/desktop/icons

writes ICONS/hicolor/NxN/apps/com.orvane.quorvel.png (the same bytes on every run).
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from neon import CYAN, DEEP, NAVY, glow_stroke, radial_spot, rounded_rect, star  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
APP_ID = "com.orvane.quorvel"


def draw(ctx, n):
    """The icon on an n x n canvas; every length is a fraction of n."""
    s = n / 256.0
    # The tile: a rounded square of the play screen's deep blue.
    rounded_rect(ctx, 8 * s, 8 * s, 240 * s, 240 * s, 48 * s)
    g = cairo.LinearGradient(0, 0, 0, n)
    g.add_color_stop_rgb(0, NAVY[0] * 1.6, NAVY[1] * 1.6, NAVY[2] * 1.6)
    g.add_color_stop_rgb(1, DEEP[0], DEEP[1], DEEP[2])
    ctx.set_source(g)
    ctx.fill()
    # Three cells of a diagonal chain, lower left to upper right.
    cells = [(74, 182), (128, 128), (182, 74)]
    ctx.save()
    rounded_rect(ctx, 8 * s, 8 * s, 240 * s, 240 * s, 48 * s)
    ctx.clip()
    for x, y in cells:
        radial_spot(ctx, x * s, y * s, 70 * s, CYAN, a0=0.35)
    ctx.restore()

    def chain():
        ctx.move_to(cells[0][0] * s, cells[0][1] * s)
        for x, y in cells[1:]:
            ctx.line_to(x * s, y * s)

    # Tiny sizes keep the shapes and drop the fine glow, which would blur to grey.
    fine = n >= 32
    glow_stroke(ctx, chain, CYAN, max(1.0, 10 * s), 26 * s if fine else 0,
                core=(0.85, 1.0, 1.0), layers=6 if fine else 1)
    for x, y in cells:
        def shape(x=x, y=y):
            star(ctx, x * s, y * s + 4 * s, 40 * s, 19 * s)
        body = cairo.RadialGradient((x - 12) * s, (y - 14) * s, 2 * s, x * s, y * s, 46 * s)
        body.add_color_stop_rgba(0, 0.45, 0.85, 1.0, 0.97)
        body.add_color_stop_rgba(1, 0.02, 0.30, 0.62, 0.97)
        shape()
        ctx.set_source(body)
        ctx.fill()
        glow_stroke(ctx, shape, (0.2, 0.75, 1.0), max(1.0, 5 * s), 12 * s if fine else 0,
                    core=(0.8, 0.95, 1.0), layers=6 if fine else 1, alpha=0.75)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUTPUT_FOLDER")
    out = sys.argv[1]
    for n in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (n, n), "apps")
        os.makedirs(folder, exist_ok=True)
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, n, n)
        ctx = cairo.Context(surface)
        ctx.set_antialias(cairo.ANTIALIAS_BEST)
        draw(ctx, n)
        surface.flush()
        surface.write_to_png(os.path.join(folder, APP_ID + ".png"))


if __name__ == "__main__":
    main()
