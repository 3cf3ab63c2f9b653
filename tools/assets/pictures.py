"""Every picture of the two sprite sheets, as cairo drawings.

A picture is (name, sheet, width, height, draw). Width and height are in "hd"
pixels; draw(ctx, w, h, s) paints a w x h canvas where s is the scale of the
folder (0.5 sd, 1.0 hd, 1.5 ipadhd). Coordinates run from the top-left corner.
"""
import math

import cairo

from neon import (CYAN, DEEP, GOLD, ICE, LIME, MAGENTA, NAVY, RED, WHITE, disc_button, el,
                  glow_fill, glow_stroke, polygon, radial_spot, rounded_rect, set_rgba, star,
                  text_path)

PICTURES = []


def picture(name, sheet, w, h, fixed=False):
    """Registers a drawing. `fixed` pictures keep the same pixel size in every
    folder (their 9-slice insets are given in pixels by the game)."""
    def wrap(fn):
        PICTURES.append(dict(name=name, sheet=sheet, w=w, h=h, draw=fn, fixed=fixed))
        return fn
    return wrap


# --------------------------------------------------------------------------
# Elements: one hue only (see neon.ELEMENT_HUE), so the colour shift can make
# the six palette colours out of each picture. Bright rim, dim glassy body.

ELEMENT = 96  # a little larger than a 90-pixel cell; the game scales it to the cell


def element(ctx, w, h, s, path):
    cx, cy = w / 2, h / 2
    r = w * 0.36
    body = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r * 1.1)
    c0, c1 = el(0.8, 0.78), el(0.95, 0.34)
    body.add_color_stop_rgba(0, c0[0], c0[1], c0[2], 0.92)
    body.add_color_stop_rgba(1, c1[0], c1[1], c1[2], 0.92)
    path(cx, cy, r)
    ctx.set_source(body)
    ctx.fill()
    glow_stroke(ctx, lambda: path(cx, cy, r), el(0.95, 1.0), 5.0 * s, 12 * s,
                core=el(0.3, 1.0), alpha=0.75)
    # a small gleam on the upper left makes the piece read as glass
    ctx.save()
    path(cx, cy, r * 0.78)
    ctx.clip()
    g = cairo.LinearGradient(cx - r, cy - r, cx, cy)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()


@picture("rect", "main", ELEMENT, ELEMENT)
def _rect(ctx, w, h, s):
    element(ctx, w, h, s, lambda cx, cy, r: rounded_rect(ctx, cx - r * 0.9, cy - r * 0.9,
                                                         r * 1.8, r * 1.8, r * 0.32))


@picture("circle", "main", ELEMENT, ELEMENT)
def _circle(ctx, w, h, s):
    element(ctx, w, h, s, lambda cx, cy, r: ctx.arc(cx, cy, r, 0, 2 * math.pi))


@picture("rhombus", "main", ELEMENT, ELEMENT)
def _rhombus(ctx, w, h, s):
    element(ctx, w, h, s, lambda cx, cy, r: polygon(ctx, cx, cy, r * 1.12, 4))


@picture("hexagon", "main", ELEMENT, ELEMENT)
def _hexagon(ctx, w, h, s):
    element(ctx, w, h, s, lambda cx, cy, r: polygon(ctx, cx, cy, r * 1.04, 6, start_deg=0))


@picture("pentagon", "main", ELEMENT, ELEMENT)
def _pentagon(ctx, w, h, s):
    element(ctx, w, h, s, lambda cx, cy, r: polygon(ctx, cx, cy + r * 0.08, r * 1.06, 5))


@picture("star", "main", ELEMENT, ELEMENT)
def _star(ctx, w, h, s):
    element(ctx, w, h, s, lambda cx, cy, r: star(ctx, cx, cy + r * 0.08, r * 1.12, r * 0.52))


# --------------------------------------------------------------------------
# Boost overlays: white symbols with a dark edge (both survive the colour
# shift unchanged) over a halo of the element hue (which takes the colour).

def boost(ctx, w, h, s, path, width=7.0):
    glow_stroke(ctx, path, el(0.9, 1.0), width * s, 16 * s, alpha=0.9)
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    path()
    ctx.set_source_rgba(0.02, 0.02, 0.05, 0.85)
    ctx.set_line_width((width + 4.0) * s)
    ctx.stroke()
    path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(width * s)
    ctx.stroke()
    ctx.restore()


def arrow_line(ctx, x0, y0, x1, y1, head):
    """A double-headed arrow from (x0, y0) to (x1, y1)."""
    ang = math.atan2(y1 - y0, x1 - x0)
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    for (x, y, a) in ((x1, y1, ang), (x0, y0, ang + math.pi)):
        ctx.move_to(x + head * math.cos(a + 2.5), y + head * math.sin(a + 2.5))
        ctx.line_to(x, y)
        ctx.line_to(x + head * math.cos(a - 2.5), y + head * math.sin(a - 2.5))


@picture("bomb", "main", ELEMENT, ELEMENT)
def _bomb(ctx, w, h, s):
    cx, cy, r = w / 2, h / 2, w * 0.16

    def p():
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        for i in range(8):
            a = math.radians(22.5 + 45 * i)
            ctx.move_to(cx + r * 1.55 * math.cos(a), cy + r * 1.55 * math.sin(a))
            ctx.line_to(cx + r * 2.35 * math.cos(a), cy + r * 2.35 * math.sin(a))
    boost(ctx, w, h, s, p, width=6.0)


