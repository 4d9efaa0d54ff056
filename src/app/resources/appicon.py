#!/usr/bin/env python3
"""The program's icon, flat art of our own on a 32-unit grid: a calendar page (blue while a database
is open, grey without one). Writes the SVG and PNGs of any size from one description, so that the
scalable icon and the pixel sizes always agree.

    appicon.py svg <out.svg> [grey]
    appicon.py png <size> <out.png> [grey]
"""
import struct
import sys
import zlib

BLUE = {"frame": (0x2F, 0x6F, 0xDE), "band": (0x1F, 0x4F, 0xA8), "cell": (0xBF, 0xD3, 0xF7), "mark": (0x2F, 0x6F, 0xDE)}
GREY = {"frame": (0x8A, 0x8F, 0x98), "band": (0x5F, 0x64, 0x6C), "cell": (0xD8, 0xDA, 0xDE), "mark": (0x8A, 0x8F, 0x98)}
RING = (0x30, 0x35, 0x3D)
WHITE = (0xFF, 0xFF, 0xFF)


def shapes(colours):
    """(x0, y0, x1, y1, radius, colour) in paint order, on the 32-unit grid."""
    out = [(2, 5, 30, 30, 4, colours["frame"]), (2, 5, 30, 12, 0, colours["band"]), (2, 5, 30, 9, 4, colours["band"]),
           (5, 14, 27, 27.5, 1.5, WHITE)]
    for row in range(2):
        for column in range(3):
            x = 7 + column * 6.5
            y = 16 + row * 5.5
            colour = colours["mark"] if (row, column) == (1, 2) else colours["cell"]
            out.append((x, y, x + 5, y + 4, 0.8, colour))
    out += [(9, 2, 12, 8, 1.2, RING), (20, 2, 23, 8, 1.2, RING)]
    return out


def inside(x, y, shape):
    x0, y0, x1, y1, r, _ = shape
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def render(size, colours, samples=4):
    rows = []
    scale = 32.0 / size
    items = shapes(colours)
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    hit = None
                    for shape in items:
                        if inside(x, y, shape):
                            hit = shape[5]
                    if hit:
                        acc[0] += hit[0]
                        acc[1] += hit[1]
                        acc[2] += hit[2]
                        acc[3] += 1
            n = samples * samples
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                              round(255 * acc[3] / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + \
        chunk(b"IEND", b"")


def svg(colours):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    for x0, y0, x1, y1, r, c in shapes(colours):
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#%02x%02x%02x"/>'
                     % (x0, y0, x1 - x0, y1 - y0, r, *c))
    parts.append("</svg>\n")
    return "\n".join(parts)


def main(argv):
    grey = argv[-1] == "grey"
    colours = GREY if grey else BLUE
    if argv[1] == "svg":
        with open(argv[2], "w") as out:
            out.write(svg(colours))
    elif argv[1] == "png":
        size = int(argv[2])
        with open(argv[3], "wb") as out:
            out.write(png(size, render(size, colours, 4 if size <= 48 else 2)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
