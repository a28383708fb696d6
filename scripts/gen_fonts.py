#!/usr/bin/env python3
"""Converts the fonts of the emulated PC into C++ source files, once.

Inputs (see platform/FONTS.md for origin and licence):
  - the VGA console fonts of Debian's console-setup-linux package
    (Uni2-VGA16 and siblings, PSF with a Unicode table): the 8x16 font
  - cp865-8x8 of Debian's console-data package, laid out as CP437 but for
    three code points (9Bh, 9Dh, AFh), which come from Uni2-VGA8: the 8x8 font
  - the Hershey simplex Roman font (rowmans.jhf, Debian hershey-fonts-data)

Usage: scripts/gen_fonts.py CONSOLE_SETUP_FONTS CONSOLE_DATA_FONTS HERSHEY_DIR OUT_DIR
(the first two are the packages' /usr/share/consolefonts directories)
Writes font_vga8.cpp, font_vga16.cpp, font_cp437.cpp and font_stroke.cpp.
"""
import gzip
import os
import sys

# CP437 control range and 127 as the VGA shows them; 128..255 via the codec.
CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_unicode():
    table = []
    for b in range(256):
        if b < 32:
            table.append(CP437_LOW[b])
        elif b == 127:
            table.append(0x2302)
        else:
            table.append(ord(bytes([b]).decode("cp437")))
    return table


# Code points the console fonts may lack, with look-alikes to use instead.
ALTERNATIVES = {
    0x2302: [0x0394], 0x2310: [0x00AC], 0x2320: [0x222B], 0x2321: [0x222B],
    0x00DF: [0x03B2], 0x03B2: [0x00DF], 0x00B5: [0x03BC], 0x03BC: [0x00B5],
    0x2219: [0x00B7, 0x2022], 0x207F: [0x006E], 0x25AC: [0x2584],
    0x21A8: [0x2195], 0x221F: [0x2514], 0x263C: [0x00A4],
    0x25BA: [0x25B6, 0x25B8], 0x25C4: [0x25C0, 0x25C2],
}


def read_psf(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == b"\x36\x04":  # PSF1
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * size: 4 + (i + 1) * size] for i in range(count)]
        pos = 4 + count * size
        umap, primary = {}, {}
        if mode & 2:
            for i in range(count):
                while True:
                    u = data[pos] | data[pos + 1] << 8
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:
                        continue
                    umap.setdefault(u, i)
                    primary.setdefault(i, u)
        return size, glyphs, umap, primary
    if data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
        hdr = [int.from_bytes(data[4 * k: 4 * k + 4], "little") for k in range(8)]
        _, _, hsize, flags, count, size, height, width = hdr
        glyphs = [data[hsize + i * size: hsize + (i + 1) * size] for i in range(count)]
        pos = hsize + count * size
        umap, primary = {}, {}
        if flags & 1:
            for i in range(count):
                while data[pos] != 0xFF:
                    b = data[pos]
                    n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                    if b != 0xFE:
                        u = ord(data[pos: pos + n].decode("utf-8")[0])
                        umap.setdefault(u, i)
                        primary.setdefault(i, u)
                    pos += n if b != 0xFE else 1
                pos += 1
        return height, glyphs, umap, primary
    raise SystemExit(f"{path}: not a PSF font")


