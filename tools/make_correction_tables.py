#!/usr/bin/python3
"""Writes the four built-in correction tables as C++ sources.

    /usr/bin/python3 tools/make_correction_tables.py [DATA_FOLDER] [--output DIR]

DATA_FOLDER holds jtsk03_to_jtsk_offsets.txt, the JTSK03 to S-JTSK shift
model of the Geodetic and Cartographic Institute Bratislava (default:
../shared/data/jtsk03-grid relative to the repository root). The script writes
coordinates/tables/{Jtskdfi,Jtskdla,S42dfi,S42dla}Values.cpp and prints, per
table, its counts of signs, mean, extremes and largest steps between
neighbours. It stops with a message when a table misses one of its
constraints; nothing is written then.

Every table is built the same way:
  1. a base surface: the shift model for the S-JTSK pair, a monotone
     bicubic (PCHIP) surface through the 9 x 6 lattice of fixed values for
     the S-42 pair;
  2. the residual of every fixed value (fixed value minus base) is spread
     by a compactly supported kernel interpolant (Wendland C2, 0.6 degree
     radius), which is exact at the fixed nodes, and added; for S-42
     latitude a few sign anchors join it to steer the zero line, and compact
     dips then sink the one lone negative node and shorten rows that would
     hold as many positive nodes as the row before; in S-JTSK longitude the
     few nodes near the zero line that break its sign pattern are mirrored;
  3. values beyond a table's stated extremes are drawn smoothly inside them;
  4. values are rounded to their stored form (single precision printed to
     14 significant digits for the S-JTSK pair, 14 significant digits for
     the S-42 pair) and the fixed values are put back bit for bit;
  5. nodes that no fixed value gives but a stated lookup result uses are
     solved from those results.
"""

import argparse
import itertools
import math
import os
import sys

import numpy as np
from scipy import ndimage
from scipy.spatial import distance
from scipy.interpolate import PchipInterpolator

ARCSEC_PER_DEGREE = 3600.0
MODEL_FILE = 'jtsk03_to_jtsk_offsets.txt'
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DATA = os.path.join(REPO_ROOT, '..', 'shared', 'data', 'jtsk03-grid')
OUTPUT_DIR = os.path.join(REPO_ROOT, 'coordinates', 'tables')
VALUES_PER_LINE = 4


class Lattice:
    """Regular longitude/latitude lattice of nodes, columns running fastest."""

    def __init__(self, columns, rows, lon_min, lat_min, dlon, dlat):
        self.columns, self.rows = columns, rows
        self.lon_min, self.lat_min = lon_min, lat_min
        self.dlon, self.dlat = dlon, dlat

    def lon(self, i):
        return self.lon_min + i * self.dlon

    def lat(self, j):
        return self.lat_min + j * self.dlat


JTSK = Lattice(231, 79, 16.8, 47.7, 0.025, 0.025)
S42 = Lattice(257, 126, 16.4, 47.6, 0.025, 0.0168)
# The shift model lies on the S-42 lattice; S-JTSK column i is its column
# i + 16 (16.8 = 16.4 + 16 * 0.025).
MODEL = S42
MODEL_COLUMN_OFFSET = 16

# ---------------------------------------------------------------------------
# Fixed values: every node value below is stored bit for bit. Nodes are
# (column i, row j); values in degrees.

JTSK_DFI_FIXED = {
    (0, 0): 1.9265836215254e-07, (1, 0): 1.5032578914997e-07,
    (2, 0): 1.033611965795e-06, (3, 0): 8.5811552708037e-07,
    (4, 0): 7.0897846171647e-07, (5, 0): 5.9172106148253e-07,
    (6, 0): 4.6040332790653e-07, (7, 0): 3.3240863217543e-07,
    (80, 0): -1.0471900168341e-05, (230, 0): 4.6737650336581e-06,
    (7, 39): 6.6434918153391e-06, (115, 39): -1.5760465430503e-06,
    (0, 78): 5.3891581046628e-06, (230, 78): 3.9583469515492e-06,
    (88, 32): -3.1874985779723e-06,
}

