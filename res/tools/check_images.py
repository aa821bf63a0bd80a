#!/usr/bin/env python3
"""Reads back the pictures make_images.py writes and checks the properties the program
relies on: the start picture's bitmap layout and colours, and the size, format and
transparency of the toolbar strips and icons. Prints what it measures; exits non-zero
on the first mismatch.

Run from the repository root:  python3 res/tools/check_images.py
"""

import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

RES_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


def read(relative_path):
    with open(os.path.join(RES_DIR, relative_path), "rb") as f:
        return f.read()


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def check_start_picture():
    data = read("start_picture.dib")
    print("start_picture.dib: %d bytes" % len(data))
    expect(len(data) == 19966, "file size %d, expected 19966" % len(data))
    (size, width, height, planes, bits, compression, image_size, xppm, yppm, used,
     important) = struct.unpack_from("<IiiHHIIiiII", data, 0)
    print("  header size %d, %dx%d, planes %d, %d bpp, compression %d, image size %d,"
          " resolution %dx%d ppm, colours used %d, important %d"
          % (size, width, height, planes, bits, compression, image_size, xppm, yppm,
             used, important))
    expect((size, width, height, planes, bits, compression) == (40, 300, 63, 1, 8, 0),
           "unexpected header geometry")
    expect(image_size == 18902, "image size field %d" % image_size)
    expect((xppm, yppm, used, important) == (2834, 2834, 0, 0), "resolution or colour counts")

    palette = [tuple(data[40 + 4 * i:44 + 4 * i]) for i in range(256)]
    expect(all(p[3] == 0 for p in palette), "palette reserved byte not zero")
    rgb_of = [(p[2], p[1], p[0]) for p in palette]
    pixels = data[40 + 1024:]
    expect(pixels[-2:] == b"\0\0", "missing the two trailing zero bytes")
    # Bottom-up: the first stored row is the bottom of the picture.
    rows = [pixels[(62 - y) * 300:(63 - y) * 300] for y in range(63)]
    colour = lambda x, y: rgb_of[rows[y][x]]

    background = (0x33, 0x33, 0x33)
    corners = {"top-left": colour(0, 0), "top-right": colour(299, 0),
               "bottom-left": colour(0, 62), "bottom-right": colour(299, 62)}
    for name, c in corners.items():
        print("  %-12s corner %s" % (name, hex_colour(c)))
        expect(c == background, "%s corner is not the background" % name)

    counts = {}
    for row in rows:
        for index in row:
            counts[rgb_of[index]] = counts.get(rgb_of[index], 0) + 1
    total = 300 * 63
    share = counts.get(background, 0) / total
    print("  background #333333: %d of %d pixels (%.1f%%)" % (counts.get(background, 0), total,
                                                              share * 100))
    expect(share >= 2.0 / 3.0, "background covers less than two thirds")
    yellow, blue = (0xCC, 0xCC, 0x00), (0x33, 0x99, 0xFF)
    drawn = total - counts.get(background, 0)
    main = counts.get(yellow, 0) + counts.get(blue, 0)
    print("  yellow #CCCC00: %d, blue #3399FF: %d, edge shades: %d, distinct colours: %d"
          % (counts.get(yellow, 0), counts.get(blue, 0), drawn - main, len(counts)))
    expect(counts.get(yellow, 0) > 0 and counts.get(blue, 0) > 0, "yellow or blue missing")
    expect(main > drawn / 2, "the edge shades outnumber the two main colours")

    # Every colour is the background, yellow, blue, or a blend of the background with one
    # of them.
    def on_blend(c, target):
        spans = [t - b for t, b in zip(target, background)]
        ts = [(v - b) / s for v, b, s in zip(c, background, spans) if s]
        return all(0 <= t <= 1 for t in ts) and max(ts) - min(ts) < 0.05 and all(
            v == b for v, b, s in zip(c, background, spans) if not s)
    stray = [c for c in counts if not (on_blend(c, yellow) or on_blend(c, blue))]
    expect(not stray, "colours outside the yellow and blue blends: %s"
           % ", ".join(hex_colour(c) for c in stray))

    # The word sits left of the glass: yellow columns come before blue ones.
    def columns(target):
        return [x for x in range(300) if any(colour(x, y) == target for y in range(63))]
    ycols, bcols = columns(yellow), columns(blue)
    print("  yellow spans x %d..%d, blue spans x %d..%d"
          % (ycols[0], ycols[-1], bcols[0], bcols[-1]))
    expect(ycols[-1] < bcols[0], "the glass overlaps the word")
    rows_drawn = [y for y in range(63) if any(colour(x, y) == yellow for x in range(300))]
    height = rows_drawn[-1] - rows_drawn[0] + 1
    print("  word height %d px (rows %d..%d)" % (height, rows_drawn[0], rows_drawn[-1]))
    expect(34 <= height <= 42, "word height out of range")