@picture("horizontal_line", "main", ELEMENT, ELEMENT)
def _hline(ctx, w, h, s):
    def p():
        ctx.new_path()
        arrow_line(ctx, w * 0.16, h / 2, w * 0.84, h / 2, 13 * s)
    boost(ctx, w, h, s, p)


@picture("vertical_line", "main", ELEMENT, ELEMENT)
def _same_shape(ctx, w, h, s):
    # shown for the boost that removes every element of its shape: a radar ring
    cx, cy = w / 2, h / 2

    def p():
        ctx.new_path()
        ctx.arc(cx, cy, w * 0.25, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(cx, cy, w * 0.06, 0, 2 * math.pi)
        for i in range(4):
            a = math.radians(45 + 90 * i)
            ctx.move_to(cx + w * 0.25 * math.cos(a), cy + w * 0.25 * math.sin(a))
            ctx.line_to(cx + w * 0.36 * math.cos(a), cy + w * 0.36 * math.sin(a))
    boost(ctx, w, h, s, p, width=6.0)


@picture("cross_line", "main", ELEMENT, ELEMENT)
def _cross(ctx, w, h, s):
    def p():
        ctx.new_path()
        arrow_line(ctx, w * 0.17, h / 2, w * 0.83, h / 2, 12 * s)
        arrow_line(ctx, w / 2, h * 0.17, w / 2, h * 0.83, 12 * s)
    boost(ctx, w, h, s, p, width=6.0)


# --------------------------------------------------------------------------
# Lights and glows (white: the game tints them)

@picture("part", "gradient", 24, 24)
def _part(ctx, w, h, s):
    radial_spot(ctx, w / 2, h / 2, w / 2, WHITE, 1.0, falloff=1.8, steps=16)


@picture("ray", "gradient", 150, 600)
def _ray(ctx, w, h, s):
    # foot at the bottom, widening upwards, fading out towards the far end
    ctx.move_to(w / 2 - 3 * s, h)
    ctx.line_to(w / 2 + 3 * s, h)
    ctx.line_to(w, 0)
    ctx.line_to(0, 0)
    ctx.close_path()
    g = cairo.LinearGradient(0, h, 0, 0)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.08, 1, 1, 1, 0.75)
    g.add_color_stop_rgba(0.45, 1, 1, 1, 0.35)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    ctx.set_source(g)
    ctx.fill_preserve()
    # soften the long edges
    ctx.clip()
    side = cairo.LinearGradient(0, 0, w, 0)
    side.add_color_stop_rgba(0, 0, 0, 0, 1)
    side.add_color_stop_rgba(0.5, 0, 0, 0, 0)
    side.add_color_stop_rgba(1, 0, 0, 0, 1)
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    ctx.set_source(side)
    ctx.paint_with_alpha(0.7)


@picture("danger", "gradient", 200, 180)
def _danger(ctx, w, h, s):
    cx = w / 2

    def tri():
        ctx.new_path()
        rounded_triangle(ctx, cx, 22 * s, w - 22 * s, h - 20 * s, 22 * s, h - 20 * s, 14 * s)
    ctx.save()
    tri()
    ctx.set_source_rgba(1, 1, 1, 0.12)
    ctx.fill()
    ctx.restore()
    glow_stroke(ctx, tri, WHITE, 8 * s, 26 * s, alpha=0.8)
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(cx, 70 * s), ctx.line_to(cx, 118 * s)),
                WHITE, 12 * s, 18 * s, alpha=0.8)
    glow_fill(ctx, lambda: (ctx.new_path(), ctx.arc(cx, 140 * s, 7.5 * s, 0, 2 * math.pi)),
              WHITE, 8 * s)


def rounded_triangle(ctx, x0, y0, x1, y1, x2, y2, r):
    pts = [(x0, y0), (x1, y1), (x2, y2)]

    # cairo has no arc_to: cut the corners with short curves instead
    def lerp(p, q, t):
        return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)
    for i in range(3):
        p, c, n = pts[i - 1], pts[i], pts[(i + 1) % 3]
        lp = math.hypot(c[0] - p[0], c[1] - p[1])
        ln = math.hypot(n[0] - c[0], n[1] - c[1])
        a = lerp(c, p, r / lp)
        b = lerp(c, n, r / ln)
        if i == 0:
            ctx.move_to(*a)
        else:
            ctx.line_to(*a)
        ctx.curve_to(c[0], c[1], c[0], c[1], b[0], b[1])
    ctx.close_path()


@picture("combo_frame", "gradient", 96, 96)
def _combo_frame(ctx, w, h, s):
    m = 16 * s
    glow_stroke(ctx, lambda: (ctx.new_path(), rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, 14 * s)),
                WHITE, 4 * s, 22 * s, alpha=0.9)


@picture("grid_tile", "gradient", 96, 96)
def _grid_tile(ctx, w, h, s):
    # one board cell; lines sit on the edges (half on each side) so tiles join up
    col = (0.55, 0.9, 1.0)
    for width, a in ((8 * s, 0.14), (4.5 * s, 0.35), (2.2 * s, 1.0)):
        set_rgba(ctx, col, a)
        ctx.set_line_width(width)
        for x in (0, w):
            ctx.move_to(x, 0)
            ctx.line_to(x, h)
        for y in (0, h):
            ctx.move_to(0, y)
            ctx.line_to(w, y)
        ctx.stroke()
    for (x, y) in ((0, 0), (w, 0), (0, h), (w, h)):
        radial_spot(ctx, x, y, 9 * s, (0.8, 0.97, 1.0), 0.9)
    radial_spot(ctx, w / 2, h / 2, 2.2 * s, (0.7, 0.95, 1.0), 0.35)