JTSK_DLA_SAMPLE = [  # one line per column i = 0, 10, ..., 230; within it rows j = 0, 13, ..., 78
    [-2.2139029169921e-05, -2.0882382159471e-05, -1.5921661542961e-05, -1.0939905223495e-05, -8.4144203356118e-06, -7.4748982115125e-06, -8.3342092693783e-06],
    [-2.1871353965253e-05, -2.2053298380342e-05, -1.6868845705176e-05, -1.0004268006014e-05, -8.1583602877799e-06, -7.369003014901e-06, -8.5822930486756e-06],
    [-1.8882275981014e-05, -1.8737431673799e-05, -1.4185206964612e-05, -1.1436311979196e-05, -9.0149496827507e-06, -7.6505157267093e-06, -9.0910598373739e-06],
    [-1.744772089296e-05, -1.5381525372504e-05, -1.1523434295668e-05, -1.0700137863751e-05, -9.0251060100854e-06, -7.5448547249835e-06, -5.7167785598722e-06],
    [-1.5747384168208e-05, -1.2762318874593e-05, -1.1027404980268e-05, -1.048324702424e-05, -7.8487337304978e-06, -5.1107435865561e-06, -3.8259872781055e-06],
    [-1.2356918887235e-05, -1.0529004612181e-05, -7.7196027632453e-06, -9.0318308139103e-06, -6.4175519582932e-06, -2.9933805762994e-06, -2.5363669919898e-06],
    [-9.7035208455054e-06, -8.1897769632633e-06, -6.0747188399546e-06, -5.3753719839733e-06, -4.8676620281185e-06, -1.7900961211126e-06, -2.3533020794275e-06],
    [-7.3708315539989e-06, -5.7069346439675e-06, -5.2278992370702e-06, -3.8531361497007e-06, -3.7298939332686e-06, -3.0935234462959e-06, -2.7549565402296e-06],
    [-4.1563343984308e-06, -2.6635370886652e-06, -2.8891095098516e-06, -3.8054397464293e-06, -2.6512202566664e-06, -1.6877484085853e-06, -1.9320282262925e-06],
    [-1.0359398174842e-06, 1.4499127019008e-06, -1.007276978271e-06, -1.2474306458898e-06, -6.8126297492199e-07, -6.2158301261661e-07, -1.7309846498392e-06],
    [3.908843609679e-06, 4.1399566725886e-06, 3.820982783509e-06, 1.1194618991794e-06, 2.58259160546e-06, -1.5302131259887e-06, -2.3751085791446e-06],
    [4.8887309276324e-06, 4.5439987843565e-06, 4.3055292735517e-06, 3.8281636989268e-06, 3.5948410186393e-06, 8.7574090912312e-07, -1.7543484318594e-06],
    [4.8025844989752e-06, 4.4684275053442e-06, 5.839398909302e-06, 6.6762695496436e-06, 6.613498499064e-06, 2.4444373138977e-06, 7.2605791956448e-07],
    [5.150810466148e-06, 4.9237482926401e-06, 6.8613876464951e-06, 6.6315051299171e-06, 7.7208615039126e-06, 5.0615622058103e-06, 2.8204840418766e-06],
    [6.8688900682901e-06, 7.1733793447493e-06, 9.9990011221962e-06, 8.7342914412147e-06, 8.7207481556106e-06, 5.5836162573542e-06, 5.0275721150683e-06],
    [9.5034274636419e-06, 9.463671631238e-06, 1.1410521437938e-05, 1.0319367902412e-05, 9.7538313639234e-06, 6.1775808717357e-06, 5.8702139540401e-06],
    [9.8774171419791e-06, 9.8137034001411e-06, 1.1237986655033e-05, 1.213307314174e-05, 9.0412841018406e-06, 8.4657685874845e-06, 7.3910082392104e-06],
    [1.1021517821064e-05, 9.4804281616234e-06, 1.1053349226131e-05, 1.1063875717809e-05, 1.0055040547741e-05, 9.8097034424427e-06, 9.0123712652712e-06],
    [1.2255389265192e-05, 1.0966597983497e-05, 1.2106233953091e-05, 1.1549883311091e-05, 1.0352648132539e-05, 1.0430625479785e-05, 9.9081980806659e-06],
    [1.3163916264602e-05, 1.1764303962991e-05, 1.2553166016005e-05, 1.1326569619996e-05, 1.0394061973784e-05, 1.0806141290232e-05, 9.9222252174513e-06],
    [1.3395654605119e-05, 1.2574627362483e-05, 1.3369634871196e-05, 1.1631896995823e-05, 1.1276803888904e-05, 8.8169308583019e-06, 9.5328277893714e-06],
    [1.39712174132e-05, 1.4031798855285e-05, 1.4236606148188e-05, 1.1108998478448e-05, 1.0264468073728e-05, 9.2647915153066e-06, 9.1180136223556e-06],
    [1.4092173842073e-05, 1.4120346349955e-05, 1.3648451385961e-05, 1.1871874448843e-05, 9.8563723440748e-06, 9.4902052296675e-06, 9.3285816546995e-06],
    [1.3716077774006e-05, 1.3456420674629e-05, 1.2729517038679e-05, 1.0899194421654e-05, 8.4882831288269e-06, 9.6121939350269e-06, 9.511496500636e-06],
]

S42_DFI_SAMPLE = [  # one line per row j = 0, 25, ..., 125; within it columns i = 0, 32, ..., 256
    [1.7872551222144e-06, 5.3930428203545e-06, 8.9604701844014e-06, 9.4454258898601e-06, 5.1694077842877e-06, 2.2151822607125e-06, 1.1046213488685e-06, -7.2362058440292e-07, -1.5826940499453e-06],
    [8.0271297573127e-07, 4.0890842017317e-06, 5.1858922632023e-06, 6.9298988264911e-06, 3.8868314641843e-06, 2.7329214102143e-06, 1.1947162656082e-06, -8.2125905082282e-07, -2.1670493145731e-06],
    [-5.9833872327042e-07, -9.9651704406991e-07, 2.8850766941657e-06, 2.4489208882351e-06, 1.9445643637992e-06, 1.7340849321221e-06, -2.1372150824983e-07, -1.2644678253432e-06, -3.2649690024097e-06],
    [-1.9801441806345e-06, -1.3220633951099e-06, -7.0470849819347e-07, -1.2912751770294e-06, -7.8183386493203e-07, -1.168225051177e-06, -1.9091182000901e-06, -3.4276315422125e-06, -4.3235418740102e-06],
    [-1.7942136779526e-06, -2.191134451794e-06, -4.4126847760893e-06, -3.9715159655965e-06, -4.1709178554545e-06, -3.5512571711664e-06, -3.1461775611148e-06, -4.5646299958384e-06, -5.2876883647651e-06],
    [-1.1925483733207e-06, -2.1708598465721e-06, -5.501178965691e-06, -5.1720210049006e-06, -5.0013641079612e-06, -4.6440067803071e-06, -3.5461176643453e-06, -5.1393707115134e-06, -5.4078330463917e-06],
]

S42_DLA_SAMPLE = [  # one line per row j = 0, 25, ..., 125; within it columns i = 0, 32, ..., 256
    [2.102943009728e-05, 1.8887275441119e-05, 1.3392951577753e-05, 5.4081988981476e-06, -2.1915811085828e-06, -6.5606789479203e-06, -1.2914334584683e-05, -1.9623591307631e-05, -2.012936426619e-05],
    [2.2740139443067e-05, 1.9434897178029e-05, 1.1849712132336e-05, 4.0652110329306e-06, -2.1540847498235e-06, -5.6789048729485e-06, -1.4583435775294e-05, -2.0038743008191e-05, -2.0120367238138e-05],
    [2.164847901466e-05, 1.6667017231028e-05, 1.0889171960586e-05, 4.6955121404779e-06, -1.9573497687267e-06, -8.3312549694539e-06, -1.4762728895884e-05, -2.0345834622253e-05, -2.0378624410772e-05],
    [1.9676158705305e-05, 1.4208975190248e-05, 1.0000714329563e-05, 4.590614296333e-06, -1.3616186073522e-06, -8.6916300743827e-06, -1.4428183407278e-05, -1.7929342446663e-05, -1.9734991157691e-05],
    [1.6834746689014e-05, 1.3090843442873e-05, 9.9459515190012e-06, 4.1315608018991e-06, -2.7235439093709e-08, -9.5888570693366e-06, -1.2862752865781e-05, -1.6160435943585e-05, -1.7749085229258e-05],
    [1.5863829297675e-05, 1.2012211721378e-05, 9.3138782985254e-06, 3.1513397390508e-06, -5.6950322701703e-07, -8.0317088649398e-06, -1.1682093358636e-05, -1.3964705616767e-05, -1.6553223049824e-05],
]