def bitmap_font(fontdir, height):
    """The 256 CP437 glyphs from the fonts' Unicode tables."""
    sets = ["Uni2", "Uni1", "Uni3", "Lat15", "Lat2", "Lat38", "Lat7", "Greek", "FullGreek",
            "FullCyrSlav", "CyrSlav", "CyrKoi", "Hebrew", "Arabic"]
    suffix = {16: "VGA16", 8: "VGA8"}[height]
    fonts = []
    for s in sets:
        p = os.path.join(fontdir, f"{s}-{suffix}.psf.gz")
        if os.path.exists(p):
            h, glyphs, umap, primary = read_psf(p)
            assert h == height, (p, h)
            fonts.append((glyphs, umap, primary))
    result, missing = [], []
    for b, u in enumerate(cp437_unicode()):
        if u == 0:
            result.append(bytes(height))
            continue
        glyph = None
        # A glyph drawn for the code point itself (double box lines, say) wins
        # over one a font only borrows for it.
        for glyphs, umap, primary in fonts:
            if u in umap and primary.get(umap[u]) == u:
                glyph = glyphs[umap[u]][:height]
                break
        for cand in [u] + ALTERNATIVES.get(u, []):
            if glyph is not None:
                break
            for glyphs, umap, _ in fonts:
                if cand in umap:
                    glyph = glyphs[umap[cand]][:height]
                    break
        if glyph is None:
            missing.append(b)
            glyph = bytes(height)
        result.append(glyph)
    if missing:
        print(f"8x{height}: no glyph for CP437 bytes {missing}", file=sys.stderr)
    return result


def font_8x8(setupdir, datadir):
    """cp865-8x8 with the three CP437 code points in which CP865 differs."""
    height, glyphs, _, _ = read_psf(os.path.join(datadir, "cp865-8x8.psf.gz"))
    assert height == 8
    result = [glyphs[b][:8] for b in range(256)]
    _, uni, umap, _ = read_psf(os.path.join(setupdir, "Uni2-VGA8.psf.gz"))
    table = cp437_unicode()
    for b in (0x9B, 0x9D, 0xAF):
        result[b] = uni[umap[table[b]]][:8]
    return result


def write_bitmap(out, name, glyphs, height, source):
    with open(out, "w") as f:
        f.write(f"// Generated by scripts/gen_fonts.py from {source}. Do not edit.\n")
        f.write('// clang-format off\n#include "platform/fonts.h"\n\nnamespace pc::detail {\n\n')
        f.write(f"const uint8_t {name}[256][{height}] = {{\n")
        for b, g in enumerate(glyphs):
            row = ", ".join(f"0x{v:02x}" for v in g)
            f.write(f"    {{{row}}}, // {b:02X}\n")
        f.write("};\n\n} // namespace pc::detail\n")


def write_cp437(out):
    table = cp437_unicode()
    with open(out, "w") as f:
        f.write("// Generated by scripts/gen_fonts.py. Do not edit.\n")
        f.write('// clang-format off\n#include "platform/fonts.h"\n\nnamespace pc::detail {\n\n')
        f.write("const uint16_t kCp437Unicode[256] = {\n")
        for i in range(0, 256, 8):
            f.write("    " + ", ".join(f"0x{u:04x}" for u in table[i: i + 8]) + ",\n")
        f.write("};\n\n} // namespace pc::detail\n")


def read_jhf(path):
    """Hershey glyphs in file order: (left, right, strokes of (x, y) lists)."""
    text = open(path, encoding="latin-1").read().split("\n")
    glyphs, i = [], 0
    while i < len(text):
        line = text[i]
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        body = line[8:]
        while len(body) < 2 * count and i < len(text):
            body += text[i]
            i += 1
        left, right = ord(body[0]) - 82, ord(body[1]) - 82
        strokes, cur = [], []
        for k in range(1, count):
            a, b = body[2 * k], body[2 * k + 1]
            if a == " " and b == "R":
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                cur.append((ord(a) - 82, ord(b) - 82))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs


def dot(cx, cy):
    """A dot as a short upright stroke: one pixel wide at every scale."""
    return [(cx, cy - 1), (cx, cy + 1)]


def accent(kind, cx, top):
    """Accent strokes above a letter whose top is at y = top."""
    y = top - 3
    if kind == "diaeresis":
        return [dot(cx - 5, y - 2), dot(cx + 5, y - 2)]
    if kind == "acute":
        return [[(cx - 2, y), (cx + 3, y - 4)]]
    if kind == "grave":
        return [[(cx + 2, y), (cx - 3, y - 4)]]
    if kind == "circumflex":
        return [[(cx - 4, y), (cx, y - 4), (cx + 4, y)]]
    if kind == "ring":
        return [[(cx - 1, y - 4), (cx + 1, y - 4), (cx + 2, y - 3), (cx + 2, y - 1),
                 (cx + 1, y), (cx - 1, y), (cx - 2, y - 1), (cx - 2, y - 3), (cx - 1, y - 4)]]
    raise ValueError(kind)