@picture("tile_background", "gradient", 128, 128)
def _tile_background(ctx, w, h, s):
    set_rgba(ctx, DEEP)
    ctx.paint()
    # a soft diagonal lattice of hexagon outlines, drawn with wrap-around copies
    r = w / 4
    cells = []
    for j in range(-1, 3):
        for i in range(-1, 3):
            cx = i * w / 2 + (w / 4 if j % 2 else 0)
            cy = j * h / 2
            cells.append((cx, cy))
    for (cx, cy) in cells:
        for ox in (-w, 0, w):
            for oy in (-h, 0, h):
                g = cairo.RadialGradient(cx + ox, cy + oy, 0, cx + ox, cy + oy, r * 1.1)
                g.add_color_stop_rgba(0, 0.07, 0.10, 0.22, 0.9)
                g.add_color_stop_rgba(1, 0.03, 0.04, 0.10, 0.0)
                ctx.set_source(g)
                polygon(ctx, cx + ox, cy + oy, r * 0.92, 6, start_deg=30)
                ctx.fill_preserve()
                ctx.set_source_rgba(0.12, 0.20, 0.38, 0.55)
                ctx.set_line_width(1.6 * s)
                ctx.stroke()


@picture("bg_panels", "gradient", 64, 512)
def _bg_panels(ctx, w, h, s):
    # Used unflipped for both the top and the bottom panel: the bottom panel
    # shows the top part of it, the top panel the bottom part, so the glowing
    # edge line sits at 15 % from both ends with the dark body between.
    line = 0.15 * h
    body = cairo.LinearGradient(0, line, 0, h - line)
    body.add_color_stop_rgba(0, 0.06, 0.09, 0.20, 0.96)
    body.add_color_stop_rgba(0.5, 0.03, 0.04, 0.10, 0.98)
    body.add_color_stop_rgba(1, 0.06, 0.09, 0.20, 0.96)
    ctx.rectangle(0, line, w, h - 2 * line)
    ctx.set_source(body)
    ctx.fill()
    for y, direction in ((line, -1), (h - line, 1)):
        g = cairo.LinearGradient(0, y, 0, y + direction * line)
        g.add_color_stop_rgba(0, CYAN[0], CYAN[1], CYAN[2], 0.35)
        g.add_color_stop_rgba(1, CYAN[0], CYAN[1], CYAN[2], 0.0)
        ctx.rectangle(0, min(y, y + direction * line), w, line)
        ctx.set_source(g)
        ctx.fill()
        for width, a in ((9 * s, 0.18), (5 * s, 0.35), (2.4 * s, 1.0)):
            set_rgba(ctx, CYAN, a)
            ctx.set_line_width(width)
            ctx.move_to(0, y)
            ctx.line_to(w, y)
            ctx.stroke()
        set_rgba(ctx, ICE, 0.9)
        ctx.set_line_width(1.0 * s)
        ctx.move_to(0, y)
        ctx.line_to(w, y)
        ctx.stroke()
    # faint vertical ribs give the strip some texture as it repeats
    for x in (w * 0.25, w * 0.75):
        set_rgba(ctx, (0.2, 0.3, 0.55), 0.25)
        ctx.set_line_width(1.0 * s)
        ctx.move_to(x, line + 6 * s)
        ctx.line_to(x, h - line - 6 * s)
        ctx.stroke()


@picture("finish_dialod_shadow", "gradient", 64, 64)
def _finish_shadow(ctx, w, h, s):
    # the band edge lies at 0.328 of the height from the bottom: a neon line,
    # a glow inside the band above it and a dark shadow outside, below it
    y = h * (1 - 0.328)
    g = cairo.LinearGradient(0, 0, 0, y)
    g.add_color_stop_rgba(0, MAGENTA[0], MAGENTA[1], MAGENTA[2], 0.0)
    g.add_color_stop_rgba(1, MAGENTA[0], MAGENTA[1], MAGENTA[2], 0.35)
    ctx.rectangle(0, 0, w, y)
    ctx.set_source(g)
    ctx.fill()
    g = cairo.LinearGradient(0, y, 0, h)
    g.add_color_stop_rgba(0, 0, 0, 0.02, 0.85)
    g.add_color_stop_rgba(1, 0, 0, 0.02, 0.0)
    ctx.rectangle(0, y, w, h - y)
    ctx.set_source(g)
    ctx.fill()
    for width, a in ((8 * s, 0.25), (4 * s, 0.5), (2 * s, 1.0)):
        set_rgba(ctx, MAGENTA, a)
        ctx.set_line_width(width)
        ctx.move_to(0, y)
        ctx.line_to(w, y)
        ctx.stroke()
    set_rgba(ctx, (1.0, 0.85, 0.97), 1.0)
    ctx.set_line_width(0.9 * s)
    ctx.move_to(0, y)
    ctx.line_to(w, y)
    ctx.stroke()


# --------------------------------------------------------------------------
# Stage-mode level bar: an energy orb that grows (its scale is the fill) in a
# socket that hangs from the top edge of the screen.

@picture("progres_bar", "gradient", 112, 112)
def _progres_bar(ctx, w, h, s):
    cx, cy, r = w / 2, h / 2, w * 0.42
    g = cairo.RadialGradient(cx, cy, r * 0.1, cx, cy, r)
    g.add_color_stop_rgba(0, 0.08, 0.22, 0.02, 0.95)
    g.add_color_stop_rgba(0.65, 0.20, 0.45, 0.02, 0.95)
    g.add_color_stop_rgba(0.9, LIME[0], LIME[1], LIME[2], 1.0)
    g.add_color_stop_rgba(1, LIME[0], LIME[1], LIME[2], 0.0)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy, r * 0.86, 0, 2 * math.pi)),
                LIME, 3 * s, 10 * s, core=(0.9, 1.0, 0.7), alpha=0.7)


