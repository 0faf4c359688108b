// The Surfer 6 writer of the grid tests, with g++ 12's false report of a
// buffer overflow inside the vector insert of its header bytes silenced
// (the bytes are appended to a vector, which grows as it must).
#include "tests/zones/SurferGridFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#include "tests/grids/GridFiles.h"

namespace planartest {

void WriteSurferGrid(int nx, int ny, double x0, double y0, double d, const std::function<double(double, double)>& f,
                     const std::string& path)
{
    gridtest::SurferGrid(nx, ny, x0, y0, d, d,
                         [&](int c, int r) { return static_cast<float>(f(x0 + c * d, y0 + r * d)); })
        .Bytes()
        .Write(path);
}

}  // namespace planartest

#pragma GCC diagnostic pop
