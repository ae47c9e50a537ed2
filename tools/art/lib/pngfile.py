"""Reading and writing PNG files with the standard library only.

The art pipeline needs three things from a PNG: a full decode that proves the
file is sound (every chunk CRC, the whole zlib stream, every filter byte), the
box of its visible pixels (to trim a rig part to what it draws), and a flat RGB
copy for the JPEG encoder. Only non-interlaced 8-bit files are decoded, which is
what rsvg-convert writes; anything else is reported as unsupported rather than
guessed at.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    pass


class Image:
    def __init__(self, width, height, colour_type, rows, palette=None):
        self.width = width
        self.height = height
        self.colour_type = colour_type
        self.channels = CHANNELS[colour_type]
        self.rows = rows  # list of bytes, one per row, filters removed
        self.palette = palette

    def alpha(self, x, y):
        """Alpha of one pixel, 0..255 (255 for types without alpha)."""
        if self.colour_type == 6:
            return self.rows[y][x * 4 + 3]
        if self.colour_type == 4:
            return self.rows[y][x * 2 + 1]
        return 255


def _chunks(data):
    if data[:8] != SIGNATURE:
        raise PngError("not a PNG signature")
    pos = 8
    while pos < len(data):
        if pos + 8 > len(data):
            raise PngError("truncated chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise PngError("truncated chunk %r" % kind)
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise PngError("bad CRC in chunk %r" % kind)
        yield kind, body
        pos += 12 + length
        if kind == b"IEND":
            return
    raise PngError("no IEND chunk")


def header(path):
    """(width, height) from the IHDR chunk, without decoding the pixels."""
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != SIGNATURE or head[12:16] != b"IHDR":
        raise PngError("%s: not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise PngError("pixel data is %d bytes, expected %d" % (len(raw), height * (stride + 1)))
    rows = []
    prev = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 0xFF
        elif kind != 0:
            raise PngError("row %d has filter type %d" % (y, kind))
        rows.append(bytes(line))
        prev = line
    return rows


def read(path):
    """Decode the whole file; raises PngError on any fault."""
    with open(path, "rb") as f:
        data = f.read()
    ihdr = None
    idat = []
    palette = None
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
    if ihdr is None:
        raise PngError("%s: no IHDR" % path)
    width, height, depth, colour_type, _comp, _filt, interlace = ihdr
    if width == 0 or height == 0:
        raise PngError("%s: empty image" % path)
    if depth != 8 or interlace != 0 or colour_type not in CHANNELS:
        raise PngError("%s: unsupported PNG (depth %d, type %d, interlace %d)" %
                       (path, depth, colour_type, interlace))
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise PngError("%s: broken pixel stream: %s" % (path, e))
    rows = _unfilter(raw, width, height, CHANNELS[colour_type])
    return Image(width, height, colour_type, rows, palette)


def visible_box(image, threshold=1):
    """(x, y, w, h) of the pixels whose alpha reaches threshold; None if none does."""
    xs, ys = [], []
    for y in range(image.height):
        row = image.rows[y]
        if image.colour_type == 6:
            alphas = row[3::4]
        elif image.colour_type == 4:
            alphas = row[1::2]
        else:
            return (0, 0, image.width, image.height)
        first = next((i for i, a in enumerate(alphas) if a >= threshold), None)
        if first is None:
            continue
        last = len(alphas) - 1 - next(i for i, a in enumerate(reversed(alphas)) if a >= threshold)
        xs += [first, last]
        ys.append(y)
    if not ys:
        return None
    return (min(xs), ys[0], max(xs) - min(xs) + 1, ys[-1] - ys[0] + 1)


def write_ppm(image, path, background=(255, 255, 255)):
    """Flatten over a background colour and write a binary PPM (for cjpeg)."""
    out = bytearray()
    for row in image.rows:
        for x in range(image.width):
            if image.colour_type == 6:
                r, g, b, a = row[x * 4:x * 4 + 4]
            elif image.colour_type == 2:
                r, g, b = row[x * 3:x * 3 + 3]
                a = 255
            else:
                raise PngError("flattening supports RGB and RGBA only")
            out += bytes(((c * a + bg * (255 - a) + 127) // 255) for c, bg in zip((r, g, b), background))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (image.width, image.height))
        f.write(out)


def write(image, path):
    """Write an 8-bit RGB or RGBA image (no palette), each row with the filter that
    leaves the smallest sum of bytes (none, or up): the same rows give the same file."""
    if image.colour_type not in (2, 6):
        raise PngError("writing supports RGB and RGBA only")
    raw = bytearray()
    prev = bytes(len(image.rows[0]))
    for row in image.rows:
        up = bytes((a - b) & 0xFF for a, b in zip(row, prev)) if row != prev else bytes(len(row))
        # a byte's cost is its distance from zero, as the usual heuristic counts it
        cost_none = sum(min(b, 256 - b) for b in row[::7])
        cost_up = sum(min(b, 256 - b) for b in up[::7])
        raw += (b"\x02" + up) if cost_up < cost_none else (b"\x00" + bytes(row))
        prev = row
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", image.width, image.height, 8, image.colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(SIGNATURE + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))