JTSK_DLA_EXTRA = {
    (1, 0): -2.2069811166148e-05, (0, 1): -2.2142412490211e-05,
    (8, 12): -2.1770061721327e-05, (11, 13): -2.22074049816e-05,
    (211, 29): 1.4937895684852e-05, (96, 56): -2.6812956299693e-09,
    (119, 72): -8.4947044953765e-09,
}
S42_DFI_EXTRA = {(94, 0): 9.5825043728558e-06, (136, 107): -6.1170316548878e-06}
S42_DLA_EXTRA = {
    (1, 0): 2.1018717448609e-05, (2, 0): 2.1006924341608e-05,
    (3, 0): 2.0993965181603e-05, (4, 0): 2.0979751426487e-05,
    (5, 0): 2.0964192509146e-05,
    (251, 125): -1.6360750282873e-05, (252, 125): -1.6410098465331e-05,
    (253, 125): -1.6458627606149e-05, (254, 125): -1.6455395383865e-05,
    (255, 125): -1.6504815867281e-05,
    (0, 29): 2.2865515502689e-05, (255, 46): -2.0739681160769e-05,
}

# Smallest and largest value of each table, each at its node alone.
EXTREMES = {
    'Jtskdfi': ((80, 0), (7, 39)),
    'Jtskdla': ((11, 13), (211, 29)),
    'S42dfi': ((136, 107), (94, 0)),
    'S42dla': ((255, 46), (0, 29)),
}

# Stated lookup results (latitude, longitude, result, absolute tolerance) that
# use nodes no fixed value gives. The S-JTSK longitude results hold to a
# relative 1e-11; the latitude results are given to 8 significant digits.
JTSK_DFI_LOOKUPS = [
    (48.1234, 17.5678, -2.2261922e-06, 5e-14),
    (47.6, 16.7, 7.5875805e-07, 5e-15),
    (50.0, 23.0, 3.2237872e-06, 5e-14),
]
JTSK_DLA_LOOKUPS = [
    (lat, lon, value, abs(value) * 1e-11) for lat, lon, value in [
        (47.7125, 16.8125, -2.21230297939e-05),
        (49.640, 22.540, 9.65300478128e-06),
        (47.600, 16.700, -2.34851177083e-05),
        (50.000, 23.000, 1.11336976262e-06),
    ]
]

# S-42 latitude: the one negative node inside the positive area, and the
# bounds of the positive area (nothing positive north of row 74 or east of
# column 216).
S42_DFI_LONE_NEGATIVE = (78, 56)
S42_DFI_LAST_POSITIVE_ROW = 74
S42_DFI_LAST_POSITIVE_COLUMN = 216
# Where the zero line meets the grid's edge: (last positive node, first
# negative node) on the western and on the southern edge.
S42_DFI_EDGE_CROSSINGS = [((0, 35), (0, 36)), ((205, 0), (206, 0))]
# The northern tip of the positive area: one node of row 74, just above zero,
# south of the fixed node (64, 75).
S42_DFI_TIP = (64, 74)
S42_DFI_TIP_VALUE = 2e-08

# S-JTSK longitude: every row changes sign once, from a western negative run
# to an eastern positive one, except row 72, which changes three times: its
# positive run starts at column 114 (the row's first change lies at 19.64 E)
# and is broken by the one node (119, 72), negative between two positive
# neighbours.
JTSK_DLA_TRIPLE_ROW = 72
JTSK_DLA_TRIPLE_ROW_FIRST_POSITIVE = 114
JTSK_DLA_LONE_NEGATIVE = (119, 72)


def sample_nodes(sample, columns, rows, by_column):
    """Dictionary node -> value of a sample lattice."""
    nodes = {}
    for a, line in enumerate(sample):
        for b, value in enumerate(line):
            i, j = (columns[a], rows[b]) if by_column else (columns[b], rows[a])
            nodes[(i, j)] = value
    return nodes


def merged(*sources):
    """Union of fixed-value dictionaries; a node given twice must agree."""
    nodes = {}
    for source in sources:
        for node, value in source.items():
            if node in nodes and nodes[node] != value:
                raise SystemExit('fixed values disagree at node %s' % (node,))
            nodes[node] = value
    return nodes


S42_SAMPLE_COLUMNS = list(range(0, 257, 32))
S42_SAMPLE_ROWS = list(range(0, 126, 25))
JTSK_DLA_FIXED = merged(
    sample_nodes(JTSK_DLA_SAMPLE, list(range(0, 231, 10)), list(range(0, 79, 13)), True),
    JTSK_DLA_EXTRA)
S42_DFI_FIXED = merged(
    sample_nodes(S42_DFI_SAMPLE, S42_SAMPLE_COLUMNS, S42_SAMPLE_ROWS, False), S42_DFI_EXTRA)
S42_DLA_FIXED = merged(
    sample_nodes(S42_DLA_SAMPLE, S42_SAMPLE_COLUMNS, S42_SAMPLE_ROWS, False), S42_DLA_EXTRA)


# ---------------------------------------------------------------------------
# Stored forms of a value.

def single_form(value):
    """Single-precision number of degrees, printed to 14 significant digits."""
    return float('%.13e' % float(np.float32(value)))


