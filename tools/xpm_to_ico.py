#!/usr/bin/env python3
"""Converts the program's XPM icon (one character a pixel, at most 16
colours, "None" for transparent) into a Windows .ico with one 16-colour
image, so both programs draw the icon from the same source."""

import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, count, per_pixel = map(int, strings[0].split()[:4])
    if per_pixel != 1:
        raise SystemExit("only one character a pixel is supported")
    colours = {}
    for line in strings[1:1 + count]:
        key, value = line[0], line[1:].split()[-1]
        colours[key] = None if value.lower() == "none" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + count:1 + count + height]
    return width, height, colours, rows


def write_ico(path, width, height, colours, rows):
    palette = sorted({c for c in colours.values() if c is not None})
    if len(palette) > 15:
        raise SystemExit("a 16-colour icon keeps index 0 for transparent pixels")
    palette = [(0, 0, 0)] + palette
    palette += [(0, 0, 0)] * (16 - len(palette))
    index = {key: (0 if c is None else palette.index(c, 1)) for key, c in colours.items()}

    pixels = b""
    mask = b""
    for row in reversed(rows):  # bitmaps run bottom-up
        nibbles = [index[ch] for ch in row]
        pixels += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, width, 2))
        bits = "".join("1" if colours[ch] is None else "0" for ch in row).ljust(32 * ((width + 31) // 32), "0")
        mask += int(bits, 2).to_bytes(len(bits) // 8, "big")

    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(pixels) + len(mask), 0, 0, 16, 0)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    image = header + colour_table + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    write_ico(sys.argv[2], *read_xpm(sys.argv[1]))
