#!/usr/bin/python3
"""Reference sums of the two template methods, written step by step and apart
from the C++ code, for the expected values of TemplatePlaneTest.cpp and
TemplateSphereTest.cpp ("...AgainstTheReferenceSums").

    /usr/bin/python3 tests/zones/template_reference.py

The terrains are piecewise linear with their kinks on grid lines and integer
node values, so that bilinear interpolation of the tests' float grids gives
back the closed forms below exactly. The sector points on the sphere come from
the spherical direct problem in its textbook form (arcsine and arctangent),
not from the flattening-0 Vincenty form of the code.
"""
import math

PI = 3.141592653589793
G = 0.006673  # density [g.cm-3] times length [m] to mGal
R = 6371001.0


def plane_terrain(x, y):
    """The tests' plane grid: 201 x 201 nodes 100 m apart from (0, 0)."""
    return 300 + 0.4 * max(0.0, x - 10300) + 0.2 * max(0.0, y - 9700) + 0.05 * x


def sphere_terrain(lon, lat):
    """The tests' longitude/latitude grid: 301 x 301 nodes 0.02 degrees apart from (16, 45.5)."""
    return 300 + 500 * max(0.0, lon - 19.1) + 350 * max(0.0, lat - 48.4) + 100 * (lon - 16.0)


def column(rho, d_theta, r1, r2, d):
    """Vertical attraction of an annular-sector column of height |d| with a face at the point's level."""
    return rho * G * d_theta * ((r2 - r1) - (math.sqrt(r2 * r2 + d * d) - math.sqrt(r1 * r1 + d * d)))


def plane_sums(inner, outer, segment, x0, y0, h, rho):
    n = int(math.floor((outer - inner) / segment))
    s = (outer - inner) / n
    nte = t = 0.0
    for k in range(n):
        r1, r2 = inner + k * s, inner + (k + 1) * s
        rm = (r1 + r2) / 2
        count = max(1, int(math.floor(PI * r2 / s)))
        d_theta = 2 * PI / count
        for j in range(count):
            theta = (j + 0.5) * d_theta  # from the easting-like axis towards the northing-like one
            hs = max(0.0, plane_terrain(x0 + rm * math.cos(theta), y0 + rm * math.sin(theta)))
            if h != 0:
                below = column(rho, d_theta, r1, r2, h - hs)
                t += below
                nte += column(rho, d_theta, r1, r2, h) - below
    return nte, t


def ring_term(psi, rp, r):
    """The double primitive over r' and psi of (r - r' cos psi) r'^2 sin psi / l^3."""
    c = math.cos(psi)
    m = r * r - 2 * r * rp * c + rp * rp
    l = math.sqrt(m) if m > 0 else 0.0
    p = rp * rp / (3 * r * r) + rp * c / (3 * r) + c * c - 2.0 / 3
    g = 2 * l + 2 * (rp - r * c)
    return p * l + r * (c ** 3 - c) * (math.log(g) if g > 0 else 0.0)


def direct(lat1, lon1, sigma, azimuth):
    """The point at angular distance sigma [rad] and azimuth [rad] from (lat1, lon1) [degrees]."""
    p1, l1 = math.radians(lat1), math.radians(lon1)
    sin_p2 = math.sin(p1) * math.cos(sigma) + math.cos(p1) * math.sin(sigma) * math.cos(azimuth)
    l2 = l1 + math.atan2(math.sin(azimuth) * math.sin(sigma) * math.cos(p1), math.cos(sigma) - math.sin(p1) * sin_p2)
    lon = math.degrees(l2)
    lon = lon + 360 if lon < -180 else lon - 360 if lon > 180 else lon
    return math.degrees(math.asin(sin_p2)), lon


def sphere_sums(inner, outer, seconds, lon0, lat0, r, rho):
    n = int(math.floor((outer - inner) * 360 / (2 * PI * R) / (seconds / 3600)))
    w = (outer - inner) / n
    topo = cap = 0.0
    for k in range(n):
        psi1, psi2 = (inner + k * w) / R, (inner + (k + 1) * w) / R
        count = max(1, int(math.floor(2 * PI * (inner + k * w) / w)))
        d_alpha = 2 * PI / count
        shell = ring_term(psi2, R, r) - ring_term(psi1, R, r)
        for j in range(count):
            lat, lon = direct(lat0, lon0, (psi1 + psi2) / 2, (j + 0.5) * d_alpha)  # azimuth from north towards east
            hs = max(0.0, sphere_terrain(lon, lat))
            topo += rho * ((ring_term(psi2, R + hs, r) - ring_term(psi1, R + hs, r)) - shell) / count
            cap += rho * ((ring_term(psi2, r, r) - ring_term(psi1, r, r)) - shell) / count
    nte = 2 * PI * G * topo
    return nte, 2 * PI * G * cap - nte


if __name__ == "__main__":
    for x, y, h in ((10000, 10000, 800.0), (10000, 10000, 1300.0), (10200, 9900, 800.0)):
        print("T2 250-5240 m, segment 100 m, station (%g, %g), h = %g: NTE2 %.15g, T2 %.15g"
              % ((x, y, h) + plane_sums(250, 5240, 100, x, y, h, 2.67)))
    for inner, outer in ((5240, 28800), (28800, 166730)):
        print("T3 %g-%g m, segment 30\", station 19 E 48.5 N, r = R + 650: NTE %.15g, T %.15g"
              % ((inner, outer) + sphere_sums(inner, outer, 30, 19.0, 48.5, R + 650, 2.67)))