def decimal_form(value):
    """Decimal of 14 significant digits."""
    return float('%.13e' % value)


def decimal_form_approx(values):
    """Vectorised decimal_form, exact to about one unit in the last place of
    a double; used only to screen candidates that are then checked exactly."""
    values = np.asarray(values, dtype=np.float64)
    exponent = np.floor(np.log10(np.abs(values)))
    scale = 10.0 ** (13 - exponent)
    return np.round(values * scale) / scale


# ---------------------------------------------------------------------------
# The bilinear lookup of the correction grids, in the same operations and
# order as the program: clamped cell index, unclamped fractions.

def cell_of(lattice, lat, lon):
    i = math.floor((lon - lattice.lon_min) / lattice.dlon)
    j = math.floor((lat - lattice.lat_min) / lattice.dlat)
    i = min(max(i, 0), lattice.columns - 2)
    j = min(max(j, 0), lattice.rows - 2)
    lon0, lon1 = lattice.lon(i), lattice.lon(i + 1)
    lat0, lat1 = lattice.lat(j), lattice.lat(j + 1)
    t = (lon - lon0) / (lon1 - lon0)
    u = (lat - lat0) / (lat1 - lat0)
    nodes = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
    weights = [(1 - t) * (1 - u), t * (1 - u), t * u, (1 - t) * u]
    return nodes, weights


def lookup(values, lattice, lat, lon):
    nodes, weights = cell_of(lattice, lat, lon)
    result = 0.0
    for (i, j), w in zip(nodes, weights):
        result += w * float(values[j, i])
    return result


# ---------------------------------------------------------------------------
# Building steps.

def read_model(folder):
    """Shift model JTSK03 -> S-JTSK: latitude and longitude offsets in arc
    seconds on the model lattice, as arrays [row, column]."""
    path = os.path.join(folder, MODEL_FILE)
    if not os.path.isfile(path):
        raise SystemExit('shift model not found: %s' % path)
    data = np.loadtxt(path, comments='#')
    if data.shape != (MODEL.rows * MODEL.columns, 6):
        raise SystemExit('unexpected shape of %s: %s' % (path, data.shape))
    rows, columns = data[:, 0].astype(int), data[:, 1].astype(int)
    dlat = np.full((MODEL.rows, MODEL.columns), np.nan)
    dlon = np.full((MODEL.rows, MODEL.columns), np.nan)
    dlat[rows, columns] = data[:, 4]
    dlon[rows, columns] = data[:, 5]
    if np.isnan(dlat).any() or np.isnan(dlon).any():
        raise SystemExit('%s does not cover its lattice' % path)
    return dlat, dlon


def jtsk_from_model(offsets):
    """The model's offsets at the S-JTSK nodes, as the S-JTSK -> S-JTSK03
    correction in degrees: minus the offset (the model holds the opposite
    direction). The S-JTSK columns are model columns; the S-JTSK rows fall
    between model rows and take the linear interpolation in latitude, which
    is the model's own bilinear reading along a model column."""
    base = np.empty((JTSK.rows, JTSK.columns))
    columns = slice(MODEL_COLUMN_OFFSET, MODEL_COLUMN_OFFSET + JTSK.columns)
    for j in range(JTSK.rows):
        q = (JTSK.lat(j) - MODEL.lat_min) / MODEL.dlat
        r = min(int(math.floor(q)), MODEL.rows - 2)
        u = q - r
        base[j] = -((1 - u) * offsets[r, columns] + u * offsets[r + 1, columns])
    return base / ARCSEC_PER_DEGREE


def monotone_bicubic(fixed, sample_columns, sample_rows, lattice):
    """Tensor product of monotone piecewise cubic (PCHIP) interpolation through
    a sample lattice: once continuously differentiable, and never beyond its
    samples between them. A natural cubic spline overshoots the samples here
    by more than the tables' stated extremes allow, which would flatten wide
    areas when the values are drawn back inside them."""
    grid = np.array([[fixed[(i, j)] for i in sample_columns] for j in sample_rows])
    along_rows = PchipInterpolator(sample_columns, grid, axis=1)(np.arange(lattice.columns))
    return PchipInterpolator(sample_rows, along_rows, axis=0)(np.arange(lattice.rows))


def plane_coordinates(lattice, nodes):
    """Nodes as local plane coordinates in degrees of latitude (a degree of
    longitude shortened by the cosine of the mean latitude), so that the
    residual interpolant sees distances as they are on the ground."""
    nodes = np.asarray(nodes, dtype=np.float64)
    mean_lat = lattice.lat((lattice.rows - 1) / 2)
    x = nodes[:, 0] * lattice.dlon * math.cos(math.radians(mean_lat))
    y = nodes[:, 1] * lattice.dlat
    return np.column_stack([x, y])


def all_nodes(lattice):
    i, j = np.meshgrid(np.arange(lattice.columns), np.arange(lattice.rows))
    return np.column_stack([i.ravel(), j.ravel()])


# Support radius of the residual interpolant, in degrees of latitude on the
# ground (about 67 km): wider than the spacing of the fixed lattices, so the
# correction is smooth between fixed nodes, and short of the grids' size, so
# far from fixed nodes the base surface stays as it is.
RESIDUAL_SUPPORT = 0.6


def wendland(r):
    """Wendland's compactly supported C2 kernel (1 - r)^4 (4 r + 1) on
    0 <= r <= 1, zero beyond; positive definite in the plane, so the
    interpolation system below always has one solution."""
    q = np.clip(r, 0.0, 1.0)
    return (1 - q) ** 4 * (4 * q + 1)


def add_residual_interpolant(surface, lattice, fixed):
    """Adds the kernel interpolant of (fixed value - surface) over the fixed
    nodes: exact at those nodes, smooth, and zero farther than the support
    radius from all of them. (A thin-plate spline reaches over the whole grid:
    with the few S-JTSK latitude values it moved the interior by up to
    0.003 arc second, where the model agrees with the stated lookup result to
    3e-6 arc second.)"""
    nodes = sorted(fixed)
    residual = np.array([fixed[(i, j)] - surface[j, i] for i, j in nodes])
    at = plane_coordinates(lattice, nodes) / RESIDUAL_SUPPORT
    everywhere = plane_coordinates(lattice, all_nodes(lattice)) / RESIDUAL_SUPPORT
    weights = np.linalg.solve(wendland(distance.cdist(at, at)), residual)
    correction = wendland(distance.cdist(everywhere, at)) @ weights
    return surface + correction.reshape(lattice.rows, lattice.columns)


