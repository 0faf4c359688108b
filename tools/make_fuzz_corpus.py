#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Small valid grid files of both formats and a few edge shapes (the smallest
grids, blank nodes, other orientations, files cut short, headers that claim
far more nodes than the file holds), and points of every coordinate type for
the coordinate engine. The output is the same on every run; the folders are
emptied first. Run from the repository's root or from tools/:

    python3 tools/make_fuzz_corpus.py
"""

import math
import os
import shutil
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")

BLANK = 1.70141e38


def surfer6(nx, ny, xlo, xhi, ylo, yhi, nodes):
    """Surfer 6 binary: "DSBB", nx, ny, xlo, xhi, ylo, yhi, zlo, zhi, floats row by row."""
    values = [v for v in nodes if v < 1e38]
    zlo = min(values) if values else 0.0
    zhi = max(values) if values else 0.0
    head = b"DSBB" + struct.pack("<hh6d", nx, ny, xlo, xhi, ylo, yhi, zlo, zhi)
    return head + b"".join(struct.pack("<f", v) for v in nodes)


def geosoft(ne, nv, kx, de, dv, x0, y0, zbase, zmult, elements, rot=0.0, es=2):
    """Geosoft DOS, 2-byte elements: the 76 bytes of fields in a 512-byte header, then NV vectors of NE."""
    head = struct.pack("<5i7d", es, 0, ne, nv, kx, de, dv, x0, y0, rot, zbase, zmult)
    head += bytes(512 - len(head))
    return head + b"".join(struct.pack("<h", s) for s in elements)


def surfer_grid(nx, ny, x0, y0, dx, dy, f):
    nodes = [f(c, r) for r in range(ny) for c in range(nx)]
    return surfer6(nx, ny, x0, x0 + (nx - 1) * dx, y0, y0 + (ny - 1) * dy, nodes)


def geosoft_grid(nx, ny, kx, x0, y0, dx, dy, zbase, zmult, s, rot=0.0):
    columns = kx == -1
    ne, nv = (ny, nx) if columns else (nx, ny)
    de, dv = (dy, dx) if columns else (dx, dy)
    elements = [s(v, e) if columns else s(e, v) for v in range(nv) for e in range(ne)]
    return geosoft(ne, nv, kx, de, dv, x0, y0, zbase, zmult, elements, rot)


def grid_seeds():
    """Grid files of both formats, by name."""
    seeds = {}
    plane = lambda c, r: 100.0 + 10.0 * c + 2.5 * r
    rough = lambda c, r: 50.0 + 3 * c * c - 2 * c * r + 0.5 * r ** 3
    seeds["surfer_plane_5x4"] = surfer_grid(5, 4, 1000.0, 2000.0, 50.0, 25.0, plane)
    seeds["surfer_rough_blanks_6x5"] = surfer_grid(
        6, 5, -20.0, 300.0, 10.0, 10.0, lambda c, r: BLANK if (c, r) in ((2, 1), (5, 4)) else rough(c, r))
    seeds["surfer_smallest_2x2"] = surfer_grid(2, 2, 0.0, 0.0, 1.0, 1.0, lambda c, r: c + r)
    seeds["surfer_geographic_30s"] = surfer_grid(8, 6, 17.0, 48.0, 30 / 3600, 30 / 3600, rough)
    seeds["surfer_zero_spacing"] = surfer6(4, 4, 5.0, 5.0, 1.0, 1.0, [1.0] * 16)
    seeds["surfer_one_row"] = surfer6(5, 1, 0.0, 4.0, 0.0, 0.0, [1.0] * 5)
    seeds["surfer_one_node_short"] = surfer_grid(5, 4, 0.0, 0.0, 1.0, 1.0, plane)[:-4]
    seeds["surfer_header_short"] = surfer_grid(3, 3, 0.0, 0.0, 1.0, 1.0, plane)[:40]
    seeds["surfer_claims_21000x21000"] = surfer6(21000, 21000, 0.0, 20999.0, 0.0, 20999.0, [])
    s = lambda c, r: -32767 if (c, r) == (1, 2) else (-32766 if (c, r) == (3, 0) else 3 * c - 7 * r)
    seeds["geosoft_rows_5x4"] = geosoft_grid(5, 4, 1, 1000.0, 2000.0, 50.0, 25.0, 100.0, 10.0, s)
    seeds["geosoft_columns_5x4"] = geosoft_grid(5, 4, -1, 1000.0, 2000.0, 50.0, 25.0, 100.0, 10.0, s)
    seeds["geosoft_kx0_rotated"] = geosoft_grid(4, 4, 0, 0.0, 0.0, 2.0, 3.0, -5.0, -0.25, s, rot=30.0)
    # Stored values that ZMULT scales to 2e38 (a float at or above 1e38) and beyond the floats.
    seeds["geosoft_scaled_missing"] = geosoft_grid(
        3, 2, 1, 0.0, 0.0, 1.0, 1.0, 0.0, 1e-35, lambda c, r: (2000, 30000)[c - 1] if (c, r) in ((1, 1), (2, 1)) else 1 + c)
    seeds["geosoft_one_node"] = geosoft(1, 1, 1, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, [7])
    seeds["geosoft_fields_only"] = geosoft_grid(3, 3, 1, 0.0, 0.0, 1.0, 1.0, 0.0, 1.0, s)[:76]
    seeds["geosoft_claims_21000x21000"] = geosoft(21000, 21000, -1, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, [])
    seeds["geosoft_4byte_elements"] = geosoft(3, 3, 1, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, [0] * 18, es=4)
    return seeds


def point(x, y, source, target):
    return struct.pack("<2dBB", x, y, source, target)


def transform_seeds():
    """Points of every type around Slovakia, each to every other type, and values outside any domain."""
    # (x, y) of one place near 48.5 N, 19 E in each type (codes 1 to 11).
    places = {
        1: (-430400.0, -1253800.0),
        2: (-430462.882, -1253824.228),
        3: (3647000.0, 5376000.0),
        4: (3647100.0, 5376100.0),
        5: (4352300.0, 5376000.0),
        6: (4352323.043, 5376087.229),
        7: (794000.0, 5379000.0),
        8: (352259.923, 5373807.168),
        9: (19.0015, 48.4996),
        10: (19.0013, 48.4998),
        11: (19.0, 48.5),
    }
    seeds = {}
    for source, (x, y) in places.items():
        for target in range(0, 14):
            seeds["p%02d_to_%02d" % (source, target)] = point(x, y, source, target)
    odd = {
        "zero": (0.0, 0.0),
        "nan": (math.nan, 1.0),
        "infinity": (math.inf, -math.inf),
        "huge": (1e300, -1e300),
        "tiny": (5e-324, -5e-324),
        "pole": (0.0, 90.0),
        "antimeridian": (180.0, -89.999),
    }
    for name, (x, y) in odd.items():
        for source, target in ((11, 1), (1, 11), (3, 8), (8, 5), (9, 2), (2, 10)):
            seeds["%s_%02d_to_%02d" % (name, source, target)] = point(x, y, source, target)
    # Codes as 4-byte values: beyond any type, and the largest.
    seeds["wide_11_to_4294967295"] = struct.pack("<2dII", 19.0, 48.5, 11, 0xFFFFFFFF)
    seeds["wide_4294967295_to_2"] = struct.pack("<2dII", 19.0, 48.5, 0xFFFFFFFF, 2)
    seeds["wide_11_to_2"] = struct.pack("<2dII", 19.0, 48.5, 11, 2)
    return seeds


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    grids = grid_seeds()
    surfer = {k: v for k, v in grids.items() if k.startswith("surfer")}
    geo = {k: v for k, v in grids.items() if k.startswith("geosoft")}
    write("surfer6_header", surfer)
    write("geosoft_header", geo)
    write("load_grid", grids)
    write("transform", transform_seeds())


if __name__ == "__main__":
    main()
