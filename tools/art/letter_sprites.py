#!/usr/bin/env python3
"""Writes the spelling game's letter sprites from the app's font.

For each letter a to z: resources/sprites/words/tiles/<letter>.svg (the
letter on a coloured tile, dragged by the child) and
resources/sprites/words/faint/<letter>.svg (the letter alone, shown faintly
in its slot). The outlines come from the font's own glyphs, so the tiles
read like every other text of the app. Run it again only when the look of the
letters changes; the SVGs it writes are kept in the repository.

    tools/art/letter_sprites.py [--font /usr/share/fonts/truetype/andika/Andika-Bold.ttf]

Only the standard library is used: the TrueType tables are read directly.
"""
import argparse
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "resources", "sprites", "words")
DEFAULT_FONT = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"

TILE = 90       # px: 0.9 world units, inside the tile's 1 x 1 collider
FAINT = 90
# Tile colours by letter, cycling, with a darker edge each.
TILE_COLOURS = [("#ef5350", "#c62828"), ("#ffa726", "#e65100"), ("#66bb6a", "#2e7d32"),
                ("#42a5f5", "#1565c0"), ("#ab47bc", "#6a1b9a"), ("#26c6da", "#00838f")]
FAINT_INK = "#21305a"


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        num = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(num):
            tag, _, off, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode("latin-1")] = (off, length)
        head = self.tables["head"][0]
        self.units = struct.unpack(">H", self.data[head + 18:head + 20])[0]
        self.longLoca = struct.unpack(">h", self.data[head + 50:head + 52])[0] == 1
        maxp = self.tables["maxp"][0]
        self.numGlyphs = struct.unpack(">H", self.data[maxp + 4:maxp + 6])[0]
        self.cmap = self._readCmap()

    def _u16(self, at):
        return struct.unpack(">H", self.data[at:at + 2])[0]

    def _i16(self, at):
        return struct.unpack(">h", self.data[at:at + 2])[0]

    def _readCmap(self):
        base = self.tables["cmap"][0]
        count = self._u16(base + 2)
        for i in range(count):
            platform, encoding, off = struct.unpack(">HHI", self.data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + off
            if platform == 3 and encoding == 1 and self._u16(sub) == 4:
                return self._format4(sub)
        raise SystemExit("no Unicode BMP cmap in the font")

    def _format4(self, sub):
        segs = self._u16(sub + 6) // 2
        ends = sub + 14
        starts = ends + 2 * segs + 2
        deltas = starts + 2 * segs
        ranges = deltas + 2 * segs
        out = {}
        for s in range(segs):
            end, start = self._u16(ends + 2 * s), self._u16(starts + 2 * s)
            delta, rangeOff = self._i16(deltas + 2 * s), self._u16(ranges + 2 * s)
            for c in range(start, min(end, 0x7f) + 1):
                if rangeOff == 0:
                    g = (c + delta) & 0xFFFF
                else:
                    at = ranges + 2 * s + rangeOff + 2 * (c - start)
                    g = self._u16(at)
                    if g:
                        g = (g + delta) & 0xFFFF
                out[c] = g
        return out

    def _glyphRange(self, g):
        loca = self.tables["loca"][0]
        if self.longLoca:
            a, b = struct.unpack(">II", self.data[loca + 4 * g:loca + 4 * g + 8])
        else:
            a, b = struct.unpack(">HH", self.data[loca + 2 * g:loca + 2 * g + 4])
            a, b = 2 * a, 2 * b
        return a, b

    def contours(self, g):
        """The glyph's contours: lists of (x, y, onCurve) in font units."""
        start, end = self._glyphRange(g)
        if start == end:
            return []
        at = self.tables["glyf"][0] + start
        n = self._i16(at)
        if n < 0:
            return self._composite(at + 10)
        endPts = [self._u16(at + 10 + 2 * i) for i in range(n)]
        points = endPts[-1] + 1 if endPts else 0
        p = at + 10 + 2 * n
        p += 2 + self._u16(p)
        flags = []
        while len(flags) < points:
            f = self.data[p]
            p += 1
            flags.append(f)
            if f & 8:
                r = self.data[p]
                p += 1
                flags.extend([f] * r)
        xs, ys = [], []
        for coords, short, same in ((xs, 2, 16), (ys, 4, 32)):
            v = 0
            for f in flags:
                if f & short:
                    d = self.data[p]
                    p += 1
                    v += d if f & same else -d
                elif not f & same:
                    v += self._i16(p)
                    p += 2
                coords.append(v)
        out, first = [], 0
        for e in endPts:
            out.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, e + 1)])
            first = e + 1
        return out

    def _composite(self, p):
        out = []
        while True:
            flags, glyph = self._u16(p), self._u16(p + 2)
            p += 4
            if flags & 1:
                dx, dy = self._i16(p), self._i16(p + 2)
                p += 4
            else:
                dx, dy = struct.unpack(">bb", self.data[p:p + 2])
                p += 2
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = d = self._i16(p) / 16384.0
                p += 2
            elif flags & 0x40:
                a, d = self._i16(p) / 16384.0, self._i16(p + 2) / 16384.0
                p += 4
            elif flags & 0x80:
                a, b, c, d = (self._i16(p + 2 * i) / 16384.0 for i in range(4))
                p += 8
            for contour in self.contours(glyph):
                out.append([(a * x + c * y + dx, b * x + d * y + dy, on) for x, y, on in contour])
            if not flags & 0x20:
                return out


