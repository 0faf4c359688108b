#!/usr/bin/python3
"""T1 at K1, the station on the apex of the sample survey's cone, for the
tolerance of the end-to-end tests (tests/e2e/SurveyPhysics.h, ConeT1 and
ConeModelLow, ConeModelHigh).

    /usr/bin/python3 tests/e2e/cone_reference.py

The cone (radius 200 m, height 100 m) stands on a plain at 100 m; the T1 grid
holds it at nodes 10 m apart, the apex on a node, heights in steps of 0.1 m.
T1 is the attraction at the apex of the empty space between the apex's level
and the ground out to 250 m. It is integrated here in polar coordinates
around the apex (720 angles, Gauss-Legendre on 0.5 m steps of the radius),
once for the cone itself, which must give the closed form, and then for the
surface that linear interpolation over the grid's triangles makes of the
nodes. The two diagonals of a square cell give different surfaces; the
triangulation of the program chooses one in every cell. The four cells at
the apex weigh most: every choice there is computed, the choices elsewhere
all one way, all the other way, as a checkerboard and at random, and the
script prints the least and greatest T1 found.
"""
import itertools
import math
import random

G = 0.006673  # density [g.cm-3] times length [m] to mGal
RHO = 2.67
A, H, R = 200.0, 100.0, 250.0  # cone radius and height, zone radius [m]
STEP = 10.0
APEX = 200.0  # the apex's height [m]
GAUSS = [(-0.906179845938664, 0.236926885056189), (-0.538469310105683, 0.478628670499366),
         (0.0, 0.568888888888889), (0.538469310105683, 0.478628670499366),
         (0.906179845938664, 0.236926885056189)]


def cone(x, y):
    s = math.hypot(x, y)
    return 100.0 + (H * (1 - s / A) if s < A else 0.0)


NODES = {}


def node(i, j):
    if (i, j) not in NODES:
        NODES[(i, j)] = round(cone(i * STEP, j * STEP) * 10) / 10
    return NODES[(i, j)]


def interpolated(x, y, diagonal):
    """The grid's surface at (x, y); diagonal(i, j) is 0 for the diagonal from
    the cell's corner (i, j) to (i + 1, j + 1), 1 for the other one."""
    i, j = math.floor(x / STEP), math.floor(y / STEP)
    u, v = x / STEP - i, y / STEP - j
    z00, z10, z01, z11 = node(i, j), node(i + 1, j), node(i, j + 1), node(i + 1, j + 1)
    if diagonal(i, j) == 0:
        if u >= v:
            return z00 + (z10 - z00) * u + (z11 - z10) * v
        return z00 + (z11 - z01) * u + (z01 - z00) * v
    if u + v <= 1:
        return z00 + (z10 - z00) * u + (z01 - z00) * v
    return z11 + (z11 - z01) * (u - 1) + (z11 - z10) * (v - 1)


def t1(surface, s_from=0.0, s_to=R):
    """The attraction [mGal] at the apex of the space between its level and
    `surface`, from s_from to s_to: a column of depth d at the distance s
    attracts by G rho (1 / s - 1 / sqrt(s² + d²)) per unit area."""
    angles, total = 720, 0.0
    panels = int(round((s_to - s_from) / 0.5))
    for k in range(angles):
        th = (k + 0.5) * 2 * math.pi / angles
        c, sn = math.cos(th), math.sin(th)
        acc = 0.0
        for p in range(panels):
            s0 = s_from + 0.5 * p
            for xg, wg in GAUSS:
                s = s0 + 0.25 + 0.25 * xg
                d = APEX - surface(s * c, s * sn)
                acc += wg * 0.25 * (1 - s / math.sqrt(s * s + d * d))
        total += acc * 2 * math.pi / angles
    return G * RHO * total


def main():
    closed = 2 * math.pi * G * RHO * (A * (1 - A / math.hypot(A, H)) + (R - A) - (math.hypot(R, H) - math.hypot(A, H)))
    print(f"closed form        {closed:.6f} mGal")
    print(f"the cone, by quadrature {t1(cone):.6f}")
    near = 15.0  # the four cells at the apex lie within 14.2 m
    apex_cells = [(-1, -1), (0, -1), (-1, 0), (0, 0)]
    rng = random.Random(1)
    choice = {}

    def at_random(i, j):
        return choice.setdefault((i, j), rng.randint(0, 1))

    elsewhere = {"one way": lambda i, j: 0, "the other way": lambda i, j: 1,
                 "checkerboard": lambda i, j: (i + j) % 2, "at random": at_random}
    far = {name: t1(lambda x, y, f=f: interpolated(x, y, f), near, R) for name, f in elsewhere.items()}
    values = []
    for combo in itertools.product((0, 1), repeat=4):
        cells = dict(zip(apex_cells, combo))
        inner = t1(lambda x, y: interpolated(x, y, lambda i, j: cells.get((i, j), 0)), 0.0, near)
        values += [inner + f for f in far.values()]
    low, high = min(values), max(values)
    print(f"the grid's surface {low:.6f} to {high:.6f} mGal: "
          f"{low - closed:+.6f} to {high - closed:+.6f} from the closed form")


if __name__ == "__main__":
    main()
