#!/usr/bin/env python3
"""Draws Vendrake's pictures and writes them under res/.

  res/start_picture.dib        start page picture (8-bit DIB without file header)
  res/start_picture@2x.png     the same at twice the size, for a screen of scale 2
  res/toolbar16.png, toolbar32.png
                               Back, Forward, Refresh, Stop, About, Compare, Watch side by side
  res/icons/vendrake-{16,32,48,256}.png and res/icons/vendrake.svg
                               the application icon

Every shape is described by a signed distance function (negative inside) and is
anti-aliased by supersampling the pixels its edge crosses. Only the standard library
is used, and the output is the same on every run.

Run from the repository root:  python3 res/tools/make_images.py
"""

import math
import os
import struct
import zlib

RES_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# --------------------------------------------------------------------------------------
# Colours: tuples of floats 0..1 (r, g, b, a).

def rgb(hex_text, alpha=1.0):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0, alpha)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


# --------------------------------------------------------------------------------------
# Distance functions. Each returns f(x, y) -> distance, negative inside. Every function
# here changes by at most 1 per unit moved, which the renderer relies on to skip
# supersampling where no edge is near.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Scaled by the smaller radius so it never grows faster than the true distance.
    m = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m


def ring(cx, cy, r, width):
    h = width / 2.0
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - h