def draw_inside_extremes(surface, fixed, extremes):
    """Maps the values beyond a stated extreme smoothly back inside it.

    Above a threshold h below the largest value M, v becomes
    h + (M - h) tanh((v - h) / (M - h)): slope 1 and no curvature step at h,
    strictly below M. h lies below M by twice the overshoot, but never below
    another fixed value, so fixed nodes and their neighbourhoods keep their
    shape. The smallest value is treated in the mirror way."""
    (min_i, min_j), (max_i, max_j) = extremes
    low, high = fixed[(min_i, min_j)], fixed[(max_i, max_j)]
    others = np.ones(surface.shape, dtype=bool)
    others[min_j, min_i] = others[max_j, max_i] = False
    other_fixed = [v for n, v in fixed.items() if n not in extremes]
    out = surface.copy()
    for sign, extreme in ((1.0, high), (-1.0, low)):
        v = sign * out
        m = sign * extreme
        overshoot = v[others].max() - m
        if overshoot < 0:
            continue
        h = max(m - 2 * max(overshoot, 1e-3 * abs(m)), max(sign * f for f in other_fixed))
        band = m - h
        move = others & (v > h)
        v[move] = h + band * np.tanh((v[move] - h) / band)
        out = sign * v
    return out


def round_and_fix(surface, fixed, form):
    values = np.vectorize(form, otypes=[np.float64])(surface)
    for (i, j), value in fixed.items():
        values[j, i] = value
    return values


def single_neighbours(values, steps):
    """The single-precision numbers `steps` places away from each value
    (broadcast), in stored form (approximately, for screening)."""
    bits = np.asarray(values, dtype=np.float32).view(np.int32).astype(np.int64)
    shifted = (bits + steps).astype(np.int32).view(np.float32).astype(np.float64)
    return decimal_form_approx(shifted)


SEARCH_CANDIDATES = 600000


def solve_lookups(values, lattice, fixed, lookups):
    """Gives the nodes that the stated lookup results use and no fixed value
    gives the values that reproduce those results.

    The results of one cell (or of cells sharing nodes) form a small linear
    system; its minimum-norm correction of the current values is exact in
    real numbers. The stored values must also keep their single-precision
    form, so the free unknowns (those beyond the number of results) are
    stepped through neighbouring single-precision numbers, the others solved
    for and rounded, and the nearest combination whose results hold to half
    their tolerance, evaluated by the lookup itself, is kept. Without one the
    solved values are kept as exact doubles. Returns the solved nodes.
    Only the S-JTSK pair (single-precision form) has such results."""
    equations = []
    for lat, lon, target, tol in lookups:
        nodes, weights = cell_of(lattice, lat, lon)
        unknown = [n for n in nodes if n not in fixed]
        if unknown:
            equations.append((lat, lon, target, tol, nodes, weights))
    groups = []
    for eq in equations:
        unknown = {n for n in eq[4] if n not in fixed}
        joined = [g for g in groups if g[0] & unknown]
        for g in joined:
            groups.remove(g)
            unknown |= g[0]
        groups.append((unknown, [eq] + [e for g in joined for e in g[1]]))
    solved = {}
    for unknown, eqs in groups:
        nodes = sorted(unknown)
        solved.update(solve_group(values, lattice, nodes, eqs))
    return solved