@picture("progres_bar_bg", "gradient", 320, 200)
def _progres_bar_bg(ctx, w, h, s):
    cx, cy = w / 2, h * 0.605
    r = 62 * s
    # the tab: a wide rounded shape whose top lies above the screen edge

    def tab():
        ctx.new_path()
        ctx.move_to(8 * s, 0)
        ctx.line_to(w - 8 * s, 0)
        ctx.curve_to(w - 40 * s, h * 0.55, cx + r * 1.9, h - 6 * s, cx, h - 6 * s)
        ctx.curve_to(cx - r * 1.9, h - 6 * s, 40 * s, h * 0.55, 8 * s, 0)
        ctx.close_path()
    tab()
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, 0.03, 0.04, 0.10, 0.98)
    g.add_color_stop_rgba(1, 0.07, 0.10, 0.22, 0.98)
    ctx.set_source(g)
    ctx.fill()
    glow_stroke(ctx, tab, CYAN, 2.6 * s, 10 * s, alpha=0.6)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0.0, 0.02, 0.05, 0.95)
    ctx.fill()
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy, r, 0, 2 * math.pi)), CYAN,
                3 * s, 10 * s, core=ICE, alpha=0.6)
    for i in range(24):
        a = math.radians(i * 15)
        set_rgba(ctx, CYAN, 0.5 if i % 2 else 0.9)
        ctx.set_line_width(2 * s)
        ctx.move_to(cx + (r + 6 * s) * math.cos(a), cy + (r + 6 * s) * math.sin(a))
        ctx.line_to(cx + (r + (12 if i % 2 else 16) * s) * math.cos(a),
                    cy + (r + (12 if i % 2 else 16) * s) * math.sin(a))
        ctx.stroke()


# --------------------------------------------------------------------------
# Hint button: a bulb whose glass fills with light while it recharges. The
# button is exactly the icon's size (its margins are half the icon on each
# side of an empty title), and the recharge bar is a picture of the same size
# laid behind it from the same lower-left corner, filling upwards from 37 % to
# 76 % of its height. So the glass of both pictures spans exactly that band
# (24 % .. 63 % from the top), and the icon's glass is a window in its dark
# disc through which the bar's light shows.

HINT = 88
GLASS_TOP, GLASS_BOTTOM = 0.24, 0.63   # from the top; 76 % .. 37 % from the bottom


def bulb_glass(ctx, cx, top, r):
    """The glass: a round top of radius r from `top` down to `top` + 2r."""
    ctx.new_path()
    ctx.arc(cx, top + r, r, math.radians(150), math.radians(30))
    ctx.curve_to(cx + r * 0.75, top + r * 1.55, cx + r * 0.45, top + r * 1.7, cx + r * 0.45,
                 top + r * 2.0)
    ctx.line_to(cx - r * 0.45, top + r * 2.0)
    ctx.curve_to(cx - r * 0.45, top + r * 1.7, cx - r * 0.75, top + r * 1.55, cx - r * 0.866,
                 top + r * 1.5)
    ctx.close_path()


def hint_glass(ctx, w, h):
    top = GLASS_TOP * h
    bulb_glass(ctx, w / 2, top, (GLASS_BOTTOM - GLASS_TOP) * h / 2)


@picture("hint_into", "main", HINT, HINT)
def _hint_into(ctx, w, h, s):
    cx = w / 2
    r = (GLASS_BOTTOM - GLASS_TOP) * h / 2
    centre = GLASS_TOP * h + r
    disc_button(ctx, w, h, s, ring=GOLD)
    # cut the glass out of the disc: the recharge bar behind shows through it
    ctx.save()
    hint_glass(ctx, w, h)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.fill()
    ctx.restore()
    ctx.save()
    hint_glass(ctx, w, h)
    ctx.set_source_rgba(0.6, 0.8, 1.0, 0.12)
    ctx.fill()
    ctx.restore()
    glow_stroke(ctx, lambda: hint_glass(ctx, w, h), GOLD, 2.6 * s, 7 * s, core=(1, 1, 0.85),
                alpha=0.6)
    # the screw base and its tip under the glass
    for y, half in ((GLASS_BOTTOM + 0.055, 0.42), (GLASS_BOTTOM + 0.11, 0.36)):
        glow_stroke(ctx, lambda y=y, half=half: (ctx.new_path(), ctx.move_to(cx - r * half, h * y),
                                                 ctx.line_to(cx + r * half, h * y)),
                    GOLD, 2.6 * s, 4 * s, alpha=0.5)
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(cx - r * 0.14, h * (GLASS_BOTTOM + 0.16)),
                              ctx.line_to(cx + r * 0.14, h * (GLASS_BOTTOM + 0.16))),
                GOLD, 2.6 * s, 3 * s)
    # short rays around the top of the bulb: an idea
    for deg in (-90, -145, -35, 180, 0):
        a = math.radians(deg)
        glow_stroke(ctx, lambda a=a: (ctx.new_path(),
                                      ctx.move_to(cx + r * 1.35 * math.cos(a),
                                                  centre + r * 1.35 * math.sin(a)),
                                      ctx.line_to(cx + r * 1.7 * math.cos(a),
                                                  centre + r * 1.7 * math.sin(a))),
                    GOLD, 2.2 * s, 4 * s, alpha=0.45)


