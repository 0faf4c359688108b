#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Small valid grid files of both formats and a few edge shapes (the smallest
grids, blank nodes, other orientations, files cut short, headers that claim
far more nodes than the file holds), points of every coordinate type for
the coordinate engine, station data files, files for the coordinate range
check, and configuration records laid out from the field table of
app/CfgRecord.h. The output is the same on every run; the folders are
emptied first. Run from the repository's root or from tools/:

    python3 tools/make_fuzz_corpus.py
"""

import math
import os
import re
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
    # Stored from the north-east: Surfer 6 bounds falling (with a node that is
    # not a number), Geosoft columns with negative spacings.
    seeds["surfer_north_east_nan_6x5"] = surfer6(
        6, 5, 30.0, -20.0, 340.0, 300.0, [math.nan if (c, r) == (2, 3) else rough(c, r) for r in range(5) for c in range(6)])
    seeds["geosoft_columns_negative_spacings"] = geosoft_grid(5, 4, -1, 1200.0, 2075.0, -50.0, -25.0, 100.0, 10.0, s)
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


def station_seeds():
    """Station data files: both decimal separators, every item separator, S-JTSK either way, longitude/latitude."""
    seeds = {}
    seeds["dot_blanks_crlf"] = (
        b"X Y NAME H\r\n"
        b"1210000.50 520000.25 A1 300.5\r\n"
        b"1211000 521500 A2 310\r\n"
        b"1209500.125 519000.875 A3 320.75\r\n")
    seeds["dot_semicolons_commas_lf"] = (
        b"  -521000.5;-1211000.25 ; B1;310.5  \n"
        b"-520000,-1210000,B2,305\n"
        b"-519500\t-1209800\t\tB3\t299.25\n")
    seeds["comma_decimals"] = (
        b"400000,5 1200000,5 P1 300,25\r\n"
        b"400100,75;1200200,5;P2;301\r\n"
        b"-400200,125 -1200300,5 P3 302,5\r\n")
    seeds["sjtsk_positive_and_negative_cr"] = (
        b"1200000 400000 POS 300\r"
        b"-400000 -1200000 NEG 300\r"
        b"400000 1200000 SWAP 300\r"
        b"-1200000 -400000 NEGSWAP 300\r")
    seeds["lonlat_degrees"] = (
        b"lon lat name height\n"
        b"19.0015 48.4996 L1 650.5\n"
        b"17.1077 48.1486 L2 140\n"
        b"22.2587 49.0632 L3 1210.25\n"
        b"15 46 EDGE 0\n")
    seeds["projected_gk_utm"] = (
        b"3647000 5376000 G15 400\n"
        b"4352300.5 5376000.25 G21 410\n"
        b"352259.923 5373807.168 U34 420\n"
        b"794000 5379000 U33 430\n")
    seeds["bom_mixed_line_ends_no_final_end"] = (
        b"\xef\xbb\xbf-521000 -1211000 C1 300\r\n"
        b"-521100 -1211100 C2 301\n"
        b"\n"
        b"-521200 -1211200 C3 302\r"
        b"\r\n"
        b"-521300 -1211300 C4 303")
    seeds["long_names"] = (
        b"-521000 -1211000 " + b"N" * 120 + b" 300\n"
        b"-521100 -1211100 " + b"\xc5\xbd" * 60 + b" 301\n"
        b"-521200 -1211200 " + b"M" * 300 + b" 302\n")
    seeds["quotes_exponents_extra_items"] = (
        b"1 2 \"P 1\" 3\n"
        b"\"a b\" 1 2 3\n"
        b"1e2 -2.5E1 A.B 3e+1 extra 7\n"
        b"+5 -.5 N 5.\n"
        b"1e309 2 OVER 3\n"
        b"1e-320 -1e-330 UNDER 0\n")
    seeds["not_stations"] = (
        b"# comment\n"
        b"100 200 P1\n"
        b"100 200 P1 high\n"
        b"   ;;  \t \n"
        b"\x01\x02 1 2 3 4 \x7f\n"
        b"inf nan N 0x10\n")
    return seeds


def range_seeds():
    """Files for the coordinate range check: a valid file of each box, lines it skips, lines it cuts."""
    seeds = {}
    seeds["sjtsk_positive_x_first"] = b"1200000 400000 1 300\n1125000 160000 2 310\n"
    seeds["sjtsk_negative_y_first"] = b"-400000 -1200000 1 300\n-600000 -1340000 2 310\n"
    seeds["gk15"] = b"3700000 5400000 1 300\n3632000 5530000 2 301\n"
    seeds["gk21"] = b"4300000 5400000 1 300\n4618000 5291000 2 301\n"
    seeds["utm"] = b"500000 5400000 1 300\n0 9999999 2 0\n"
    seeds["lonlat"] = b"19.5 48.5 1 300\n15 46 2 0\n23 51 3 0\n"
    seeds["lonlat_west_of_box"] = b"19.5 48.5 1 300\n14.9 48.5 2 300\n19 48 3 0\n"
    seeds["skipped_lines"] = (
        b"/ comment 1 2 3 4\n"
        b"\t19 48 1 0\n"
        b"\xef\xbb\xbf19 48 1 0\n"
        b"19 48 1\n"
        b"19 48 NAME 0\n"
        b"19;48;1;0\n"
        b"\n"
        b"19,5\t48,5 1 300\n")
    seeds["decimal_commas"] = b"400000,5 1200000,5 1 300\n"
    seeds["long_lines_in_pieces"] = (
        b" " * 120 + b"19.5 48.5 1 300\n"
        + b"1" * 126 + b"\n"
        + b"19.5 48.5 1 " + b"0" * 130 + b"\n")
    seeds["exponents_colons_signs"] = b"1.95e1 +4.85E+1 -1e0 3:00\n-19.5 -48.5 1 0\n"
    seeds["no_final_line_end"] = b"19.5 48.5 1 300"
    seeds["empty"] = b""
    return seeds


def cfg_fields():
    """The record's fields (name, offset, width, kind) as app/CfgRecord.h lays them out."""
    with open(os.path.join(ROOT, "app", "CfgRecord.h"), encoding="utf-8") as f:
        header = f.read()
    fields = [(n, int(o), int(w), k) for n, o, w, k in
              re.findall(r'\{"(\w*)", (\d+), (\d+), TCfgKind::(\w+)\}', header)]
    size = int(re.search(r"CfgRecordSize = (\d+);", header).group(1))
    assert fields and fields[-1][1] + fields[-1][2] == size
    return fields, size


