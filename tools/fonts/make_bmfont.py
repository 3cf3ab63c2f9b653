#!/usr/bin/python3
"""Renders the bitmap font "rex_font.fnt" (text format of the usual bitmap
font tools: info, common, page, chars, char lines) with one PNG page, from the
Play Bold face that fontconfig finds (Debian's fonts-play). The game reads it
under the prefix "ipad_1024x768/1024x768_".

usage: make_bmfont.py RESOURCES_DIR
"""
import math
import os
import sys

import cairo

SIZE = 48
PAD = 3          # room for the glow around each glyph
CHARS = [chr(c) for c in range(32, 127)] + [chr(c) for c in range(0x410, 0x450)] + ["Ё", "ё"]
PREFIX = "1024x768_"


def main():
    out = os.path.join(sys.argv[1], "ipad_1024x768")
    os.makedirs(out, exist_ok=True)
    probe = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 8, 8))
    probe.select_font_face("Play", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    probe.set_font_size(SIZE)
    fe = probe.font_extents()          # ascent, descent, height, ...
    ascent, line = math.ceil(fe[0]), math.ceil(fe[2])
    glyphs = []
    for ch in CHARS:
        e = probe.text_extents(ch)
        w = 0 if ch == " " else math.ceil(e.width) + 2 * PAD
        h = 0 if ch == " " else math.ceil(e.height) + 2 * PAD
        glyphs.append((ch, e, w, h))
    width = 512
    x = y = shelf = 0
    places = []
    for ch, e, w, h in glyphs:
        if x + w + 2 > width:
            x, y, shelf = 0, y + shelf + 2, 0
        places.append((x, y))
        x += w + 2
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf:
        height *= 2
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(page)
    ctx.select_font_face("Play", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(SIZE)
    lines = []
    for (ch, e, w, h), (px, py) in zip(glyphs, places):
        if w:
            ox, oy = px + PAD - e.x_bearing, py + PAD - e.y_bearing
            for width_, a in ((5, 0.12), (3, 0.25)):
                ctx.move_to(ox, oy)
                ctx.text_path(ch)
                ctx.set_source_rgba(1, 1, 1, a)
                ctx.set_line_width(width_)
                ctx.stroke()
            ctx.move_to(ox, oy)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.show_text(ch)
        xoff = round(e.x_bearing) - PAD
        yoff = ascent + round(e.y_bearing) - PAD
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d "
                     "xadvance=%d page=0 chnl=15" % (ord(ch), px, py, w, h, xoff if w else 0,
                                                     yoff if w else 0, round(e.x_advance)))
    png = PREFIX + "rex_font.png"
    page.write_to_png(os.path.join(out, png))
    with open(os.path.join(out, PREFIX + "rex_font.fnt"), "w", encoding="utf-8", newline="\n") as f:
        f.write('info face="Play" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
                'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n' % SIZE)
        f.write("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n"
                % (line, ascent, width, height))
        f.write('page id=0 file="%s"\n' % png)
        f.write("chars count=%d\n" % len(lines))
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
