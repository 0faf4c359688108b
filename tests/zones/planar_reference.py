#!/usr/bin/python3
"""Reference values of the planar zones' tests by numerical quadrature (30
digits, python3-mpmath), apart from the C++ code and from the closed forms
that the tests write themselves:

    /usr/bin/python3 tests/zones/planar_reference.py

- the cylinder term of ZoneT1.CylinderTerm: the attraction at the centre of
  its top of a vertical cylinder of radius R and height |h|, the volume
  integral of G' rho (h - z) / d^3 in cylindrical coordinates;
- the 100 m box of PolyhedronLinear.StatedValuesOfTheHundredMetreBox, with
  and without the density gradient: the field of each horizontal slice of the
  box in closed form, integrated over the height.
"""
from mpmath import mp, mpf, atan, log, pi, quad, sqrt

mp.dps = 30
G_PRIME = mpf('0.006673')  # density [g.cm-3] times length [m] to mGal
G_SI = mpf('6.673e-11') * 1000 * 100000  # the same from g.cm-3 and m^2 / m^3 integrals


def cylinder(radius, h, rho):
    t = abs(mpf(h))
    if t == 0:
        return mpf(0)
    f = lambda r, z: 2 * pi * r * (t - z) / (r * r + (t - z) ** 2) ** 1.5
    return rho * G_PRIME * quad(f, [0, radius], [0, t])


def slice_field(px, py, d, x1, x2, y1, y2):
    """Integral over the rectangle at depth d = pz - z' below P of
    (px - x, py - y, d) / |P - r|^3 dx dy."""
    gx = gy = gz = mpf(0)
    for i, u in enumerate((x1 - px, x2 - px)):
        for j, v in enumerate((y1 - py, y2 - py)):
            r = sqrt(u * u + v * v + d * d)
            s = (-1) ** (i + j)
            if d != 0:
                gz += s * atan(u * v / (d * r))
            gx += s * log(v + r)
            gy += s * log(u + r)
    return gx, gy, gz


def box(px, py, pz, rho0, az):
    """g [mGal] of the box -50..50 x -50..50 x 0..100 of density rho0 + az z."""
    return [G_SI * quad(lambda z: (rho0 + az * z) * slice_field(px, py, pz - z, -50, 50, -50, 50)[k], [0, 50, 100])
            for k in range(3)]


if __name__ == '__main__':
    for radius, h in ((250, 30), (250, -30), (250, 400), (100, 470)):
        print(f'cylinder R = {radius} m, h = {h} m, rho = 2.67: {mp.nstr(cylinder(radius, h, 2.67), 20)} mGal')
    for point, az in (((0, 0, 150), 0), ((10, 20, 150), 0), ((10, 20, 150), mpf('0.003'))):
        g = box(*point, 1, az)
        print(f'box at {point}, gradient {az}:', ', '.join(mp.nstr(v, 10) for v in g), 'mGal')
