"""Small drawing kit for the neon look: layered glows, shape paths, colours.

Everything is drawn with cairo at a scale factor `s` (1.0 = the "hd" folder),
so one description gives all three resolution folders.
"""
import colorsys
import math

import cairo

# Element pictures are drawn in one hue; the game's colour shift turns that hue
# into each palette colour. The blue of the palette sits at about 208 degrees,
# and every shift of the table keeps 181..217 degrees inside 0..360, so the
# pictures stay within that band and never wrap around.
ELEMENT_HUE = 208.0

DEEP = (0.03, 0.04, 0.10)
NAVY = (0.05, 0.07, 0.16)
CYAN = (0.0, 0.86, 1.0)
ICE = (0.75, 0.95, 1.0)
MAGENTA = (1.0, 0.25, 0.78)
LIME = (0.66, 0.89, 0.03)
GOLD = (0.98, 0.82, 0.15)
RED = (1.0, 0.18, 0.25)
WHITE = (1.0, 1.0, 1.0)


def hsv(h, s, v):
    """RGB tuple (0..1) for hue in degrees."""
    return colorsys.hsv_to_rgb((h % 360.0) / 360.0, s, v)


def el(s, v):
    """A colour of the element hue."""
    return hsv(ELEMENT_HUE, s, v)


def set_rgba(ctx, rgb, a=1.0):
    ctx.set_source_rgba(rgb[0], rgb[1], rgb[2], a)


def glow_stroke(ctx, path, rgb, width, glow, core=None, layers=6, alpha=0.5):
    """Strokes `path` (a callable that builds the path) with a soft halo of
    `glow` extra width, then the line itself, then an optional bright core."""
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for i in range(layers, 0, -1):
        t = i / layers
        path()
        set_rgba(ctx, rgb, alpha * (1.0 - t) ** 1.6 * 0.55 + 0.02)
        ctx.set_line_width(width + glow * t)
        ctx.stroke()
    path()
    set_rgba(ctx, rgb, 1.0)
    ctx.set_line_width(width)
    ctx.stroke()
    if core is not None:
        path()
        set_rgba(ctx, core, 1.0)
        ctx.set_line_width(width * 0.4)
        ctx.stroke()
    ctx.restore()


def glow_fill(ctx, path, rgb, glow, layers=6, alpha=0.45):
    """A filled shape with a halo around it."""
    ctx.save()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for i in range(layers, 0, -1):
        t = i / layers
        path()
        set_rgba(ctx, rgb, alpha * (1.0 - t) ** 1.6 * 0.55 + 0.02)
        ctx.set_line_width(glow * t * 2)
        ctx.stroke()
    path()
    set_rgba(ctx, rgb, 1.0)
    ctx.fill()
    ctx.restore()


def polygon(ctx, cx, cy, r, n, start_deg=-90.0):
    for i in range(n):
        a = math.radians(start_deg + 360.0 * i / n)
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def star(ctx, cx, cy, r_out, r_in, n=5, start_deg=-90.0):
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start_deg + 180.0 * i / n)
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def radial_spot(ctx, cx, cy, r, rgb, a0=1.0, falloff=2.2, steps=12):
    """A soft round spot: full at the centre, fading to nothing at r."""
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    for i in range(steps + 1):
        t = i / steps
        g.add_color_stop_rgba(t, rgb[0], rgb[1], rgb[2], a0 * (1.0 - t) ** falloff)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def text_path(ctx, text, size, family="Play", bold=True):
    """Adds `text` as a path centred on the current point; returns its extents."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    x, y = ctx.get_current_point()
    ext = ctx.text_extents(text)
    ctx.move_to(x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing)
    ctx.text_path(text)
    return ext


def disc_button(ctx, w, h, s, ring=CYAN, fill_alpha=0.82):
    """The round base every icon button shares: a dark glass disc with a
    glowing ring. Returns (cx, cy, r) of the inner face."""
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 7 * s
    g = cairo.RadialGradient(cx, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgba(0, NAVY[0] * 2.2, NAVY[1] * 2.2, NAVY[2] * 2.2, fill_alpha)
    g.add_color_stop_rgba(1, DEEP[0], DEEP[1], DEEP[2], fill_alpha)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    glow_stroke(ctx, lambda: ctx.arc(cx, cy, r, 0, 2 * math.pi), ring, 3.2 * s, 9 * s,
                core=ICE, alpha=0.6)
    return cx, cy, r
