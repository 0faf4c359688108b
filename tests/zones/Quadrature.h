// Gauss-Legendre quadrature for the tests' independent integrals: nodes and
// weights found by Newton's method on the Legendre polynomial, composite
// over equal panels.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace zonetest {

struct TGaussLegendre {
    std::vector<double> Nodes, Weights;  // on [-1, 1]

    explicit TGaussLegendre(int n)
    {
        for (int i = 1; i <= n; ++i) {
            double x = std::cos(M_PI * (i - 0.25) / (n + 0.5));
            double dp = 0;
            for (int iter = 0; iter < 100; ++iter) {
                double p0 = 1, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (x * p1 - p0) / (x * x - 1);
                const double dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-16) break;
            }
            Nodes.push_back(x);
            Weights.push_back(2 / ((1 - x * x) * dp * dp));
        }
    }

    // The integral of f over [a, b] in `panels` equal panels.
    double Integrate(const std::function<double(double)>& f, double a, double b, int panels = 8) const
    {
        double sum = 0;
        const double width = (b - a) / panels;
        for (int p = 0; p < panels; ++p) {
            const double lo = a + p * width;
            const double half = width / 2, mid = lo + half;
            for (std::size_t i = 0; i < Nodes.size(); ++i) sum += Weights[i] * f(mid + half * Nodes[i]) * half;
        }
        return sum;
    }
};

}  // namespace zonetest