@picture("hint_bar", "main", HINT, HINT)
def _hint_bar(ctx, w, h, s):
    # light only inside the glass, so the fill stays within the swept band
    r = (GLASS_BOTTOM - GLASS_TOP) * h / 2
    ctx.save()
    hint_glass(ctx, w, h)
    ctx.clip()
    g = cairo.LinearGradient(0, GLASS_BOTTOM * h, 0, GLASS_TOP * h)
    g.add_color_stop_rgba(0, 1.0, 0.72, 0.08, 0.95)
    g.add_color_stop_rgba(1, 1.0, 1.0, 0.62, 0.95)
    ctx.set_source(g)
    ctx.paint()
    radial_spot(ctx, w / 2, GLASS_TOP * h + r, r * 0.8, (1.0, 1.0, 0.9), 0.7)
    ctx.restore()


# --------------------------------------------------------------------------
# Round icon buttons

def icon_button(name, size=88, ring=CYAN):
    def deco(fn):
        @picture(name, "main", size, size)
        def draw(ctx, w, h, s):
            cx, cy, r = disc_button(ctx, w, h, s, ring=ring)
            fn(ctx, cx, cy, r, s)
        return fn
    return deco


def glyph(ctx, path, s, rgb=WHITE, width=5.0):
    glow_stroke(ctx, path, rgb, width * s, 8 * s, alpha=0.45)


def glyph_fill(ctx, path, s, rgb=WHITE):
    glow_fill(ctx, path, rgb, 6 * s, alpha=0.45)


@icon_button("pause", 80)
def _pause(ctx, cx, cy, r, s):
    for dx in (-0.28, 0.28):
        glyph_fill(ctx, lambda dx=dx: (ctx.new_path(), rounded_rect(
            ctx, cx + dx * r - 0.12 * r, cy - 0.42 * r, 0.24 * r, 0.84 * r, 0.08 * r)), s)


@icon_button("refresh_field")
def _refresh(ctx, cx, cy, r, s):
    rr = r * 0.52
    for a0 in (200, 20):
        def arc(a0=a0):
            ctx.new_path()
            ctx.arc(cx, cy, rr, math.radians(a0), math.radians(a0 + 130))
        glyph(ctx, arc, s)
        a = math.radians(a0 + 130)
        tip = (cx + rr * math.cos(a), cy + rr * math.sin(a))
        d = a + math.pi / 2
        glyph_fill(ctx, lambda tip=tip, d=d, a=a: (
            ctx.new_path(),
            ctx.move_to(tip[0] + 0.26 * r * math.cos(d), tip[1] + 0.26 * r * math.sin(d)),
            ctx.line_to(tip[0] + 0.17 * r * math.cos(a), tip[1] + 0.17 * r * math.sin(a)),
            ctx.line_to(tip[0] - 0.17 * r * math.cos(a), tip[1] - 0.17 * r * math.sin(a)),
            ctx.close_path()), s)


@icon_button("settings_btn")
def _settings(ctx, cx, cy, r, s):
    def gear():
        ctx.new_path()
        n = 8
        for i in range(n * 4):
            a = math.radians(360.0 * i / (n * 4) - 90)
            rad = r * (0.58 if (i % 4) in (0, 1) else 0.44)
            x, y = cx + rad * math.cos(a), cy + rad * math.sin(a)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.close_path()
        ctx.new_sub_path()
        ctx.arc_negative(cx, cy, r * 0.2, 0, -2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    glyph_fill(ctx, gear, s)


@icon_button("sound_btn_on")
def _sound(ctx, cx, cy, r, s):
    glyph_fill(ctx, lambda: (ctx.new_path(), ctx.move_to(cx - 0.5 * r, cy - 0.18 * r),
                             ctx.line_to(cx - 0.28 * r, cy - 0.18 * r),
                             ctx.line_to(cx + 0.02 * r, cy - 0.45 * r),
                             ctx.line_to(cx + 0.02 * r, cy + 0.45 * r),
                             ctx.line_to(cx - 0.28 * r, cy + 0.18 * r),
                             ctx.line_to(cx - 0.5 * r, cy + 0.18 * r), ctx.close_path()), s)
    for k in (0.28, 0.5):
        glyph(ctx, lambda k=k: (ctx.new_path(), ctx.arc(cx + 0.02 * r, cy, k * r,
                                                        math.radians(-45), math.radians(45))),
              s, width=3.6)


@icon_button("music_btn")
def _music(ctx, cx, cy, r, s):
    for dx, dy in ((-0.3, 0.32), (0.3, 0.2)):
        glyph_fill(ctx, lambda dx=dx, dy=dy: (ctx.new_path(), ctx.save(),
                                              ctx.translate(cx + dx * r, cy + dy * r),
                                              ctx.scale(1.25, 0.9),
                                              ctx.arc(0, 0, 0.15 * r, 0, 2 * math.pi),
                                              ctx.restore()), s)
    glyph(ctx, lambda: (ctx.new_path(), ctx.move_to(cx - 0.12 * r, cy + 0.32 * r),
                        ctx.line_to(cx - 0.12 * r, cy - 0.42 * r),
                        ctx.line_to(cx + 0.48 * r, cy - 0.54 * r),
                        ctx.line_to(cx + 0.48 * r, cy + 0.2 * r)), s, width=4.0)


@icon_button("info")
def _info(ctx, cx, cy, r, s):
    glyph_fill(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy - 0.38 * r, 0.1 * r, 0, 2 * math.pi)), s)
    glyph(ctx, lambda: (ctx.new_path(), ctx.move_to(cx, cy - 0.1 * r), ctx.line_to(cx, cy + 0.45 * r)),
          s, width=6.5)


