#!/usr/bin/env python3
"""Writes small WMF and EMF seeds for the metafile fuzz target into the folder given: records
the presentations of the corpus rarely hold (window, viewport and mapping-mode changes,
parallelogram bitmaps with masks, raster operations that mix with what is below). Each seed
starts with the target's three bytes: the format (0 EMF, 1 WMF) and the image size."""

import os
import struct
import sys


def dib24(width, height, colors):
    """BITMAPINFOHEADER and bottom-up 24-bit rows of the colours given row by row, top first."""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    rows = b""
    for y in reversed(range(height)):
        row = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in colors[y * width:(y + 1) * width])
        rows += row + b"\0" * (-len(row) % 4)
    return info, rows


def dib1(width, height, bits):
    """A monochrome DIB: black and white palette, rows of 0/1 given top first."""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, 0, 0, 0, 2, 0)
    info += struct.pack("<II", 0x000000, 0xFFFFFF)
    rows = b""
    for y in reversed(range(height)):
        value = 0
        for x in range(width):
            value |= bits[y * width + x] << (7 - x)
        rows += bytes([value]) + b"\0\0\0"
    return info, rows


def emf_record(kind, body):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf(records):
    data = b"".join(records) + emf_record(14, struct.pack("<III", 0, 16, 20))
    count = len(records) + 2
    header = struct.pack("<iiii", 0, 0, 99, 99) + struct.pack("<iiii", 0, 0, 1000, 1000)
    header += struct.pack("<IIIIHHIIIiiiiIII", 0x464D4520, 0x10000, 108 + len(data), count,
                          4, 0, 0, 0, 0, 1000, 1000, 100, 100, 0, 0, 0)
    header += struct.pack("<ii", 100000, 100000)
    return emf_record(1, header) + data


def blt_fields(target, rop, source, info, bits, fields_size, after=b""):
    left, top, width, height = target
    fields = struct.pack("<iiii", left, top, left + width, top + height)
    fields += struct.pack("<iiiiIii", left, top, width, height, rop, source[0], source[1])
    fields += struct.pack("<6f", 1, 0, 0, 1, 0, 0) + struct.pack("<II", 0xFFFFFF, 0)
    at = fields_size
    fields += struct.pack("<IIII", at if info else 0, len(info), at + len(info) if info else 0,
                          len(bits))
    return fields + after + info + bits


def plg_blt(corners, source, info, bits, mask_info, mask_bits):
    xs = [c[0] for c in corners]
    ys = [c[1] for c in corners]
    fields = struct.pack("<iiii", min(xs), min(ys), max(xs), max(ys))
    for x, y in corners:
        fields += struct.pack("<ii", x, y)
    fields += struct.pack("<iiii", *source)
    fields += struct.pack("<6f", 1, 0, 0, 1, 0, 0) + struct.pack("<II", 0xFFFFFF, 0)
    at = 140
    fields += struct.pack("<IIII", at, len(info), at + len(info), len(bits))
    mask_at = at + len(info) + len(bits)
    fields += struct.pack("<iiI", source[0], source[1], 0)
    fields += struct.pack("<IIII", mask_at, len(mask_info), mask_at + len(mask_info),
                          len(mask_bits))
    return emf_record(79, fields + info + bits + mask_info + mask_bits)


def emf_seed():
    info, bits = dib24(2, 2, [(255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 255, 0)])
    mask_info, mask_bits = dib1(2, 2, [1, 0, 1, 0])
    u32 = lambda kind, value: emf_record(kind, struct.pack("<I", value))
    pair = lambda kind, x, y: emf_record(kind, struct.pack("<ii", x, y))
    rect = lambda kind, l, t, r, b: emf_record(kind, struct.pack("<iiii", l, t, r, b))
    return emf([
        u32(17, 8), pair(9, 100, 100), pair(11, 100, 100),
        emf_record(39, struct.pack("<IIII", 1, 0, 0x0000FF, 0)), u32(37, 1),
        rect(43, 0, 0, 50, 50), pair(10, -50, 0), rect(43, 0, 0, 50, 50),
        emf_record(32, struct.pack("<iiii", 1, 2, 1, 2)),
        emf_record(31, struct.pack("<iiii", 2, 1, 2, 1)),
        pair(9, 100, 100), pair(11, 100, 100), pair(10, 0, 0),
        u32(20, 7), rect(43, 10, 10, 60, 60), u32(20, 6), rect(42, 20, 20, 90, 90), u32(20, 13),
        emf_record(76, blt_fields((10, 10, 40, 40), 0x5A0049, (0, 0), b"", b"", 100)),
        emf_record(76, blt_fields((30, 30, 40, 40), 0x550009, (0, 0), b"", b"", 100)),
        emf_record(77, blt_fields((0, 0, 60, 60), 0x660046, (0, 0), info, bits, 108,
                                  struct.pack("<ii", 2, 2))),
        emf_record(35, struct.pack("<6f", 0.5, 0.2, -0.2, 0.5, 10, 5)),
        plg_blt([(100, 0), (100, 100), (0, 0)], (0, 0, 2, 2), info, bits, mask_info, mask_bits),
    ])


def wmf_record(function, words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dh" % len(words), *words)


def wmf_seed():
    records = [
        wmf_record(0x0103, [8]),
        wmf_record(0x020B, [0, 0]), wmf_record(0x020C, [100, 200]),
        wmf_record(0x020D, [0, 0]), wmf_record(0x020E, [1000, 1000]),
        wmf_record(0x02FC, [0, 0x00FF, 0x0000, 0]), wmf_record(0x012D, [0]),
        wmf_record(0x041B, [90, 90, 10, 10]),
        wmf_record(0x0211, [0, 1000]), wmf_record(0x041B, [90, 90, 10, 10]),
        wmf_record(0x0412, [2, 1, 2, 1]), wmf_record(0x0410, [1, 2, 1, 2]),
        wmf_record(0x020F, [0, -50]),
        wmf_record(0x0104, [7]), wmf_record(0x041B, [80, 80, 20, 20]),
        wmf_record(0x0103, [7]), wmf_record(0x0418, [100, 100, 0, 0]),
        wmf_record(0x0103, [1]),
        wmf_record(0x061D, [0x0049, 0x005A, 500, 500, 0, 0]),
        wmf_record(0x061D, [0x0009, 0x0055, 500, 500, 250, 250]),
        wmf_record(0x0000, []),
    ]
    body = b"".join(records)
    largest = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(body) // 2, 1, largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 2000, 1000, 1440, 0)
    words = struct.unpack("<10H", placeable[:20])
    checksum = 0
    for word in words:
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "mapping-plgblt-xor.emf"), "wb") as out:
        out.write(b"\x00\x5f\x3f" + emf_seed())
    with open(os.path.join(folder, "window-viewport-xor.wmf"), "wb") as out:
        out.write(b"\x01\x5f\x3f" + wmf_seed())


if __name__ == "__main__":
    main()