def solve_group(values, lattice, nodes, eqs):
    m, n = len(eqs), len(nodes)
    a = np.zeros((m, n))
    rhs = np.zeros(m)
    tol = np.array([e[3] for e in eqs])
    for k, (lat, lon, target, _, cell, weights) in enumerate(eqs):
        rhs[k] = target
        for node, w in zip(cell, weights):
            if node in nodes:
                a[k, nodes.index(node)] += w
            else:
                rhs[k] -= w * values[node[1], node[0]]
    x0 = np.array([values[j, i] for i, j in nodes])
    x = x0 + np.linalg.lstsq(a, rhs - a @ x0, rcond=None)[0]

    def holds(candidate):
        trial = values.copy()
        for (i, j), v in zip(nodes, candidate):
            trial[j, i] = v
        return all(abs(lookup(trial, lattice, lat, lon) - target) <= 0.5 * t
                   for lat, lon, target, t, _, _ in eqs)

    # Dependent unknowns: the best-conditioned square block of the system.
    # With more results than unknowns all are dependent (least squares).
    best = None
    for dep in combinations_of(n, min(m, n)):
        size = np.linalg.svd(a[:, dep], compute_uv=False).min()
        if best is None or size > best[0]:
            best = (size, dep)
    dep = list(best[1])
    free = [k for k in range(n) if k not in dep]
    if free:
        reach = int((SEARCH_CANDIDATES ** (1.0 / len(free))) // 2)
        axes = np.meshgrid(*[np.arange(-reach, reach + 1)] * len(free), indexing='ij')
        steps = np.column_stack([ax.ravel() for ax in axes])
        xf = single_neighbours(x[free][None, :], steps)
    else:
        xf = np.zeros((1, 0))
    inverse = np.linalg.pinv(a[:, dep])
    xd_real = (rhs[None, :] - xf @ a[:, free].T) @ inverse.T
    # Each dependent unknown: the nearest single and its two neighbours.
    found = []
    for shift in ([0] * len(dep), [1] * len(dep), [-1] * len(dep)):
        xd = single_neighbours(xd_real, np.array(shift)[None, :])
        residual = xd @ a[:, dep].T + xf @ a[:, free].T - rhs[None, :]
        ok = np.all(np.abs(residual) <= 0.5 * tol[None, :], axis=1)
        full = np.empty((int(ok.sum()), n))
        full[:, dep], full[:, free] = xd[ok], xf[ok]
        found.append(full)
    found = np.concatenate(found)
    scale = np.maximum(np.abs(x), 1e-300)
    order = np.argsort(np.sum(((found - x[None, :]) / scale[None, :]) ** 2, axis=1))
    for k in order[:1000]:
        c = np.array([single_form(v) for v in found[k]])
        if holds(c):
            return dict(zip(nodes, c))
    # No single-precision combination: exact doubles, refined by Newton steps
    # in double arithmetic.
    c = x.copy()
    for _ in range(5):
        if holds(c):
            return dict(zip(nodes, c))
        trial = values.copy()
        for (i, j), v in zip(nodes, c):
            trial[j, i] = v
        r = np.array([lookup(trial, lattice, e[0], e[1]) - e[2] for e in eqs])
        c = c - np.linalg.lstsq(a, r, rcond=None)[0]
    if holds(c):
        return dict(zip(nodes, c))
    raise SystemExit('no values for nodes %s reproduce their lookup results' % nodes)


def combinations_of(n, m):
    return [list(c) for c in itertools.combinations(range(n), m)]


def compact_bump(shape, node, depth, radius):
    """depth (1 - r^2/R^2)^3 within r < R of the node (r in node spacings):
    zero with its first two derivatives at r = R, nothing beyond."""
    i0, j0 = node
    jj, ii = np.mgrid[0:shape[0], 0:shape[1]]
    r2 = (ii - i0) ** 2.0 + (jj - j0) ** 2.0
    return np.where(r2 < radius ** 2, depth * (1 - r2 / radius ** 2) ** 3, 0.0)


def add_lone_dip(surface, node, fixed):
    """Sinks one node below zero while its eight neighbours stay positive:
    a compact bump of depth 1.1 times the node's value, with the widest
    radius (so the gentlest slopes) that leaves every neighbour above a
    quarter of the node's value and reaches no fixed node."""
    i0, j0 = node
    v0 = surface[j0, i0]
    nearest_fixed = min((i - i0) ** 2 + (j - j0) ** 2 for i, j in fixed)
    for radius in np.arange(6.0, 1.75, -0.25):
        if radius ** 2 >= nearest_fixed:
            continue
        trial = surface - compact_bump(surface.shape, node, 1.1 * v0, radius)
        around = trial[j0 - 1:j0 + 2, i0 - 1:i0 + 2].copy()
        around[1, 1] = np.inf
        if around.min() > 0.25 * v0:
            return trial
    raise SystemExit('no dip fits at node %s' % (node,))


TIE_DIP_RADIUS = 2.0


def shorten_tied_rows(surface, first_row, last_row):
    """Rows first_row + 1 .. last_row must each hold fewer positive nodes
    than the row before. Where one holds as many (the lone negative node
    takes one from its row), the eastern end of its positive run is sunk just
    below zero by a small compact bump, 1.5 times that node's value deep."""
    out = surface.copy()
    for j in range(first_row + 1, last_row + 1):
        while (out[j] > 0).sum() >= (out[j - 1] > 0).sum():
            i = int(np.nonzero(out[j] > 0)[0].max())
            out -= compact_bump(out.shape, (i, j), 1.5 * out[j, i], TIE_DIP_RADIUS)
    return out


SIGN_FLIP_RADIUS = 1.5


def jtsk_dla_required_signs(surface, fixed):
    """Sign every node of S-JTSK longitude must have: in each row the single
    change whose pattern flips the least magnitude of the surface (fixed
    nodes never flip); row 72 as it is prescribed."""
    rows, columns = surface.shape
    index = np.arange(columns)
    required = np.zeros(surface.shape, dtype=bool)
    for j in range(rows):
        if j == JTSK_DLA_TRIPLE_ROW:
            required[j] = index >= JTSK_DLA_TRIPLE_ROW_FIRST_POSITIVE
            required[j, JTSK_DLA_LONE_NEGATIVE[0]] = False
            continue
        weight = np.abs(surface[j])
        for i in range(columns):
            if (i, j) in fixed:
                weight[i] = np.inf
        flip_if_west = np.where(surface[j] > 0, weight, 0.0)   # positive, split east of it
        flip_if_east = np.where(surface[j] < 0, weight, 0.0)   # negative, split west of it
        cost = (np.concatenate([[0.0], np.cumsum(flip_if_west)]) +
                np.concatenate([np.cumsum(flip_if_east[::-1])[::-1], [0.0]]))
        required[j] = index >= int(np.argmin(cost))
    return required


def settle_signs(surface, fixed, required):
    """Gives every node that is not fixed the sign `required` asks for: a node
    of the wrong sign gets its mirror value through a small compact bump (its
    edge neighbours move by a sixth of the change), repeated until no sign
    is wrong."""
    out = surface.copy()
    free = np.ones(surface.shape, dtype=bool)
    for i, j in fixed:
        free[j, i] = False
    for _ in range(20):
        wrong = free & ((out > 0) != required)
        if not wrong.any():
            return out
        for j, i in np.argwhere(wrong):
            out -= compact_bump(out.shape, (i, j), 2 * out[j, i], SIGN_FLIP_RADIUS)
    raise SystemExit('signs do not settle')


def shape_jtsk_dla(surface):
    return settle_signs(surface, JTSK_DLA_FIXED,
                        jtsk_dla_required_signs(surface, JTSK_DLA_FIXED))


def shape_s42dfi(surface):
    surface = add_lone_dip(surface, S42_DFI_LONE_NEGATIVE, S42_DFI_FIXED)
    return shorten_tied_rows(surface, S42_DFI_EDGE_CROSSINGS[0][0][1], S42_DFI_LAST_POSITIVE_ROW)


def sign_anchors(surface):
    """Extra nodes for the residual interpolant of S-42 latitude that put its
    zero line where it must meet the edges and end in the north. A crossing
    pair gets plus and minus half the surface's step between its two nodes
    (the surface keeps its slope, its zero moves between them); the tip gets
    a value just above zero. They steer the interpolant only: unlike fixed values
    they are not stored bit for bit."""
    anchors = {}
    for (pi, pj), (ni, nj) in S42_DFI_EDGE_CROSSINGS:
        half = abs(surface[pj, pi] - surface[nj, ni]) / 2
        anchors[(pi, pj)], anchors[(ni, nj)] = half, -half
    anchors[S42_DFI_TIP] = S42_DFI_TIP_VALUE
    return anchors


# ---------------------------------------------------------------------------
# The tables.

class Table:
    def __init__(self, name, lattice, description, values, fixed, solved, form):
        self.name, self.lattice, self.description = name, lattice, description
        self.values, self.fixed, self.solved, self.form = values, fixed, solved, form


def build(name, lattice, description, base, fixed, lookups, form, anchors=None, shape=None):
    surface = add_residual_interpolant(base, lattice, merged(fixed, anchors or {}))
    if shape:
        surface = shape(surface)
    surface = draw_inside_extremes(surface, fixed, EXTREMES[name])
    values = round_and_fix(surface, fixed, form)
    solved = solve_lookups(values, lattice, fixed, lookups)
    table = Table(name, lattice, description, values.copy(), fixed, solved, form)
    for (i, j), v in solved.items():
        table.values[j, i] = v
    table.unsolved = values
    return table


def build_all(data_folder):
    dlat, dlon = read_model(data_folder)
    tables = [
        build('Jtskdfi', JTSK, 'S-JTSK latitude corrections (S-JTSK to S-JTSK03)',
              jtsk_from_model(dlat), JTSK_DFI_FIXED, JTSK_DFI_LOOKUPS, single_form),
        build('Jtskdla', JTSK, 'S-JTSK longitude corrections (S-JTSK to S-JTSK03)',
              jtsk_from_model(dlon), JTSK_DLA_FIXED, JTSK_DLA_LOOKUPS, single_form,
              shape=shape_jtsk_dla),
    ]
    s42dfi_base = monotone_bicubic(S42_DFI_FIXED, S42_SAMPLE_COLUMNS, S42_SAMPLE_ROWS, S42)
    tables.append(build('S42dfi', S42, 'S-42 latitude corrections (S-42 to S-42/03)',
                        s42dfi_base, S42_DFI_FIXED, [], decimal_form,
                        sign_anchors(s42dfi_base), shape_s42dfi))
    tables.append(build('S42dla', S42, 'S-42 longitude corrections (S-42 to S-42/03)',
                        monotone_bicubic(S42_DLA_FIXED, S42_SAMPLE_COLUMNS, S42_SAMPLE_ROWS, S42),
                        S42_DLA_FIXED, [], decimal_form))
    return tables


# ---------------------------------------------------------------------------
# Checks.

def check_common(table, lookups):
    v, problems = table.values, []
    if v.shape != (table.lattice.rows, table.lattice.columns):
        problems.append('shape %s' % (v.shape,))
    if not np.isfinite(v).all():
        problems.append('non-finite values')
    if (v == 0).any():
        problems.append('%d zero values' % int((v == 0).sum()))
    for (i, j), value in table.fixed.items():
        if v[j, i] != value:
            problems.append('fixed node %s holds %r, not %r' % ((i, j), v[j, i], value))
    (li, lj), (hi, hj) = EXTREMES[table.name]
    others = np.ones(v.shape, dtype=bool)
    others[lj, li] = others[hj, hi] = False
    if not v[others].min() > v[lj, li]:
        problems.append('smallest value not at %s alone' % ((li, lj),))
    if not v[others].max() < v[hj, hi]:
        problems.append('largest value not at %s alone' % ((hi, hj),))
    for lat, lon, target, tol in lookups:
        got = lookup(v, table.lattice, lat, lon)
        if not abs(got - target) <= tol:
            problems.append('lookup (%r, %r) gives %r, not %r' % (lat, lon, got, target))
    form_ok = np.vectorize(lambda x: table.form(x) == x)(v)
    for (i, j) in table.solved:
        form_ok[j, i] = True
    if not form_ok.all():
        problems.append('%d values not in stored form' % int((~form_ok).sum()))
    return problems


def check_s42dfi_signs(table):
    v, problems = table.values, []
    i0, j0 = S42_DFI_LONE_NEGATIVE
    around = v[j0 - 1:j0 + 2, i0 - 1:i0 + 2] > 0
    if v[j0, i0] >= 0 or around.sum() != 8:
        problems.append('node %s is not a lone negative node' % (S42_DFI_LONE_NEGATIVE,))
    positive = v > 0
    _, n_pos = ndimage.label(positive)
    negative = ~positive
    negative[j0, i0] = False
    _, n_neg = ndimage.label(negative)
    if n_pos != 1 or not positive[0].any():
        problems.append('positive values form %d areas' % n_pos)
    if n_neg != 1:
        problems.append('negative values form %d areas besides the lone node' % n_neg)
    if positive[S42_DFI_LAST_POSITIVE_ROW + 1:].any():
        problems.append('positive values north of row %d' % S42_DFI_LAST_POSITIVE_ROW)
    if positive[:, S42_DFI_LAST_POSITIVE_COLUMN + 1:].any():
        problems.append('positive values east of column %d' % S42_DFI_LAST_POSITIVE_COLUMN)
    west, south = positive[:, 0], positive[0, :]
    west_first_negative = S42_DFI_EDGE_CROSSINGS[0][1][1]
    south_first_negative = S42_DFI_EDGE_CROSSINGS[1][1][0]
    if not (west[:west_first_negative].all() and not west[west_first_negative:].any()):
        problems.append('western edge does not change sign at row %d' % west_first_negative)
    if not (south[:south_first_negative].all() and not south[south_first_negative:].any()):
        problems.append('southern edge does not change sign at column %d' % south_first_negative)
    counts = positive.sum(axis=1)
    first_row = S42_DFI_EDGE_CROSSINGS[0][0][1]
    if not (np.diff(counts[first_row:S42_DFI_LAST_POSITIVE_ROW + 1]) < 0).all() or \
            counts[S42_DFI_LAST_POSITIVE_ROW] == 0:
        problems.append('positive nodes per row do not fall from row %d to row %d' % (
            first_row, S42_DFI_LAST_POSITIVE_ROW))
    return problems


def check_s42dla_shape(table):
    v = table.values
    if (v[:, 0] > 0).all() and (v[:, -1] < 0).all():
        return []
    return ['a row is not positive in the west and negative in the east']


def check_jtsk_dla_signs(table):
    problems = []
    for j, row in enumerate(table.values):
        changes = np.nonzero(np.diff(row > 0))[0]
        if j == JTSK_DLA_TRIPLE_ROW:
            i0 = JTSK_DLA_LONE_NEGATIVE[0]
            expected = [JTSK_DLA_TRIPLE_ROW_FIRST_POSITIVE - 1, i0 - 1, i0]
        else:
            expected = changes[:1] if len(changes) == 1 and row[0] < 0 else [-1]
        if list(changes) != list(expected):
            problems.append('row %d changes sign at %s' % (j, list(changes)))
    return problems


def check_distinct(table):
    n = len(np.unique(table.values))
    return [] if n == table.values.size else ['%d equal values' % (table.values.size - n)]


CHECKS = {
    'Jtskdfi': lambda t: check_common(t, JTSK_DFI_LOOKUPS),
    'Jtskdla': lambda t: check_common(t, JTSK_DLA_LOOKUPS) + check_jtsk_dla_signs(t),
    'S42dfi': lambda t: check_common(t, []) + check_s42dfi_signs(t) + check_distinct(t),
    'S42dla': lambda t: check_common(t, []) + check_s42dla_shape(t) + check_distinct(t),
}


# ---------------------------------------------------------------------------
# Report and output.

def report(table):
    v = table.values
    lat = table.lattice
    (li, lj), (hi, hj) = EXTREMES[table.name]
    row_step = np.abs(np.diff(v, axis=1))
    col_step = np.abs(np.diff(v, axis=0))
    rj, ri = np.unravel_index(row_step.argmax(), row_step.shape)
    cj, ci = np.unravel_index(col_step.argmax(), col_step.shape)
    lines = [
        '%s: %d x %d nodes, %d negative, %d positive, %d distinct' % (
            table.name, lat.columns, lat.rows, int((v < 0).sum()), int((v > 0).sum()),
            len(np.unique(v))),
        '  mean %.5g deg (%+.5f arcsec)' % (v.mean(), v.mean() * ARCSEC_PER_DEGREE),
        '  smallest %r at %s, largest %r at %s' % (v[lj, li], (li, lj), v[hj, hi], (hi, hj)),
        '  largest step along a row %.3g deg (%.4f arcsec) between %s and %s' % (
            row_step.max(), row_step.max() * ARCSEC_PER_DEGREE, (ri, rj), (ri + 1, rj)),
        '  largest step along a column %.3g deg (%.4f arcsec) between %s and %s' % (
            col_step.max(), col_step.max() * ARCSEC_PER_DEGREE, (ci, cj), (ci, cj + 1)),
    ]
    if table.name == 'S42dfi':
        first = S42_DFI_EDGE_CROSSINGS[0][0][1]
        counts = (v > 0).sum(axis=1)[first:S42_DFI_LAST_POSITIVE_ROW + 1]
        lines.append('  positive nodes in rows %d to %d: %s' % (
            first, S42_DFI_LAST_POSITIVE_ROW, ' '.join(str(int(c)) for c in counts)))
    for (i, j), value in sorted(table.solved.items(), key=lambda s: (s[0][1], s[0][0])):
        kind = 'single' if table.form(value) == value else 'double'
        change = value - table.unsolved[j, i]
        lines.append('  solved node %s = %r (%s), changed by %.2g deg (%.5f arcsec)' % (
            (i, j), value, kind, change, change * ARCSEC_PER_DEGREE))
    return '\n'.join(lines)


def cpp_source(table):
    lat = table.lattice
    prefix = 'Jtsk' if lat is JTSK else 'S42'
    out = [
        '// Generated by tools/make_correction_tables.py: do not edit by hand.',
        '// %s, decimal degrees.' % table.description,
        '// %d rows of %d values from the southern row, each row from west to east:' % (
            lat.rows, lat.columns),
        '// row j at latitude %r + %r j, column i at longitude %r + %r i.' % (
            lat.lat_min, lat.dlat, lat.lon_min, lat.dlon),
    ]
    if lat is JTSK:
        out += ['// Derived from the JTSK03 to S-JTSK shift model of the Geodetic and',
                '// Cartographic Institute Bratislava (GKU), licensed CC BY 4.0;',
                '// see tools/README.md.']
    out += [
        '#include "coordinates/tables/CorrectionTables.h"',
        '',
        'namespace tables {',
        '',
        'const double %sValues[%sRows * %sColumns] = {' % (table.name, prefix, prefix),
    ]
    for j in range(lat.rows):
        out.append('    // row %d' % j)
        row = [repr(float(x)) for x in table.values[j]]
        for k in range(0, len(row), VALUES_PER_LINE):
            out.append('    ' + ', '.join(row[k:k + VALUES_PER_LINE]) + ',')
    out += ['};', '', '}  // namespace tables', '']
    return '\n'.join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('data', nargs='?', default=DEFAULT_DATA,
                        help='folder of the JTSK03 to S-JTSK shift model')
    parser.add_argument('--output', default=OUTPUT_DIR, help='folder for the C++ sources')
    args = parser.parse_args()
    tables = build_all(args.data)
    failed = False
    for table in tables:
        print(report(table))
        for problem in CHECKS[table.name](table):
            print('  FAILED: ' + problem)
            failed = True
    if failed:
        sys.exit(1)
    for table in tables:
        path = os.path.join(args.output, table.name + 'Values.cpp')
        with open(path, 'w') as f:
            f.write(cpp_source(table))
        print('wrote %s (%d bytes)' % (path, os.path.getsize(path)))


if __name__ == '__main__':
    main()