@icon_button("game_centre_btn")
def _trophy(ctx, cx, cy, r, s):
    def cup():
        ctx.new_path()
        ctx.move_to(cx - 0.36 * r, cy - 0.45 * r)
        ctx.line_to(cx + 0.36 * r, cy - 0.45 * r)
        ctx.curve_to(cx + 0.36 * r, cy + 0.1 * r, cx + 0.15 * r, cy + 0.15 * r, cx, cy + 0.15 * r)
        ctx.curve_to(cx - 0.15 * r, cy + 0.15 * r, cx - 0.36 * r, cy + 0.1 * r, cx - 0.36 * r,
                     cy - 0.45 * r)
        ctx.close_path()
    glyph_fill(ctx, cup, s, GOLD)
    for side in (-1, 1):
        glyph(ctx, lambda side=side: (ctx.new_path(),
                                      ctx.arc(cx + side * 0.4 * r, cy - 0.25 * r, 0.14 * r,
                                              0, 2 * math.pi)), s, GOLD, 3.0)
    glyph(ctx, lambda: (ctx.new_path(), ctx.move_to(cx, cy + 0.15 * r), ctx.line_to(cx, cy + 0.38 * r)),
          s, GOLD, 4.0)
    glyph_fill(ctx, lambda: (ctx.new_path(), rounded_rect(ctx, cx - 0.28 * r, cy + 0.36 * r,
                                                          0.56 * r, 0.14 * r, 0.04 * r)), s, GOLD)


@icon_button("tutorial_btn", 64, MAGENTA)
def _tutorial_btn(ctx, cx, cy, r, s):
    glyph(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy - 0.18 * r, 0.26 * r, math.radians(190),
                                                math.radians(400)),
                        ctx.line_to(cx, cy + 0.2 * r)), s, width=4.2)
    glyph_fill(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy + 0.45 * r, 0.08 * r, 0, 2 * math.pi)), s)


@icon_button("share_tw_btn", 88, (0.25, 0.75, 1.0))
def _tw(ctx, cx, cy, r, s):
    # a small bird of our own: body, wing and beak
    def bird():
        ctx.new_path()
        ctx.move_to(cx - 0.48 * r, cy + 0.05 * r)
        ctx.curve_to(cx - 0.3 * r, cy + 0.45 * r, cx + 0.35 * r, cy + 0.4 * r, cx + 0.42 * r,
                     cy - 0.18 * r)
        ctx.line_to(cx + 0.56 * r, cy - 0.3 * r)
        ctx.line_to(cx + 0.4 * r, cy - 0.3 * r)
        ctx.curve_to(cx + 0.28 * r, cy - 0.48 * r, cx + 0.02 * r, cy - 0.42 * r, cx + 0.02 * r,
                     cy - 0.18 * r)
        ctx.curve_to(cx - 0.2 * r, cy - 0.2 * r, cx - 0.38 * r, cy - 0.32 * r, cx - 0.45 * r,
                     cy - 0.42 * r)
        ctx.curve_to(cx - 0.5 * r, cy - 0.2 * r, cx - 0.35 * r, cy - 0.05 * r, cx - 0.25 * r,
                     cy - 0.02 * r)
        ctx.close_path()
    glyph_fill(ctx, bird, s)


def letters(ctx, cx, cy, text, size, s, rgb=WHITE):
    def p():
        ctx.new_path()
        ctx.move_to(cx, cy)
        text_path(ctx, text, size)
    glyph_fill(ctx, p, s, rgb)


@icon_button("share_fb_btn", 88, (0.3, 0.5, 1.0))
def _fb(ctx, cx, cy, r, s):
    letters(ctx, cx + 0.04 * r, cy + 0.04 * r, "f", 1.15 * r, s)


@icon_button("share_vk_btn", 88, (0.3, 0.6, 1.0))
def _vk(ctx, cx, cy, r, s):
    letters(ctx, cx, cy, "vk", 0.78 * r, s)


@icon_button("share_google_btn", 88, (1.0, 0.3, 0.3))
def _gplus(ctx, cx, cy, r, s):
    letters(ctx, cx, cy, "g+", 0.78 * r, s)


@icon_button("instagram", 88, MAGENTA)
def _insta(ctx, cx, cy, r, s):
    glyph(ctx, lambda: (ctx.new_path(), rounded_rect(ctx, cx - 0.45 * r, cy - 0.45 * r, 0.9 * r,
                                                     0.9 * r, 0.26 * r)), s, width=4.0)
    glyph(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy, 0.22 * r, 0, 2 * math.pi)), s, width=4.0)
    glyph_fill(ctx, lambda: (ctx.new_path(), ctx.arc(cx + 0.27 * r, cy - 0.27 * r, 0.06 * r, 0,
                                                     2 * math.pi)), s)


@icon_button("google_play_services", 88, LIME)
def _leaderboard(ctx, cx, cy, r, s):
    for dx, hgt in ((-0.34, 0.45), (0.0, 0.75), (0.34, 0.3)):
        glyph_fill(ctx, lambda dx=dx, hgt=hgt: (ctx.new_path(), rounded_rect(
            ctx, cx + dx * r - 0.14 * r, cy + 0.42 * r - hgt * r, 0.28 * r, hgt * r, 0.05 * r)), s)