# A value for each field of a record a user might have saved; fields not
# named take the value of their kind below.
CFG_VALUES = {
    "dataPath": "/data/\u017dilina/stations.dat",
    "CMB_dataCoord": 1, "gridT0": "/grids/t2.grd", "CMB_gridCoord": 1, "seg": 30.0, "CHB_T2": 1,
    "gridT3": "/grids/t31.grd", "CHB_T3": 1, "gridT3o": "/grids/t32.grd", "CHB_T3o": 1,
    "CMB_FormatT2": 1, "CMB_FormatT3i": 1, "CMB_FormatT3o": 1, "txt_grdt1": "/grids/t1", "cmb_gridt1": 1,
    "CHB_T1": 1, "txt_segt3i": 3.0, "txt_segt3o": 30.0, "cmb_formatt1": 1,
    "txt_dist0": 0.0, "txt_dist1": 250.0, "txt_dist2": 5240.0, "txt_dist3": 28800.0, "txt_dist4": 166730.0,
    "rg_calc1": 1, "rg_dens1": 1, "rg_dens2": 1, "rg_dens3i": 1, "rg_dens3o": 1,
    "txt_densgrd": "/grids/density.grd", "txt_dens": 2.67,
    "txt_subt1": "10 50 100", "txt_subt2": "500 1000 2500", "txt_subt31": "10000", "txt_subt32": "50000 100000",
    "txt_k1": 2, "txt_increment1": 10.0, "txt_k2": 0, "txt_increment2": 0.5, "chb_increment2": 1,
}
KIND_DEFAULTS = {"Text": "", "Index": 0, "Points": 0, "Number": 1.0, "Segment": 0.0, "Flag": 0, "Reserved": 0}


def cfg_record(changes=None):
    """A whole record from CFG_VALUES, with `changes` (name: value, or name: raw bytes) over it."""
    fields, size = cfg_fields()
    values = dict(CFG_VALUES, **(changes or {}))
    out = bytearray(size)
    for name, offset, width, kind in fields:
        v = values.get(name, KIND_DEFAULTS[kind])
        if isinstance(v, bytes):
            data = v
        elif kind == "Text":
            data = v.encode("utf-8") + b"\0"
        elif kind in ("Index", "Points"):
            data = struct.pack("<i", v)
        elif kind in ("Number", "Segment"):
            data = struct.pack("<d", v)
        else:
            data = struct.pack("<B", v)
        assert len(data) <= width, name
        out[offset:offset + len(data)] = data
    return bytes(out)


def cfg_seeds():
    """Configuration records: whole, cut short at field boundaries, longer, and with values at their limits."""
    fields, size = cfg_fields()
    offset = {name: o for name, o, _, _ in fields}
    whole = cfg_record()
    seeds = {"whole": whole, "empty": b"", "trailing_bytes": whole + b"\xff" * 99}
    for name in ("CMB_dataCoord", "seg", "txt_dist0", "txt_subt1", "txt_k1", "chb_increment1"):
        seeds["ends_before_" + name] = whole[:offset[name]]
    seeds["ends_inside_txt_dist4"] = whole[:offset["txt_dist4"] + 3]
    seeds["limits_numbers"] = cfg_record({
        "txt_dist2": math.nan, "txt_dist3": math.inf, "txt_dens": -math.inf, "txt_increment1": 5e-324,
        "txt_increment2": 1e300, "txt_dist0": -0.0, "txt_dist1": 0.1 + 0.2,
        "txt_increment3i": -1.7976931348623157e308})
    seeds["limits_segments"] = cfg_record({
        "seg": -1.0, "txt_segt3i": -0.5, "txt_segt3o": math.nan})
    seeds["segment_infinite"] = cfg_record({"seg": math.inf})
    # Shown as "-1" in 15 digits, so saved as -1, which loads as "0".
    seeds["segment_just_above_minus_one"] = cfg_record({"seg": math.nextafter(-1.0, 0.0)})
    seeds["limits_items_and_flags"] = cfg_record({
        "CMB_dataCoord": 11, "cmb_densgrd": 50, "rg_calc2": 7, "cmb_inter1": -3, "rg_dens1": 0,
        "txt_k3o": -2147483648, "txt_k3i": 2147483647, "CHB_T1": 0xff, "": 0x5a, "chb_increment1": 2})
    seeds["texts_full_width"] = cfg_record({
        "dataPath": b"a" * 256, "txt_densgrd": b"d" * 253 + "\u017d".encode("utf-8"),
        "gridT0": b"g" * 254 + "\u017d".encode("utf-8"), "txt_subt2": b"\x80" * 512})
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
    write("data_line", station_seeds())
    write("coord_range", range_seeds())
    cfg = cfg_seeds()
    write("cfg_record", cfg)
    write("cfg_window", cfg)


if __name__ == "__main__":
    main()
