#!/usr/bin/env python3
"""Puts PNG images (8-bit RGBA, as rsvg-convert renders the icon) into one
Windows .ico: sizes below 256 as 32-bit bitmaps with their mask, which
every Windows reads, and 256 as the PNG itself, as Windows Vista and later
expect. Standard library only.

    png_to_ico.py kalvero.ico 16.png 32.png 48.png 256.png
"""

import struct
import sys
import zlib


def read_png(data):
    """Width, height and RGBA rows of an 8-bit RGBA PNG, filters undone."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 6, 0):
        raise SystemExit("only 8-bit RGBA PNGs without interlacing are read")
    raw = zlib.decompress(idat)
    stride = 4 * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + nearest) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap_entry(width, height, rows):
    """A 32-bit DIB, bottom-up, BGRA, with its AND mask set where the
    picture is fully transparent."""
    pixels, mask = b"", b""
    mask_stride = 4 * ((width + 31) // 32)
    for row in reversed(rows):
        pixels += b"".join(bytes((row[x + 2], row[x + 1], row[x], row[x + 3])) for x in range(0, 4 * width, 4))
        bits = "".join("1" if row[4 * x + 3] == 0 else "0" for x in range(width)).ljust(8 * mask_stride, "0")
        mask += int(bits, 2).to_bytes(mask_stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def write_ico(path, pngs):
    images = []
    for data in pngs:
        width, height, rows = read_png(data)
        images.append((width, height, data if width >= 256 else bitmap_entry(width, height, rows)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, image in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(directory + b"".join(image for _, _, image in images))


if __name__ == "__main__":
    write_ico(sys.argv[1], [open(name, "rb").read() for name in sys.argv[2:]])