@picture("cancel", "main", 88, 88)
def _cancel(ctx, w, h, s):
    # shown over the sound and music buttons while they are off
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(w * 0.26, h * 0.26),
                              ctx.line_to(w * 0.74, h * 0.74)), RED, 7 * s, 12 * s,
                core=(1.0, 0.7, 0.7), alpha=0.7)


@picture("score_icon", "main", 44, 44)
def _score_icon(ctx, w, h, s):
    glow_fill(ctx, lambda: (ctx.new_path(), star(ctx, w / 2, h * 0.54, w * 0.4, w * 0.18)),
              GOLD, 5 * s, alpha=0.6)
    ctx.save()
    star(ctx, w / 2, h * 0.54, w * 0.22, w * 0.1)
    ctx.set_source_rgba(1, 1, 0.85, 0.9)
    ctx.fill()
    ctx.restore()


# --------------------------------------------------------------------------
# Main menu

@picture("main_play_btn", "main", 220, 220)
def _play(ctx, w, h, s):
    cx, cy = w / 2, h / 2
    r = w / 2 - 16 * s
    g = cairo.RadialGradient(cx, cy - r * 0.3, r * 0.1, cx, cy, r)
    g.add_color_stop_rgba(0, 0.10, 0.22, 0.08, 0.95)
    g.add_color_stop_rgba(1, 0.02, 0.05, 0.04, 0.95)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy, r, 0, 2 * math.pi)), LIME, 6 * s,
                22 * s, core=(0.9, 1.0, 0.7), alpha=0.8)
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy, r * 0.84, 0, 2 * math.pi)), LIME,
                1.6 * s, 4 * s, alpha=0.4)
    glow_fill(ctx, lambda: (ctx.new_path(), rounded_triangle(
        ctx, cx - r * 0.3, cy - r * 0.45, cx + r * 0.5, cy, cx - r * 0.3, cy + r * 0.45, 8 * s)),
              (0.92, 1.0, 0.8), 14 * s, alpha=0.7)


@picture("endless_game_btn", "main", 150, 150)
def _endless(ctx, w, h, s):
    cx, cy, r = disc_button(ctx, w, h, s, ring=CYAN)

    def inf():
        ctx.new_path()
        a, b = r * 0.3, r * 0.32
        ctx.move_to(cx, cy)
        ctx.curve_to(cx + a * 0.6, cy - b * 1.3, cx + a * 2.1, cy - b * 1.3, cx + a * 2.1, cy)
        ctx.curve_to(cx + a * 2.1, cy + b * 1.3, cx + a * 0.6, cy + b * 1.3, cx, cy)
        ctx.curve_to(cx - a * 0.6, cy - b * 1.3, cx - a * 2.1, cy - b * 1.3, cx - a * 2.1, cy)
        ctx.curve_to(cx - a * 2.1, cy + b * 1.3, cx - a * 0.6, cy + b * 1.3, cx, cy)
    glow_stroke(ctx, inf, WHITE, 7 * s, 12 * s, alpha=0.5)


@picture("moves_game_btn", "main", 150, 150)
def _moves(ctx, w, h, s):
    cx, cy, r = disc_button(ctx, w, h, s, ring=MAGENTA)
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.arc(cx, cy, r * 0.7, math.radians(-60),
                                                      math.radians(240))), MAGENTA, 3 * s, 6 * s)
    letters(ctx, cx, cy + 2 * s, "20", r * 0.62, s)


@picture("screen_arrow", "main", 56, 88)
def _screen_arrow(ctx, w, h, s):
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(w * 0.3, h * 0.2),
                              ctx.line_to(w * 0.72, h * 0.5), ctx.line_to(w * 0.3, h * 0.8)),
                CYAN, 7 * s, 14 * s, core=ICE, alpha=0.7)


@picture("lable", "main", 600, 220)
def _logo(ctx, w, h, s):
    cx, cy = w / 2, h * 0.46
    # the word fills 86 % of the width whatever the font's own proportions
    ctx.select_font_face("Play", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(100)
    size = 100 * (w * 0.86) / ctx.text_extents("QUORVEL").width

    def word():
        ctx.new_path()
        ctx.move_to(cx, cy)
        text_path(ctx, "QUORVEL", size)
    # deep halo, then the magenta tube, then a white-hot core
    for width, a in ((34 * s, 0.05), (22 * s, 0.10), (13 * s, 0.22)):
        word()
        set_rgba(ctx, MAGENTA, a)
        ctx.set_line_width(width)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    word()
    g = cairo.LinearGradient(0, cy - size / 2, 0, cy + size / 2)
    g.add_color_stop_rgb(0, 0.2, 0.95, 1.0)
    g.add_color_stop_rgb(1, 0.55, 0.35, 1.0)
    ctx.set_source(g)
    ctx.fill_preserve()
    set_rgba(ctx, (1.0, 0.55, 0.9), 1.0)
    ctx.set_line_width(4 * s)
    ctx.stroke()
    word()
    set_rgba(ctx, WHITE, 0.9)
    ctx.set_line_width(1.4 * s)
    ctx.stroke()
    # a chain of three linked beads underlines the word
    pts = [(cx - 110 * s, h * 0.86), (cx, h * 0.86), (cx + 110 * s, h * 0.86)]
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(*pts[0]), ctx.line_to(*pts[2])), CYAN,
                3 * s, 10 * s, alpha=0.6)
    for (x, y) in pts:
        glow_fill(ctx, lambda x=x, y=y: (ctx.new_path(), ctx.arc(x, y, 9 * s, 0, 2 * math.pi)),
                  ICE, 10 * s, alpha=0.8)


