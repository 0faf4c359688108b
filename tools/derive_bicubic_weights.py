#!/usr/bin/env python3
"""Derives the 16 x 16 weight table of the bicubic cell interpolation.

The bicubic p(t, u) = sum c[i][j] t^i u^j on the unit square is fixed by 16
conditions: p, dp/dt, dp/du and d2p/dtdu at the corners (0,0), (1,0), (1,1),
(0,1), in this order within each group. Row r of the matrix A gives condition
r for each coefficient c[i][j] (column 4i + j); the weight table is A^-1,
computed exactly in rationals. It prints the rows as held in Gridimport.cpp.
"""
from fractions import Fraction

CORNERS = [(0, 0), (1, 0), (1, 1), (0, 1)]
DERIVATIVES = [(0, 0), (1, 0), (0, 1), (1, 1)]  # orders in t and u


def derivative(power, order, at):
    """d^order/dx^order of x^power at x = at."""
    if order > power:
        return 0
    factor = 1
    for q in range(order):
        factor *= power - q
    return factor * at ** (power - order)


def condition_matrix():
    return [[Fraction(derivative(i, dt, t) * derivative(j, du, u)) for i in range(4) for j in range(4)]
            for dt, du in DERIVATIVES for t, u in CORNERS]


def inverse(a):
    n = len(a)
    m = [row[:] + [Fraction(int(r == c)) for c in range(n)] for r, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        m[c] = [v / m[c][c] for v in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [row[n:] for row in m]


if __name__ == "__main__":
    weights = inverse(condition_matrix())
    assert all(v.denominator == 1 for row in weights for v in row)
    for row in weights:
        print("    {" + ", ".join(str(int(v)) for v in row) + "},")
