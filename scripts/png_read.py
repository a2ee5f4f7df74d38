"""png_read.py: reads the playground's pictures back (8-bit RGB, unfiltered
rows), checking every chunk's CRC and the zlib stream's Adler-32."""
import struct
import zlib


def read_png(path):
    """Returns (width, height, rows), rows a list of lists of (r, g, b)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"{path}: bad CRC in {kind.decode()}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace != 0:
        raise ValueError(f"{path}: not an 8-bit RGB picture")
    raw = zlib.decompress(idat)
    stride = 1 + 3 * w
    if len(raw) != stride * h:
        raise ValueError(f"{path}: {len(raw)} bytes of pixels, expected {stride * h}")
    rows = []
    for y in range(h):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            raise ValueError(f"{path}: row {y} has filter {line[0]}")
        rows.append([tuple(line[1 + 3 * x:4 + 3 * x]) for x in range(w)])
    return w, h, rows


def first_difference(a, b):
    """None when the two decoded pictures are equal, else a message naming
    the first differing pixel in reading order."""
    (aw, ah, ar), (bw, bh, br) = a, b
    if (aw, ah) != (bw, bh):
        return f"size {aw} x {ah}, expected {bw} x {bh}"
    for y in range(ah):
        for x in range(aw):
            if ar[y][x] != br[y][x]:
                return f"first differing pixel ({x}, {y}): {ar[y][x]}, expected {br[y][x]}"
    return None