@picture("tutorial_menu_arrow", "main", 44, 76)
def _menu_arrow(ctx, w, h, s):
    # points up; the menu flips or turns it where it must point elsewhere
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(w * 0.5, h * 0.92),
                              ctx.curve_to(w * 0.25, h * 0.7, w * 0.7, h * 0.45, w * 0.5, h * 0.12)),
                WHITE, 4 * s, 8 * s, alpha=0.5)
    glow_fill(ctx, lambda: (ctx.new_path(), ctx.move_to(w * 0.5, h * 0.02),
                            ctx.line_to(w * 0.82, h * 0.24), ctx.line_to(w * 0.18, h * 0.24),
                            ctx.close_path()), WHITE, 6 * s)


@picture("tutorial_arrow", "gradient", 28, 48, fixed=True)
def _tutorial_arrow(ctx, w, h, s):
    # 9-slice with a 20-pixel top cap (the head) and a 10-pixel bottom cap:
    # the same pixel size in every folder, as the caps are given in pixels
    ctx.move_to(w / 2, 1)
    ctx.line_to(w - 2, 19)
    ctx.line_to(w / 2 + 5, 19)
    ctx.line_to(w / 2 + 5, h - 4)
    ctx.curve_to(w / 2 + 5, h - 1, w / 2 - 5, h - 1, w / 2 - 5, h - 4)
    ctx.line_to(w / 2 - 5, 19)
    ctx.line_to(2, 19)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


# --------------------------------------------------------------------------
# Panels, badges and the invisible button

@picture("invisible_button", "main", 8, 8, fixed=True)
def _invisible(ctx, w, h, s):
    pass  # fully transparent on purpose: it only gives a button its size


@picture("highscore_bg", "main", 72, 48)
def _highscore_bg(ctx, w, h, s):
    m = 6 * s
    pill = lambda: (ctx.new_path(), rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, (h - 2 * m) / 2 - 1))
    pill()
    ctx.set_source_rgba(0.35, 0.02, 0.25, 0.9)
    ctx.fill()
    glow_stroke(ctx, pill, MAGENTA, 2.6 * s, 8 * s, core=(1, 0.8, 0.95), alpha=0.7)


# --------------------------------------------------------------------------
# Stage selector bar

@picture("stage_progress_bar", "main", 96, 44)
def _stage_bar(ctx, w, h, s):
    m = 4 * s
    shape = lambda: (ctx.new_path(), rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, 12 * s))
    shape()
    ctx.set_source_rgba(0.02, 0.03, 0.08, 0.92)
    ctx.fill()
    glow_stroke(ctx, shape, CYAN, 2 * s, 6 * s, alpha=0.5)


def unit(ctx, w, h, s, rgb, fill_a):
    m = 3 * s
    shape = lambda: (ctx.new_path(), rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, 5 * s))
    shape()
    set_rgba(ctx, rgb, fill_a)
    ctx.fill()
    glow_stroke(ctx, shape, rgb, 1.6 * s, 3 * s, alpha=0.5)


@picture("stage_progress_unit", "main", 18, 26)
def _unit(ctx, w, h, s):
    unit(ctx, w, h, s, CYAN, 0.55)


@picture("bonus_stage_progress_unit", "main", 18, 26)
def _bonus_unit(ctx, w, h, s):
    unit(ctx, w, h, s, GOLD, 0.65)
    ctx.save()
    star(ctx, w / 2, h / 2, w * 0.3, w * 0.13)
    ctx.set_source_rgba(1, 1, 0.9, 1)
    ctx.fill()
    ctx.restore()


@picture("progress_stage_progress_unit", "main", 18, 26)
def _progress_unit(ctx, w, h, s):
    unit(ctx, w, h, s, LIME, 0.85)


@picture("stage_progress_bar_selector", "main", 60, 66)
def _selector(ctx, w, h, s):
    # a light bubble (the stage number on it is dark) with a pointer below
    def bubble():
        ctx.new_path()
        rounded_rect(ctx, 5 * s, 5 * s, w - 10 * s, h - 20 * s, 12 * s)
        ctx.move_to(w / 2 - 8 * s, h - 15.5 * s)
        ctx.line_to(w / 2, h - 5 * s)
        ctx.line_to(w / 2 + 8 * s, h - 15.5 * s)
        ctx.close_path()
    glow_fill(ctx, bubble, (1.0, 0.95, 0.55), 6 * s, alpha=0.7)
    ctx.save()
    rounded_rect(ctx, 9 * s, 9 * s, w - 18 * s, (h - 28 * s) * 0.45, 8 * s)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()
    ctx.restore()


def selector_arrow(ctx, w, h, s, right):
    # drawn at the side of a selector-sized frame so it can share the
    # selector's position and still sit beside it
    x = w - 12 * s if right else 12 * s
    d = -1 if right else 1
    glow_stroke(ctx, lambda: (ctx.new_path(), ctx.move_to(x + d * 10 * s, h * 0.28 - 7 * s),
                              ctx.line_to(x, h * 0.5 - 7 * s),
                              ctx.line_to(x + d * 10 * s, h * 0.72 - 7 * s)),
                (1.0, 0.95, 0.55), 4 * s, 7 * s, alpha=0.6)


@picture("stage_progress_bar_selector_l", "main", 120, 66)
def _sel_l(ctx, w, h, s):
    selector_arrow(ctx, w, h, s, right=False)


@picture("stage_progress_bar_selector_r", "main", 120, 66)
def _sel_r(ctx, w, h, s):
    selector_arrow(ctx, w, h, s, right=True)