def decode_png(data):
    """Minimal decoder for 8-bit RGBA, non-interlaced PNGs using filter 0 rows."""
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    pos, idat, header, kinds = 8, b"", None, []
    while pos < len(data):
        length, = struct.unpack_from(">I", data, pos)
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack_from(">I", data, pos + 8 + length)
        expect(zlib.crc32(kind + body) & 0xFFFFFFFF == crc, "bad CRC in %r" % kind)
        kinds.append(kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    expect(kinds[0] == b"IHDR" and kinds[-1] == b"IEND", "chunk order")
    width, height, depth, colour_type, _, _, interlace = header
    expect((depth, colour_type, interlace) == (8, 6, 0), "not 8-bit RGBA non-interlaced")
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    expect(len(raw) == stride * height, "pixel data length")
    expect(all(raw[y * stride] == 0 for y in range(height)), "a row uses a filter other than 0")
    rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]
    return width, height, rows


def opaque_box(rows, x0, x1):
    """Bounding box of pixels with alpha above a faint edge, in columns x0..x1-1."""
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x in range(x0, x1):
            if row[4 * x + 3] > 8:
                xs.append(x - x0)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def mean_colour(rows, x0, x1):
    total, n = [0, 0, 0], 0
    for row in rows:
        for x in range(x0, x1):
            if row[4 * x + 3] == 255:
                for k in range(3):
                    total[k] += row[4 * x + k]
                n += 1
    return tuple(t / n for t in total), n


def check_toolbars():
    names = ("back", "forward", "refresh", "stop", "about", "compare", "watch")
    # Which channel leads in each picture: blue arrows, green refresh, red stop, and
    # red and green together (yellow) for about.
    leading = {"back": "b", "forward": "b", "refresh": "g", "stop": "r", "about": "rg", "compare": "b", "watch": "g"}
    for size in (16, 32):
        strips = {}
        for hot in (False, True):
            name = "toolbar%d%s.png" % (size, "_hot" if hot else "")
            w, h, rows = decode_png(read(name))
            print("%s: %dx%d" % (name, w, h))
            expect((w, h) == (size * len(names), size), "wrong size")
            for corner in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                expect(rows[corner[1]][4 * corner[0] + 3] == 0, "corner not transparent")
            means = []
            for i, picture in enumerate(names):
                box = opaque_box(rows, i * size, (i + 1) * size)
                (r, g, b), n = mean_colour(rows, i * size, (i + 1) * size)
                print("  %-8s box %s, %d opaque px, mean colour (%.0f, %.0f, %.0f)"
                      % (picture, box, n, r, g, b))
                expect(box is not None and n > size * size // 8, "%s is nearly empty" % picture)
                channels = {"r": r, "g": g, "b": b}
                lead = leading[picture]
                others = [v for k, v in channels.items() if k not in lead]
                expect(all(channels[k] > max(others) for k in lead),
                       "%s is not in its colour" % picture)
                means.append(r + g + b)
            strips[hot] = (rows, means)
        # Back and Forward are mirror images of each other.
        rows = strips[False][0]
        for y in range(size):
            for x in range(size):
                a = rows[y][4 * x + 3]
                b = rows[y][4 * (2 * size - 1 - x) + 3]
                expect(abs(a - b) <= 2, "forward is not the mirror of back at %d,%d" % (x, y))
        # The hot strip has the same shapes in deeper colours.
        cold, hot_rows = strips[False][0], strips[True][0]
        expect(all(cold[y][3::4] == hot_rows[y][3::4] for y in range(size)),
               "hot strip shapes differ")
        darker = [h < c for c, h in zip(strips[False][1], strips[True][1])]
        print("  hot pictures darker than normal: %s" % darker)
        expect(all(darker), "hot colours are not deeper")


def check_icons():
    for size in (16, 32, 48, 256):
        name = "icons/vendrake-%d.png" % size
        w, h, rows = decode_png(read(name))
        alphas = [row[4 * x + 3] for row in rows for x in range(w)]
        partial = sum(1 for a in alphas if 0 < a < 255)
        clear = sum(1 for a in alphas if a == 0)
        print("%s: %dx%d, transparent %d, partly transparent %d" % (name, w, h, clear, partial))
        expect((w, h) == (size, size), "wrong size")
        # The V fills the top left and the handle the bottom right; the other two
        # corners are background.
        expect(rows[0][4 * w - 1] == 0 and rows[-1][3] == 0, "background is not transparent")
        expect(clear > size * size // 10, "too little transparent background")
        expect(partial > 0, "no anti-aliased edge")
    svg = read("icons/vendrake.svg")
    root = ET.fromstring(svg)
    expect(root.tag == "{http://www.w3.org/2000/svg}svg", "SVG root element")
    expect(root.get("version") == "1.1" and root.get("viewBox") == "0 0 256 256",
           "SVG version or viewBox")
    print("icons/vendrake.svg: %d bytes, version %s, viewBox %s, %d elements"
          % (len(svg), root.get("version"), root.get("viewBox"), len(list(root.iter()))))


def main():
    try:
        check_start_picture()
        check_toolbars()
        check_icons()
    except Failed as e:
        print("FAILED: %s" % e)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
