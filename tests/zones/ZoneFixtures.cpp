/*
 * Samples a height function at grid nodes and saves the result as a square-celled Surfer grid.
 */
#include "tests/zones/ZoneFixtures.h"

namespace zonetest {

void WriteGrid(const std::string& path, int nx, int ny, double x0, double y0, double d,
               const std::function<double(double x, double y)>& f)
{
    // Heights narrow to float; with x0 = 9000 and d = 10, column 200 samples x = 11000.
    gridtest::SurferGrid(nx, ny, x0, y0, d, d,
                         [&](int c, int r) { return static_cast<float>(f(x0 + c * d, y0 + r * d)); })
        .Bytes()
        .Write(path);
}

}  // namespace zonetest
