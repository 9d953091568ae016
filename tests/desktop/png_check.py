#!/usr/bin/env python3
"""Checks a screenshot: it must not be blank (one colour nearly everywhere) and the
given pixels must match.

usage: png_check.py FILE.png [x,y,r,g,b,tolerance ...]

Reads 8-bit RGB/RGBA PNGs (what the game writes) with the standard library only.
Exit status: 0 all good, 1 a check failed, 2 the file cannot be read.
"""
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("only 8-bit, non-interlaced RGB or RGBA is supported")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
            elif ftype != 0:
                raise ValueError("bad filter type %d in row %d" % (ftype, y))
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        width, height, bpp, rows = read_png(argv[1])
    except (OSError, ValueError, zlib.error) as e:
        print("png_check: %s: %s" % (argv[1], e), file=sys.stderr)
        return 2

    failed = False
    counts = Counter()
    for row in rows:
        for x in range(0, width * bpp, bpp):
            counts[row[x:x + 3]] += 1
    colour, n = counts.most_common(1)[0]
    share = n / float(width * height)
    print("png_check: %dx%d, %d colours, most common %s covers %.1f%%"
          % (width, height, len(counts), tuple(colour), share * 100))
    if share >= 0.995:
        print("png_check: FAIL the picture is blank (one colour)")
        failed = True

    for check in argv[2:]:
        try:
            x, y, r, g, b, tol = (int(v) for v in check.split(","))
        except ValueError:
            print("png_check: bad check %r (want x,y,r,g,b,tolerance)" % check, file=sys.stderr)
            return 2
        if not (0 <= x < width and 0 <= y < height):
            print("png_check: FAIL %s: outside the %dx%d picture" % (check, width, height))
            failed = True
            continue
        got = tuple(rows[y][x * bpp:x * bpp + 3])
        ok = all(abs(gv - wv) <= tol for gv, wv in zip(got, (r, g, b)))
        print("png_check: %s pixel (%d,%d) is %s, want %s +-%d"
              % ("ok  " if ok else "FAIL", x, y, got, (r, g, b), tol))
        failed |= not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
