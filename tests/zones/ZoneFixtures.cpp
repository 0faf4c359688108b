#include "tests/zones/ZoneFixtures.h"

#include "tests/zones/SurferGridFile.h"

namespace zonetest {

void WriteGrid(const std::string& path, int nx, int ny, double x0, double y0, double d,
               const std::function<double(double x, double y)>& f)
{
    planartest::WriteSurferGrid(nx, ny, x0, y0, d, f, path);
}

}  // namespace zonetest
