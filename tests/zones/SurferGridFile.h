// A Surfer 6 grid file of nx x ny nodes from (x0, y0), spacing d in x and y,
// whose node at (x, y) holds f(x, y).
#pragma once

#include <functional>
#include <string>

namespace planartest {

void WriteSurferGrid(int nx, int ny, double x0, double y0, double d, const std::function<double(double, double)>& f,
                     const std::string& path);

}  // namespace planartest