def box(x0, y0, x1, y1):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0

    def f(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
        return outside + min(max(dx, dy), 0.0)
    return f


def _segment_distance(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    vx, vy = bx - ax, by - ay
    t = (px * vx + py * vy) / (vx * vx + vy * vy)
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return math.hypot(px - vx * t, py - vy * t)


def capsule(ax, ay, bx, by, r):
    return lambda x, y: _segment_distance(x, y, ax, ay, bx, by) - r


def band(ax, ay, bx, by, width):
    """The strip of the given width along the infinite line through a and b."""
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length, (bx - ax) / length
    h = width / 2.0
    return lambda x, y: abs((x - ax) * nx + (y - ay) * ny) - h


def polygon(points):
    """Exact distance to a simple polygon (either winding)."""
    pts = list(points)
    n = len(pts)

    def f(x, y):
        best = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            d = _segment_distance(x, y, xj, yj, xi, yi)
            if d < best:
                best = d
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -best if inside else best
    return f


def arc(cx, cy, r, width, a0, a1):
    """Ring segment with round ends from angle a0 to a1 (degrees, clockwise on screen
    because y grows downwards; a1 > a0)."""
    h = width / 2.0
    s, e = math.radians(a0), math.radians(a1)
    span = e - s
    ends = [(cx + r * math.cos(s), cy + r * math.sin(s)),
            (cx + r * math.cos(e), cy + r * math.sin(e))]

    def f(x, y):
        ang = (math.atan2(y - cy, x - cx) - s) % (2.0 * math.pi)
        if ang <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - h
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - h
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def intersect(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def rounded(f, r):
    return lambda x, y: f(x, y) - r


def translate(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def mirror_x(f, width):
    return lambda x, y: f(width - x, y)


def fit(f, lo, hi, step=0.1):
    """Scales and moves shape f, keeping its proportions, so that it is centred in the
    square lo..hi. The shape's extent is found by sampling a grid around 0..16."""
    xs, ys = [], []
    n = int(24 / step)
    for j in range(n + 1):
        y = -4.0 + j * step
        for i in range(n + 1):
            x = -4.0 + i * step
            if f(x, y) <= 0.0:
                xs.append(x)
                ys.append(y)
    x0, x1, y0, y1 = min(xs) - step, max(xs) + step, min(ys) - step, max(ys) + step
    k = (hi - lo) / max(x1 - x0, y1 - y0)
    mx, my, c = (x0 + x1) / 2.0, (y0 + y1) / 2.0, (lo + hi) / 2.0
    return lambda x, y: f(mx + (x - c) / k, my + (y - c) / k) * k


# --------------------------------------------------------------------------------------
# Renderer.

class Layer:
    """A shape painted with `fill` and, when `outline_px` > 0, ringed outside by a band
    `outline_px` pixels wide in `outline`. `fill` is a colour or f(x, y) -> colour."""

    def __init__(self, sdf, fill, outline=None, outline_px=0.0):
        self.sdf = sdf
        self.fill = fill if callable(fill) else (lambda x, y, c=fill: c)
        self.outline = outline
        self.outline_px = outline_px if outline is not None else 0.0


def vertical_gradient(top, bottom, y0, y1):
    def f(x, y):
        t = (y - y0) / (y1 - y0)
        return mix(top, bottom, 0.0 if t < 0 else 1.0 if t > 1 else t)
    return f


def _over(acc, c):
    a = c[3]
    k = 1.0 - a
    return (c[0] * a + acc[0] * k, c[1] * a + acc[1] * k, c[2] * a + acc[2] * k, a + acc[3] * k)


def _layer_colour(layer, d, x, y):
    if d <= 0.0:
        return layer.fill(x, y)
    if d <= layer.outline_px:
        return layer.outline
    return None


HALF_DIAGONAL = 0.7072


def render(width, height, layers, scale=1.0, samples=4, background=(0.0, 0.0, 0.0, 0.0)):
    """Paints the layers, drawn in units where one unit is `scale` pixels, into a
    width x height image. Returns rows of premultiplied (r, g, b, a) floats. Pixels
    that an edge crosses are sampled samples x samples times and averaged."""
    bg = (background[0] * background[3], background[1] * background[3],
          background[2] * background[3], background[3])
    inv = 1.0 / scale
    offsets = [(i + 0.5) / samples for i in range(samples)]
    weight = 1.0 / (samples * samples)
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            ux, uy = (px + 0.5) * inv, (py + 0.5) * inv
            edge = False
            for layer in layers:
                d = layer.sdf(ux, uy) * scale
                if -HALF_DIAGONAL < d < layer.outline_px + HALF_DIAGONAL and (
                        d < HALF_DIAGONAL or d > layer.outline_px - HALF_DIAGONAL):
                    edge = True
                    break
            if not edge:
                acc = bg
                for layer in layers:
                    c = _layer_colour(layer, layer.sdf(ux, uy) * scale, ux, uy)
                    if c is not None:
                        acc = _over(acc, c)
                row.append(acc)
                continue
            r = g = b = a = 0.0
            for oy in offsets:
                for ox in offsets:
                    sx, sy = (px + ox) * inv, (py + oy) * inv
                    acc = bg
                    for layer in layers:
                        c = _layer_colour(layer, layer.sdf(sx, sy) * scale, sx, sy)
                        if c is not None:
                            acc = _over(acc, c)
                    r += acc[0]
                    g += acc[1]
                    b += acc[2]
                    a += acc[3]
            row.append((r * weight, g * weight, b * weight, a * weight))
        rows.append(row)
    return rows


def to_rgba_bytes(rows):
    """Premultiplied float rows to straight-alpha 8-bit RGBA rows."""
    out = []
    for row in rows:
        line = bytearray()
        for r, g, b, a in row:
            if a <= 1e-6:
                line += b"\0\0\0\0"
                continue
            line += bytes((min(255, int(round(r / a * 255))), min(255, int(round(g / a * 255))),
                           min(255, int(round(b / a * 255))), min(255, int(round(a * 255)))))
        out.append(bytes(line))
    return out


def paste(dest, src, x0):
    """Places the rows of src into dest (both lists of RGBA byte rows), x0 pixels in."""
    for i, line in enumerate(src):
        d = bytearray(dest[i])
        d[x0 * 4:x0 * 4 + len(line)] = line
        dest[i] = bytes(d)


# --------------------------------------------------------------------------------------
# File writers.

def png_bytes(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        crc = zlib.crc32(body) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + body + struct.pack(">I", crc)

    assert len(rgba_rows) == height and all(len(r) == width * 4 for r in rgba_rows)
    raw = b"".join(b"\0" + r for r in rgba_rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


DIB_PIXELS_PER_METRE = 2834  # 72 dots per inch


def dib_bytes(width, height, palette, index_rows):
    """8-bit BI_RGB bitmap without the file header: header, 256-entry palette, rows
    bottom-up each padded to 4 bytes, then two zero bytes."""
    stride = (width + 3) & ~3
    pixels = bytearray()
    for line in reversed(index_rows):
        pixels += bytes(line) + b"\0" * (stride - width)
    pixels += b"\0\0"
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels),
                         DIB_PIXELS_PER_METRE, DIB_PIXELS_PER_METRE, 0, 0)
    table = bytearray()
    for i in range(256):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    return header + bytes(table) + bytes(pixels)


def write(relative_path, data):
    path = os.path.join(RES_DIR, relative_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %-28s %6d bytes" % (relative_path, len(data)))


# --------------------------------------------------------------------------------------
# Start page picture: "Vendrake" in yellow with a blue magnifying glass, on #333333.
# The letters come from a small bold typeface made of the shapes above, measured in
# pixels with the baseline at y = 0 and y growing downwards. Each glyph function returns
# (shape, advance width).

START_W, START_H = 300, 63
START_BG = rgb("#333333")
YELLOW = rgb("#CCCC00")
BLUE = rgb("#3399FF")

CAP = 38.0      # capital height in pixels
XH = 27.0       # lowercase height
STEM = 7.0      # vertical stroke
HAIR = 6.0      # horizontal stroke


def _bowl(w):
    """Closed round bowl (for a, d, e) of width w on the baseline."""
    outer = ellipse(w / 2.0, -XH / 2.0, w / 2.0, XH / 2.0)
    inner = ellipse(w / 2.0, -XH / 2.0, w / 2.0 - STEM, XH / 2.0 - HAIR)
    return subtract(outer, inner)


def _arch(w):
    """Upper half of a bowl, the shoulder of n and r."""
    return intersect(_bowl(w), box(-1.0, -XH - 1.0, w + 1.0, -XH / 2.0))


def glyph_V():
    w = 34.0
    arm = 8.6   # horizontal width of each arm
    lo, hi = w / 2.0 - arm / 2.0, w / 2.0 + arm / 2.0   # the flat foot
    left = polygon([(0.0, -CAP), (arm, -CAP), (hi, 0.0), (lo, 0.0)])
    right = polygon([(w, -CAP), (w - arm, -CAP), (lo, 0.0), (hi, 0.0)])
    return union(left, right), w


def glyph_e():
    w = 26.0
    mid = -XH / 2.0
    bar = box(0.0, mid - 2.5, w, mid + 2.5)
    opening = polygon([(w / 2.0, mid + 2.5), (w + 2.0, mid + 2.5), (w + 2.0, -3.5)])
    bar = intersect(bar, ellipse(w / 2.0, mid, w / 2.0, XH / 2.0))
    return union(subtract(_bowl(w), opening), bar), w


def glyph_n():
    w = 24.0
    stems = union(box(0.0, -XH, STEM, 0.0), box(w - STEM, -XH / 2.0, w, 0.0))
    return union(stems, _arch(w)), w


def glyph_d():
    w = 26.0
    return union(_bowl(w), box(w - STEM, -CAP, w, 0.0)), w


def glyph_a():
    w = 26.0
    return union(_bowl(w), box(w - STEM, -XH, w, 0.0)), w


def glyph_r():
    w = 16.5
    shoulder = intersect(_arch(24.0), box(-1.0, -XH - 1.0, w, 0.0))
    return union(box(0.0, -XH, STEM, 0.0), shoulder), w


def glyph_k():
    w = 24.0
    stem = box(0.0, -CAP, STEM, 0.0)
    arm = intersect(band(STEM - 1.0, -XH * 0.3, w - 4.2, -XH, 7.4),
                    box(STEM / 2.0, -XH, w, 0.0))
    leg = intersect(band(STEM + 3.0, -XH * 0.52, w - 4.0, 0.0, 7.8),
                    box(STEM / 2.0, -XH * 0.55, w, 0.0))
    return union(stem, arm, leg), w


GLYPHS = {"V": glyph_V, "e": glyph_e, "n": glyph_n, "d": glyph_d,
          "r": glyph_r, "a": glyph_a, "k": glyph_k}

# Space after each letter, tightened where shapes leave room (V's slanted side).
LETTER_GAP = 3.5
KERNING = {("V", "e"): -2.5}


def layout_word(word, x0, baseline):
    """Returns (list of letter shapes, right edge) for the word with its left edge at x0."""
    parts = []
    x = x0
    for i, ch in enumerate(word):
        shape, w = GLYPHS[ch]()
        parts.append(translate(shape, x, baseline))
        x += w
        if i + 1 < len(word):
            x += LETTER_GAP + KERNING.get((ch, word[i + 1]), 0.0)
    return parts, x


def magnifier_shapes(cx, cy, r, rim, handle_len, handle_w):
    """Rim and handle of a magnifying glass whose handle points down-right."""
    d = math.sqrt(0.5)
    start = r + rim / 2.0 - 0.5
    hx0, hy0 = cx + d * start, cy + d * start
    hx1, hy1 = cx + d * (start + handle_len), cy + d * (start + handle_len)
    return ring(cx, cy, r, rim), capsule(hx0, hy0, hx1, hy1, handle_w / 2.0)


def make_start_picture():
    baseline = 50.0
    word_w = layout_word("Vendrake", 0.0, 0.0)[1]
    # Glass: the rim's top on the capital line and the handle's end on the baseline.
    lens_r, rim, handle_len, handle_w = 12.0, 5.5, 14.0, 6.5
    outer = lens_r + rim / 2.0
    reach = math.sqrt(0.5) * (outer - 0.5 + handle_len) + handle_w / 2.0
    glass_gap, glass_w = 9.0, outer + reach
    left = round((START_W - (word_w + glass_gap + glass_w)) / 2.0)
    letters, right = layout_word("Vendrake", left, baseline)
    cx = right + glass_gap + outer
    cy = baseline - CAP + outer
    rim_shape, handle = magnifier_shapes(cx, cy, lens_r, rim, handle_len, handle_w)
    layers = [Layer(union(*letters), YELLOW), Layer(union(rim_shape, handle), BLUE)]
    rows = render(START_W, START_H, layers, samples=6, background=START_BG)

    # Palette: background, then 15 blends towards yellow ending in yellow, the same for
    # blue. Each pixel takes the nearest entry.
    palette = [START_BG[:3]]
    for colour in (YELLOW, BLUE):
        for k in range(1, 16):
            palette.append(mix(START_BG[:3], colour[:3], k / 15.0))
    palette8 = [tuple(int(round(v * 255)) for v in c) for c in palette]
    index_rows = []
    for row in rows:
        line = []
        for r, g, b, _ in row:
            p = (r * 255, g * 255, b * 255)
            best = min(range(len(palette8)),
                       key=lambda i: sum((p[k] - palette8[i][k]) ** 2 for k in range(3)))
            line.append(best)
        index_rows.append(line)
    write("start_picture.dib", dib_bytes(START_W, START_H, palette8, index_rows))

    # The same picture drawn at twice the size, for a screen of scale 2, where the
    # engine would only enlarge the bitmap above and soften it.
    rows = render(START_W * 2, START_H * 2, layers, scale=2.0, samples=6, background=START_BG)
    write("start_picture@2x.png", png_bytes(START_W * 2, START_H * 2, to_rgba_bytes(rows)))


# --------------------------------------------------------------------------------------
# Toolbar: Back, Forward, Refresh, Stop, About, Compare, Watch; drawn on a 16-unit square.

def arrow_head(tip_from, direction, length, half_width, back=0.0):
    """Triangle whose base centre is `tip_from` moved `back` against `direction`, and
    whose tip lies `length` along `direction`."""
    bx, by = tip_from
    dx, dy = direction
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    px, py = -dy, dx
    cx, cy = bx - dx * back, by - dy * back
    return polygon([(bx + dx * length, by + dy * length),
                    (cx + px * half_width, cy + py * half_width),
                    (cx - px * half_width, cy - py * half_width)])


def curved_arrow(cx, cy, r, width, a0, a1, head_len, head_half, head_at_start):
    """Arc from a0 to a1 (clockwise) with an arrow head on one end, pointing on along
    the curve."""
    shaft = arc(cx, cy, r, width, a0, a1)
    a = math.radians(a0 if head_at_start else a1)
    end = (cx + r * math.cos(a), cy + r * math.sin(a))
    # Clockwise tangent is (-sin, cos); the start end points the other way.
    t = (-math.sin(a), math.cos(a))
    if head_at_start:
        t = (-t[0], -t[1])
    return union(shaft, arrow_head(end, t, head_len, head_half, back=0.4))


def back_arrow(small):
    # Shaft rises from the lower right, turns over the top and comes down on the left
    # where the head points down and to the left. At 16 pixels a thinner shaft and a
    # bigger head keep the head from melting into the curve.
    if small:
        return curved_arrow(8.6, 9.6, 4.6, 2.4, -150.0, 35.0, 5.0, 4.4, head_at_start=True)
    return curved_arrow(8.6, 9.6, 4.6, 3.0, -160.0, 35.0, 4.4, 3.9, head_at_start=True)


def refresh_arrows(small):
    if small:
        shaft, a, b, head_len, head_half = 2.1, -160.0, -50.0, 4.0, 3.4
    else:
        shaft, a, b, head_len, head_half = 2.5, -165.0, -35.0, 3.4, 3.0
    one = curved_arrow(8.0, 8.0, 5.3, shaft, a, b, head_len, head_half, head_at_start=False)
    two = curved_arrow(8.0, 8.0, 5.3, shaft, a + 180.0, b + 180.0, head_len, head_half,
                       head_at_start=False)
    return union(one, two)


def stop_cross():
    r = 1.85
    return union(capsule(3.6, 3.6, 12.4, 12.4, r), capsule(12.4, 3.6, 3.6, 12.4, r))


def about_diamond():
    return rounded(polygon([(8.0, 1.6), (14.4, 8.0), (8.0, 14.4), (1.6, 8.0)]), 0.6)


def about_letter():
    dot = circle(8.0, 5.0, 1.25)
    stem = box(7.0, 7.0, 9.0, 11.6)
    foot = box(6.3, 10.6, 9.7, 11.8)
    serif = box(6.5, 7.0, 9.0, 7.9)
    return union(dot, stem, foot, serif)


def compare_panes():
    """Two pages side by side, each with a line of text cut out near its top."""
    left = rounded(box(2.4, 3.0, 7.0, 13.0), 0.8)
    right = rounded(box(9.0, 3.0, 13.6, 13.0), 0.8)
    lines = union(box(3.4, 5.0, 6.0, 6.2), box(10.0, 5.0, 12.6, 6.2))
    return subtract(union(left, right), lines)


def watch_eye():
    """An open eye: an almond with the iris cut out round a pupil."""
    almond = intersect(circle(8.0, 2.0, 10.0), circle(8.0, 14.0, 10.0))
    return union(subtract(almond, circle(8.0, 8.0, 3.3)), circle(8.0, 8.0, 1.9))


TOOLBAR_COLOURS = {
    # name: (light top, bottom, outline)
    "blue": (rgb("#6CB8FF"), rgb("#2A86EE"), rgb("#0E3C78")),
    "green": (rgb("#6EDB5A"), rgb("#2E9E25"), rgb("#12460D")),
    "red": (rgb("#FF6F61"), rgb("#D8261C"), rgb("#5E0C08")),
    "yellow": (rgb("#F2E85A"), rgb("#CCBB00"), rgb("#5A5200")),
}


def toolbar_layers(which, outline_px, small):
    def paint(colour_name, shape, y0, y1):
        top, bottom, line = TOOLBAR_COLOURS[colour_name]
        return Layer(shape, vertical_gradient(top, bottom, y0, y1), line, outline_px)

    if which == "back":
        return [paint("blue", fit(back_arrow(small), *ICON_BOX), 4.0, 12.0)]
    if which == "forward":
        return [paint("blue", mirror_x(fit(back_arrow(small), *ICON_BOX), 16.0), 4.0, 12.0)]
    if which == "refresh":
        return [paint("green", fit(refresh_arrows(small), *ICON_BOX), 2.0, 14.0)]
    if which == "stop":
        return [paint("red", fit(stop_cross(), *ICON_BOX), 2.0, 14.0)]
    if which == "compare":
        return [paint("blue", fit(compare_panes(), *ICON_BOX), 2.0, 14.0)]
    if which == "watch":
        return [paint("green", fit(watch_eye(), *ICON_BOX), 4.0, 12.0)]
    # The diamond and its letter are scaled together so the letter stays centred.
    diamond, letter = about_diamond(), about_letter()
    k = (ICON_BOX[1] - ICON_BOX[0]) / 14.0   # the diamond spans 1..15 before scaling

    def shrink(f):
        return lambda x, y: f(8.0 + (x - 8.0) / k, 8.0 + (y - 8.0) / k) * k
    return [paint("yellow", shrink(diamond), 2.0, 14.0),
            Layer(shrink(letter), rgb("#111111"))]


# Filled parts of every toolbar picture lie inside this square (16 units), which
# leaves room for the outline and a little air between neighbours in the strip.
ICON_BOX = (1.8, 14.2)


TOOLBAR_ORDER = ("back", "forward", "refresh", "stop", "about", "compare", "watch")


def make_toolbar(size):
    scale = size / 16.0
    outline_px = 0.9 if size <= 16 else 1.4
    strip = [bytes(size * 4 * len(TOOLBAR_ORDER)) for _ in range(size)]
    for i, which in enumerate(TOOLBAR_ORDER):
        layers = toolbar_layers(which, outline_px, size <= 16)
        rows = render(size, size, layers, scale=scale, samples=8)
        paste(strip, to_rgba_bytes(rows), i * size)
    name = "toolbar%d.png" % size
    write(name, png_bytes(size * len(TOOLBAR_ORDER), size, strip))


# --------------------------------------------------------------------------------------
# Application icon: a magnifying glass over a yellow V, on a 256-unit square. The SVG
# below draws the same shapes with the same numbers.

def icon_design(small):
    """Shapes of the icon in 256 units. Small icons get a smaller glass with a heavier
    rim, a longer handle and no glint, so they stay readable at 16 and 32 pixels."""
    d = {
        "v": [(8, 16), (66, 16), (96, 110), (126, 16), (184, 16), (124, 194), (68, 194)],
        "lens": (166, 160, 46),          # centre x, y and radius of the rim's middle line
        "rim": 18,                       # rim width
        "handle": (204, 198, 228, 222, 14),  # from x, y to x, y, half width
        "glint": (166, 160, 29, 195, 255, 7),  # centre, radius, from/to angle, width
    }
    if small:
        d["lens"] = (150, 146, 45)
        d["rim"] = 24
        d["handle"] = (190, 186, 222, 218, 19)
        d["glint"] = None
    return d


ICON_COLOURS = {
    "v": rgb("#CCCC00"), "v_line": rgb("#4D4D00"),
    "lens": rgb("#CFE7FF"), "rim": rgb("#3399FF"), "rim_line": rgb("#0B3A70"),
    "handle": rgb("#1F5C99"), "glint": rgb("#FFFFFF", 0.9),
}


def icon_layers(design, outline_px):
    cx, cy, r = design["lens"]
    hx0, hy0, hx1, hy1, hw = design["handle"]
    c = ICON_COLOURS
    layers = [
        Layer(polygon(design["v"]), c["v"], c["v_line"], outline_px),
        Layer(capsule(hx0, hy0, hx1, hy1, hw), c["handle"], c["rim_line"], outline_px),
        Layer(circle(cx, cy, r), c["lens"]),
        Layer(ring(cx, cy, r, design["rim"]), c["rim"], c["rim_line"], outline_px),
    ]
    if design["glint"]:
        gx, gy, gr, ga0, ga1, gw = design["glint"]
        layers.append(Layer(arc(gx, gy, gr, gw, ga0, ga1), c["glint"]))
    return layers


ICON_OUTLINE = 8  # outline width in 256 units


def make_icon_png(size):
    scale = size / 256.0
    # Never thinner than a pixel, except at 16 where a full pixel would swamp the shapes.
    outline_px = max(0.75 if size <= 16 else 1.0, ICON_OUTLINE * scale)
    layers = icon_layers(icon_design(size <= 32), outline_px)
    rows = render(size, size, layers, scale=scale, samples=4 if size >= 128 else 8)
    write("icons/vendrake-%d.png" % size, png_bytes(size, size, to_rgba_bytes(rows)))


def _hex(c):
    return "#%02X%02X%02X" % tuple(int(round(v * 255)) for v in c[:3])


def make_icon_svg():
    design = icon_design(False)
    cx, cy, r = design["lens"]
    hx0, hy0, hx1, hy1, hw = design["handle"]
    gx, gy, gr, ga0, ga1, gw = design["glint"]
    c = ICON_COLOURS
    line = ICON_OUTLINE
    pts = " ".join("%d,%d" % p for p in design["v"])
    g0, g1 = math.radians(ga0), math.radians(ga1)
    glint_from = (gx + gr * math.cos(g0), gy + gr * math.sin(g0))
    glint_to = (gx + gr * math.cos(g1), gy + gr * math.sin(g1))
    svg = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="256" height="256" viewBox="0 0 256 256">
  <title>Vendrake</title>
  <!-- Yellow V; the dark stroke is drawn first so only its outer half shows. -->
  <polygon points="{pts}" fill="none" stroke="{v_line}" stroke-width="{two_line}" stroke-linejoin="round"/>
  <polygon points="{pts}" fill="{v}"/>
  <!-- Handle -->
  <line x1="{hx0}" y1="{hy0}" x2="{hx1}" y2="{hy1}" stroke="{rim_line}" stroke-width="{handle_out}" stroke-linecap="round"/>
  <line x1="{hx0}" y1="{hy0}" x2="{hx1}" y2="{hy1}" stroke="{handle}" stroke-width="{handle_w}" stroke-linecap="round"/>
  <!-- Lens and rim -->
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{lens}"/>
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{rim_line}" stroke-width="{rim_out}"/>
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{rim}" stroke-width="{rim_w}"/>
  <!-- Glint on the glass -->
  <path d="M {gfx:.2f} {gfy:.2f} A {gr} {gr} 0 0 1 {gtx:.2f} {gty:.2f}" fill="none" stroke="{glint}" stroke-opacity="{glint_a}" stroke-width="{gw}" stroke-linecap="round"/>
</svg>
""".format(pts=pts, v=_hex(c["v"]), v_line=_hex(c["v_line"]), two_line=2 * line,
           hx0=hx0, hy0=hy0, hx1=hx1, hy1=hy1, handle=_hex(c["handle"]),
           handle_w=2 * hw, handle_out=2 * hw + 2 * line, rim_line=_hex(c["rim_line"]),
           cx=cx, cy=cy, r=r, lens=_hex(c["lens"]),
           rim=_hex(c["rim"]), rim_w=design["rim"], rim_out=design["rim"] + 2 * line,
           gfx=glint_from[0], gfy=glint_from[1], gtx=glint_to[0], gty=glint_to[1],
           gr=gr, glint=_hex(c["glint"]), glint_a=c["glint"][3], gw=gw)
    write("icons/vendrake.svg", svg.encode("ascii"))


def main():
    make_start_picture()
    for size in (16, 32):
        make_toolbar(size)
    for size in (16, 32, 48, 256):
        make_icon_png(size)
    make_icon_svg()


if __name__ == "__main__":
    main()