def pathOf(contours, mapPoint):
    """An SVG path (M, L, Q, Z) of quadratic TrueType contours, points mapped to sprite pixels."""
    parts = []
    fmt = lambda pt: "%.1f %.1f" % mapPoint(pt[0], pt[1])
    for c in contours:
        if not c:
            continue
        # Start on an on-curve point (or the midpoint of the first two off-curve ones).
        k = next((i for i, pt in enumerate(c) if pt[2]), None)
        if k is None:
            startPt = ((c[0][0] + c[1][0]) / 2, (c[0][1] + c[1][1]) / 2, True)
            seq = c
        else:
            startPt = c[k]
            seq = c[k + 1:] + c[:k]
        parts.append("M" + fmt(startPt))
        ctrl = None
        for pt in seq + [startPt]:
            if pt[2]:
                parts.append(("Q" + fmt(ctrl) + " " if ctrl else "L") + fmt(pt))
                ctrl = None
            else:
                if ctrl:
                    mid = ((ctrl[0] + pt[0]) / 2, (ctrl[1] + pt[1]) / 2)
                    parts.append("Q" + fmt(ctrl) + " " + fmt(mid))
                ctrl = pt
        parts.append("Z")
    return "".join(parts)


def bounds(contours):
    xs = [p[0] for c in contours for p in c]
    ys = [p[1] for c in contours for p in c]
    return min(xs), min(ys), max(xs), max(ys)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--font", default=DEFAULT_FONT)
    args = ap.parse_args()
    font = Font(args.font)
    letters = "abcdefghijklmnopqrstuvwxyz"
    glyphs = {ch: font.contours(font.cmap[ord(ch)]) for ch in letters}
    # One scale and baseline for all: the tallest ascender and deepest descender fit every sprite.
    top = max(bounds(glyphs[ch])[3] for ch in letters)
    bottom = min(bounds(glyphs[ch])[1] for ch in letters)
    span = top - bottom

    for folder in ("tiles", "faint"):
        os.makedirs(os.path.join(OUT, folder), exist_ok=True)
    for i, ch in enumerate(letters):
        x0, _, x1, _ = bounds(glyphs[ch])
        centre = (x0 + x1) / 2

        def mapper(size, inner):
            k = inner / span
            pad = (size - inner) / 2
            return lambda x, y: (size / 2 + (x - centre) * k, pad + (top - y) * k)

        fill, edge = TILE_COLOURS[i % len(TILE_COLOURS)]
        tile = ('<svg xmlns="http://www.w3.org/2000/svg" width="{s}px" height="{s}px" viewBox="0 0 {s} {s}">\n'
                '  <rect x="3" y="5" width="84" height="84" rx="16" fill="#000000" fill-opacity="0.18"/>\n'
                '  <rect x="2" y="1" width="84" height="84" rx="16" fill="{edge}"/>\n'
                '  <rect x="5" y="3" width="78" height="76" rx="13" fill="{fill}"/>\n'
                '  <path d="{d}" fill="#ffffff"/>\n'
                '</svg>\n').format(s=TILE, fill=fill, edge=edge, d=pathOf(glyphs[ch], mapper(TILE - 4, 70)))
        faint = ('<svg xmlns="http://www.w3.org/2000/svg" width="{s}px" height="{s}px" viewBox="0 0 {s} {s}">\n'
                 '  <path d="{d}" fill="{ink}"/>\n'
                 '</svg>\n').format(s=FAINT, ink=FAINT_INK, d=pathOf(glyphs[ch], mapper(FAINT, 72)))
        with open(os.path.join(OUT, "tiles", ch + ".svg"), "w") as f:
            f.write(tile)
        with open(os.path.join(OUT, "faint", ch + ".svg"), "w") as f:
            f.write(faint)
    print("wrote %d tile and %d faint letters to %s" % (len(letters), len(letters), OUT))


if __name__ == "__main__":
    sys.exit(main())
