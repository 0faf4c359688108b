#!/usr/bin/python3
"""Attraction of a uniform layer on the sphere inside a ring around the
station, written apart from the C++ code, for the expected values of the
narrow rings in SphericalPrismsTest.cpp ("...NarrowRings...").

    /usr/bin/python3 tests/zones/shell_segment_reference.py

The layer is a spherical shell segment of density rho between the radii r1
and r2 and the angular distances psi1 and psi2 from the station's axis; the
point lies on that axis at radius r. Its downward attraction is

    2 pi G rho  int_{r1}^{r2} int_{psi1}^{psi2} (r - r' cos psi) r'^2 sin psi / l^3  dpsi dr',
    l^2 = r^2 + r'^2 - 2 r r' cos psi.

In cos psi the inner integral is closed: with t = l^2 the integrand is
((r^2 - r'^2) t^(-3/2) + t^(-1/2)) / (4 r^2 r') dt, so its primitive in
cos psi is -(l - (r^2 - r'^2) / l) / (2 r^2 r'). The radial integral is taken
by mpmath's quadrature at 30 digits. As a check, the double integral is also
taken directly, both variables by quadrature, from the kernel itself.
"""
import mpmath as mp

mp.mp.dps = 30

R = mp.mpf(6371001)
G = mp.mpf("6.673e-11")
RHO = mp.mpf("2.67")
TO_MGAL = 1000 * 100000  # g.cm-3 to kg.m-3, m.s-2 to mGal


def primitive(c, rp, r):
    l = mp.sqrt(r * r + rp * rp - 2 * r * rp * c)
    return -(l - (r * r - rp * rp) / l) / (2 * r * r * rp)


def segment(r, r1, r2, psi1, psi2, rho=RHO):
    """Closed form in psi, quadrature in r'."""
    c1, c2 = mp.cos(psi1), mp.cos(psi2)
    inner = lambda rp: rp * rp * (primitive(c1, rp, r) - primitive(c2, rp, r))
    return 2 * mp.pi * G * rho * TO_MGAL * mp.quad(inner, [r1, r2])


def segment_direct(r, r1, r2, psi1, psi2, rho=RHO):
    """Both variables by quadrature, from the kernel."""
    def kernel(rp, psi):
        l2 = r * r + rp * rp - 2 * r * rp * mp.cos(psi)
        return (r - rp * mp.cos(psi)) * rp * rp * mp.sin(psi) / (l2 * mp.sqrt(l2))
    return 2 * mp.pi * G * rho * TO_MGAL * mp.quad(kernel, [r1, r2], [psi1, psi2])


def main():
    top, hc = 500, 800  # the layer from the sphere up to 500 m, the point 800 m above the sphere
    rings = [(5240, 5400), (5400, 5600), (5240, 5600), (5240, 5340), (28800, 29400), (5240, 28800)]
    for inner, outer in rings:
        a = segment(R + hc, R, R + top, inner / R, outer / R)
        b = segment_direct(R + hc, R, R + top, inner / R, outer / R)
        assert abs(a - b) < mp.mpf("1e-20") * abs(a), (inner, outer, a, b)
        print(f"{inner:6d} - {outer:6d} m: {mp.nstr(a, 17)} mGal")


if __name__ == "__main__":
    main()