# CP437 accented letters composed from a base letter and an accent.
COMPOSED = {
    0x81: ("u", "diaeresis"), 0x82: ("e", "acute"), 0x83: ("a", "circumflex"),
    0x84: ("a", "diaeresis"), 0x85: ("a", "grave"), 0x86: ("a", "ring"),
    0x88: ("e", "circumflex"), 0x89: ("e", "diaeresis"), 0x8A: ("e", "grave"),
    0x8B: ("i", "diaeresis"), 0x8C: ("i", "circumflex"), 0x8D: ("i", "grave"),
    0x8E: ("A", "diaeresis"), 0x8F: ("A", "ring"), 0x90: ("E", "acute"),
    0x93: ("o", "circumflex"), 0x94: ("o", "diaeresis"), 0x95: ("o", "grave"),
    0x96: ("u", "circumflex"), 0x97: ("u", "grave"), 0x98: ("y", "diaeresis"),
    0x99: ("O", "diaeresis"), 0x9A: ("U", "diaeresis"), 0xA0: ("a", "acute"),
    0xA1: ("i", "acute"), 0xA2: ("o", "acute"), 0xA3: ("u", "acute"),
}


def stroke_font(hersheydir):
    base = read_jhf(os.path.join(hersheydir, "rowmans.jhf"))
    assert len(base) == 96, len(base)
    glyphs = [None] * 256
    for c in range(32, 128):
        glyphs[c] = base[c - 32]
    for code, (letter, kind) in COMPOSED.items():
        left, right, strokes = glyphs[ord(letter)]
        if letter == "i":  # drop the dot: the accent takes its place
            strokes = [s for s in strokes if max(y for _, y in s) > -4]
        top = min(y for s in strokes for _, y in s)
        cx = (left + right) // 2
        glyphs[code] = (left, right, strokes + accent(kind, cx, top))
    space = glyphs[32]
    return [g if g is not None else (space[0], space[1], []) for g in glyphs]


def write_stroke(out, glyphs):
    points, entries = [], []
    for left, right, strokes in glyphs:
        first = len(points)
        for n, s in enumerate(strokes):
            if n:
                points.append((-128, 0))
            points.extend(s)
        entries.append((left, right, first, len(points) - first))
    with open(out, "w") as f:
        f.write("// Generated by scripts/gen_fonts.py from the Hershey simplex Roman font\n")
        f.write("// (rowmans.jhf), with CP437 accented letters composed. Do not edit.\n")
        f.write('// clang-format off\n#include "platform/fonts.h"\n\nnamespace pc::detail {\n\n')
        f.write("const int8_t kStrokePoints[][2] = {\n")
        for i in range(0, len(points), 8):
            f.write("    " + " ".join(f"{{{x}, {y}}}," for x, y in points[i: i + 8]) + "\n")
        f.write("};\n\nconst StrokeGlyph kStrokeGlyphs[256] = {\n")
        for b, (left, right, first, count) in enumerate(entries):
            f.write(f"    {{{left}, {right}, {first}, {count}}}, // {b:02X}\n")
        f.write("};\n\n} // namespace pc::detail\n")


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    setupdir, datadir, hersheydir, outdir = sys.argv[1:]
    write_bitmap(os.path.join(outdir, "font_vga16.cpp"), "kFont8x16", bitmap_font(setupdir, 16),
                 16, "the console-setup VGA16 fonts")
    write_bitmap(os.path.join(outdir, "font_vga8.cpp"), "kFont8x8", font_8x8(setupdir, datadir),
                 8, "console-data's cp865-8x8 font")
    write_cp437(os.path.join(outdir, "font_cp437.cpp"))
    write_stroke(os.path.join(outdir, "font_stroke.cpp"), stroke_font(hersheydir))


if __name__ == "__main__":
    main()
