// Interpolation on loaded grids: the five methods held in memory and on
// disk, planes, blank nodes, the arc-second cell arithmetic, edge cells and
// windows, and grids without spacing.
#include "grids/Gridimport.h"
#include "platform/FloatingPoint.h"
#include "tests/grids/GridFiles.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using gridtest::GeosoftGrid;
using gridtest::SurferGrid;
using gridtest::TTempDir;
using Strings = std::vector<std::string>;

namespace {

constexpr std::uint32_t AllMethods[] = {TGridImport::NodeMean, TGridImport::InverseDistance, TGridImport::Bilinear,
                                        TGridImport::Bicubic, TGridImport::BicubicSpline};
constexpr std::uint32_t SmoothMethods[] = {TGridImport::Bilinear, TGridImport::Bicubic, TGridImport::BicubicSpline};
constexpr double ArcSecond = 1.0 / 3600;

std::unique_ptr<TGridImport> Load(const std::string& path, bool onDisk, double xmin = 0, double xmax = 0,
                                  double ymin = 0, double ymax = 0, int margin = 0)
{
    auto g = std::make_unique<TGridImport>();
    if (onDisk) g->MemoryReserve = 1e18;  // more than any machine has: the nodes stay in the file
    EXPECT_TRUE(g->LoadGrid(path, xmin, xmax, ymin, ymax, margin)) << path;
    EXPECT_EQ(g->InMemory, onDisk ? 0 : 1) << path;
    return g;
}

// Cubic Hermite on a unit interval from end values f and end slopes m.
double Hermite(double f1, double f2, double m1, double m2, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * f1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * f2 + (t3 - t2) * m2;
}

// A nonlinear surface with blank nodes, written in every format; Geosoft
// with a scale that floats cannot hold exactly.
float Rough(int c, int r) { return static_cast<float>(50 + 3 * c * c - 2 * c * r + 0.5 * r * r * r); }
bool IsBlank(int c, int r) { return (c == 3 && r == 2) || (c == 6 && r == 5); }

}  // namespace

// Every method gives the same value held in memory and read from the file,
// bit for bit, in every format and also on grids too small for the 4 x 4
// window (whose missing nodes must not be read from neighbouring bytes).
TEST(Interpolate, MemoryAndDiskAgree)
{
    TTempDir dir;
    std::vector<std::string> paths;
    auto add = [&](const std::string& name, const gridtest::TBytes& bytes) {
        paths.push_back(dir.Path(name));
        bytes.Write(paths.back());
    };
    auto surferNode = [](int c, int r) { return IsBlank(c, r) ? TGridImport::BlankFloat : Rough(c, r); };
    auto stored = [](int c, int r) -> std::int16_t {
        if (IsBlank(c, r)) return c == 3 ? -32767 : -32768;
        return static_cast<std::int16_t>(Rough(c, r) * 3);
    };
    add("rough.grd", SurferGrid(9, 7, 1000, 2000, 50, 25, surferNode).Bytes());
    add("rough_rows.gs", GeosoftGrid(9, 7, 1, 1000, 2000, 50, 25, 10.0, 3.0, stored).Bytes());
    add("rough_cols.gs", GeosoftGrid(9, 7, -1, 1000, 2000, 50, 25, 10.0, 3.0, stored).Bytes());
    add("small.grd", SurferGrid(3, 3, 1000, 2000, 50, 25, surferNode).Bytes());
    add("small_cols.gs", GeosoftGrid(3, 2, -1, 1000, 2000, 50, 25, 10.0, 3.0, stored).Bytes());
    add("one_column.gs", GeosoftGrid(1, 4, 1, 1000, 2000, 50, 25, 10.0, 3.0, stored).Bytes());

    const double xs[] = {900, 1000, 1012.5, 1090, 1160, 1217.3, 1399, 1400, 1480};
    const double ys[] = {1950, 2000, 2010, 2061.3, 2099.9, 2150, 2190};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        testsupport::DialogScript script;
        auto held = Load(path, false);
        auto onDisk = Load(path, true);
        for (std::uint32_t method : AllMethods)
            for (std::uint8_t geographic : {0, 1})
                for (double x : xs)
                    for (double y : ys)
                        ASSERT_EQ(held->Interpolate(x, y, method, geographic),
                                  onDisk->Interpolate(x, y, method, geographic))
                            << "method " << method << " geographic " << int(geographic) << " at " << x << ", " << y;
        EXPECT_TRUE(script.Messages().empty());
    }
}

// A window left on disk gives the values of the same window held in
// memory, bit for bit, by every method: inside it, in its edge cells (where
// the 4 x 4 window of the bicubic and the spline is held to the window, not
// to the file) and beyond it. Projected nodes 50 and 25 apart, and
// geographic nodes 30" apart, a spacing that no binary fraction holds, so
// that node coordinates must be computed alike too.
TEST(Interpolate, WindowOnDiskAgreesWithTheWindowInMemory)
{
    TTempDir dir;
    const double step = 30 * ArcSecond;
    const std::string projected = dir.Path("rough.grd"), geographic = dir.Path("rough_geo.grd");
    auto node = [](int c, int r) { return IsBlank(c, r) ? TGridImport::BlankFloat : Rough(c, r); };
    SurferGrid(10, 8, 1000, 2000, 50, 25, node).Bytes().Write(projected);
    SurferGrid(10, 8, 17.0, 48.0, step, step, node).Bytes().Write(geographic);
    struct TCase {
        std::string path;
        double x0, y0, dx, dy;
        std::uint8_t flag;
    } cases[] = {{projected, 1000, 2000, 50, 25, 0}, {geographic, 17.0, 48.0, step, step, 1}};
    // Windows in node units: in the middle, and at the file's first or last node.
    const double windows[][4] = {{2.4, 5.2, 1.2, 3.2}, {0.5, 4.1, 2.5, 6.9}, {5.3, 9, 0, 4.5}};
    const double fx[] = {-1.2, 0, 0.4, 1.5, 2.75, 3.9, 4.5, 5.1, 6.6};  // from the window's first node
    const double fy[] = {-0.8, 0, 0.3, 1.6, 2.5, 3.2, 4.9};
    for (const TCase& k : cases) {
        for (const auto& b : windows) {
            SCOPED_TRACE(::testing::Message() << k.path << " window " << b[0] << " " << b[2]);
            const double xmin = k.x0 + b[0] * k.dx, xmax = k.x0 + b[1] * k.dx;
            const double ymin = k.y0 + b[2] * k.dy, ymax = k.y0 + b[3] * k.dy;
            auto held = Load(k.path, false, xmin, xmax, ymin, ymax, 0);
            auto onDisk = Load(k.path, true, xmin, xmax, ymin, ymax, 0);
            ASSERT_EQ(held->NumCols, onDisk->NumCols);
            ASSERT_EQ(held->NumRows, onDisk->NumRows);
            EXPECT_LT(held->NumCols, 10);
            for (int c = 0; c < held->NumCols; ++c)
                for (int r = 0; r < held->NumRows; ++r) ASSERT_EQ(held->NodeValue(c, r), onDisk->NodeValue(c, r));
            for (std::uint32_t method : AllMethods)
                for (double a : fx)
                    for (double e : fy) {
                        const double x = held->XMin + a * k.dx, y = held->YMin + e * k.dy;
                        const double m = held->Interpolate(x, y, method, k.flag);
                        const double d = onDisk->Interpolate(x, y, method, k.flag);
                        ASSERT_EQ(std::memcmp(&m, &d, sizeof m), 0)
                            << "method " << method << " at " << a << ", " << e << ": " << m << " held, " << d
                            << " on disk";
                    }
        }
    }
}

// A file that stores its rows from the north or its columns from the east
// interpolates as the same nodes stored the usual way, bit for bit, by every
// method, in memory and on disk, whole and as a window: Surfer 6 on a
// projected and on a 30" geographic grid (whose swapped bounds give the same
// spacing exactly), Geosoft with vectors as rows and as columns (spacings
// whose multiples are exact, so the first node is the same too).
TEST(Interpolate, RowsAndColumnsStoredEitherWay)
{
    TTempDir dir;
    const double step = 30 * ArcSecond;
    auto node = [](int c, int r) { return IsBlank(c, r) ? TGridImport::BlankFloat : Rough(c, r); };
    auto stored = [](int c, int r) -> std::int16_t {
        if (IsBlank(c, r)) return -32767;
        return static_cast<std::int16_t>(Rough(c, r) * 3);
    };
    struct TLayout {
        std::string path;
        int format;  // 0 Surfer projected, 1 Surfer geographic, 2 Geosoft rows, 3 Geosoft columns
    };
    std::vector<TLayout> layouts;  // the usual order of each format first
    for (const gridtest::TStoredOrder order : gridtest::AllOrders) {
        const std::string tag = std::string(order.FromEast ? "e" : "w") + (order.FromNorth ? "n" : "s");
        layouts.push_back({dir.Path(tag + ".grd"), 0});
        gridtest::SurferGridStored(9, 7, 1000, 2000, 50, 25, order, node).Bytes().Write(layouts.back().path);
        layouts.push_back({dir.Path(tag + "_geo.grd"), 1});
        gridtest::SurferGridStored(9, 7, 17.0, 48.0, step, step, order, node).Bytes().Write(layouts.back().path);
        for (int kx : {1, -1}) {
            layouts.push_back({dir.Path(tag + (kx == 1 ? "_rows.gs" : "_columns.gs")), kx == 1 ? 2 : 3});
            gridtest::GeosoftGridStored(9, 7, kx, 1000, 2000, 50, 25, 10.0, 3.0, order, stored)
                .Bytes()
                .Write(layouts.back().path);
        }
    }
    const double fx[] = {-1.5, 0, 0.3, 2.5, 3.75, 6.2, 7.5, 8, 9.4};  // in node units
    const double fy[] = {-0.7, 0, 1.6, 2.5, 4.9, 5.5, 6, 6.3};
    for (bool window : {false, true}) {
        for (bool onDisk : {false, true}) {
            std::unique_ptr<TGridImport> reference[4];
            for (const TLayout& l : layouts) {
                SCOPED_TRACE(::testing::Message() << l.path << (window ? " window" : " whole") << " disk " << onDisk);
                const bool geo = l.format == 1;
                const double x0 = geo ? 17.0 : 1000, y0 = geo ? 48.0 : 2000;
                const double dx = geo ? step : 50, dy = geo ? step : 25;
                auto g = window ? Load(l.path, onDisk, x0 + 1.5 * dx, x0 + 6.2 * dx, y0 + 2.2 * dy, y0 + 4.5 * dy, 1)
                                : Load(l.path, onDisk);
                if (!reference[l.format]) {
                    reference[l.format] = std::move(g);
                    continue;
                }
                const TGridImport& r = *reference[l.format];
                ASSERT_EQ(g->NumCols, r.NumCols);
                ASSERT_EQ(g->NumRows, r.NumRows);
                ASSERT_EQ(g->XMin, r.XMin);
                ASSERT_EQ(g->YMin, r.YMin);
                ASSERT_EQ(g->DX, r.DX);
                ASSERT_EQ(g->DY, r.DY);
                for (std::uint32_t method : AllMethods)
                    for (std::uint8_t flag : {0, 1})
                        for (double a : fx)
                            for (double b : fy) {
                                const double x = x0 + a * dx, y = y0 + b * dy;
                                const double want = reference[l.format]->Interpolate(x, y, method, flag);
                                const double got = g->Interpolate(x, y, method, flag);
                                ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                                    << "method " << method << " flag " << int(flag) << " at " << a << ", " << b
                                    << ": " << got << " for " << want;
                            }
            }
        }
    }
}

// A node that is not a number is no height: held as blank in memory (and
// counted so), read as blank from the file, and interpolated as the same
// grid with a blank there, bit for bit, in both modes, without a
// floating-point flag (a signalling NaN looked at raises one). A Geosoft
// file whose ZBASE is not a number has no heights at all.
TEST(Interpolate, ANodeThatIsNotANumberIsBlank)
{
    TTempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float otherNan = -std::numeric_limits<float>::signaling_NaN();
    auto with = [](float hole, float second) {
        return [hole, second](int c, int r) {
            if (c == 2 && r == 3) return hole;
            if (c == 4 && r == 1) return second;
            return Rough(c, r);
        };
    };
    const std::string nanPath = dir.Path("nan.grd"), blankPath = dir.Path("blank.grd");
    SurferGrid(7, 6, 0, 0, 1, 1, with(nan, otherNan)).Bytes().Write(nanPath);
    SurferGrid(7, 6, 0, 0, 1, 1, with(TGridImport::BlankFloat, TGridImport::BlankFloat)).Bytes().Write(blankPath);
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "disk" : "memory");
        auto n = Load(nanPath, onDisk);
        auto b = Load(blankPath, onDisk);
        platform::ClearFloatingPointErrors();
        if (!onDisk) {
            EXPECT_EQ(n->BlankCount, 2);
            EXPECT_EQ(n->Columns[2][3], TGridImport::BlankFloat);
            EXPECT_EQ(n->Columns[4][1], TGridImport::BlankFloat);
            EXPECT_EQ(n->ZMin, b->ZMin);
            EXPECT_EQ(n->ZMax, b->ZMax);
        }
        EXPECT_EQ(n->NodeValue(2, 3), TGridImport::BlankFloat);
        EXPECT_EQ(n->NodeValue(4, 1), TGridImport::BlankFloat);
        for (std::uint32_t method : AllMethods)
            for (double x : {1.5, 2.2, 2.9, 3.5, 4.4})
                for (double y : {0.5, 1.2, 2.5, 3.1}) {
                    const double got = n->Interpolate(x, y, method, 0), want = b->Interpolate(x, y, method, 0);
                    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << method << " at " << x << ", " << y;
                }
        EXPECT_FALSE(platform::FloatingPointErrorRaised());
    }
    const std::string noBase = dir.Path("nobase.gs");
    auto file = GeosoftGrid(4, 3, 1, 0, 0, 1, 1, std::nan(""), 1.0, [](int c, int r) { return std::int16_t(c + r); });
    file.Bytes().Write(noBase);
    for (bool onDisk : {false, true}) {
        auto g = Load(noBase, onDisk);
        if (!onDisk) {
            EXPECT_EQ(g->BlankCount, 12);
        }
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) EXPECT_EQ(g->NodeValue(c, r), TGridImport::BlankFloat);
        for (std::uint32_t method : AllMethods) EXPECT_EQ(g->Interpolate(1.5, 0.5, method, 0), 0.0) << method;
    }
}

// Bilinear, bicubic and spline reproduce a plane inside the grid and, by
// extending the edge cell or window, outside it.
TEST(Interpolate, PlanesAreReproduced)
{
    TTempDir dir;
    // Projected: z = 2 + 0.5 x - 0.25 y on x 100 + 20 c, y -50 + 10 r.
    auto plane = [](double x, double y) { return 2 + 0.5 * x - 0.25 * y; };
    const std::string projected = dir.Path("plane.grd");
    SurferGrid(8, 6, 100, -50, 20, 10, [&](int c, int r) { return float(plane(100 + 20 * c, -50 + 10 * r)); })
        .Bytes()
        .Write(projected);
    // Geographic: 30" nodes from 17 E, 48 N holding 2 c + 3 r.
    const double step = 30 * ArcSecond;
    auto geoPlane = [&](double lon, double lat) { return 2 * (lon - 17) / step + 3 * (lat - 48) / step; };
    const std::string geographic = dir.Path("plane.gs");
    GeosoftGrid(8, 6, 1, 17, 48, step, step, 0, 1, [](int c, int r) { return std::int16_t(2 * c + 3 * r); })
        .Bytes()
        .Write(geographic);

    const double fx[] = {-1.5, 0, 0.3, 2.5, 3.75, 6.2, 7, 8.4};  // in node units
    const double fy[] = {-0.7, 0, 1.6, 2.5, 4.9, 5, 6.3};
    for (bool onDisk : {false, true}) {
        auto p = Load(projected, onDisk);
        auto g = Load(geographic, onDisk);
        for (std::uint32_t method : SmoothMethods) {
            for (double a : fx) {
                for (double b : fy) {
                    SCOPED_TRACE(::testing::Message() << "disk " << onDisk << " method " << method << " at " << a
                                                      << ", " << b);
                    const double x = 100 + 20 * a, y = -50 + 10 * b;
                    EXPECT_NEAR(p->Interpolate(x, y, method, 0), plane(x, y), 1e-9);
                    const double lon = 17 + a * step, lat = 48 + b * step;
                    EXPECT_NEAR(g->Interpolate(lon, lat, method, 1), geoPlane(lon, lat), 1e-8);
                }
            }
        }
    }
}

// On a geographic grid from 17 E by 30", 17.075 is the node of column 9
// (61470" = 61200" + 9 x 30"); the quotient in degrees falls just below 9.
TEST(Interpolate, GeographicCellsInArcSeconds)
{
    const double step = 30.0 / 3600;
    ASSERT_EQ(std::floor((17.075 - 17.0) / step), 8.0);  // the trap the arc seconds avoid
    TTempDir dir;
    const std::string path = dir.Path("geo.gs");
    GeosoftGrid(12, 3, 1, 17.0, 48.0, step, step, 0, 1, [](int c, int) { return std::int16_t(c * c); })
        .Bytes()
        .Write(path);
    for (bool onDisk : {false, true}) {
        auto g = Load(path, onDisk);
        const double lat = 48.0 + 0.5 * step;
        EXPECT_DOUBLE_EQ(g->Interpolate(17.075, lat, TGridImport::NodeMean, 1), (81 + 100) / 2.0);  // columns 9, 10
        EXPECT_DOUBLE_EQ(g->Interpolate(17.075, lat, TGridImport::NodeMean, 0), (64 + 81) / 2.0);   // columns 8, 9
        EXPECT_DOUBLE_EQ(g->Interpolate(17.075, lat, TGridImport::Bilinear, 1), 81);
    }
}

// Natural spline through the window's nodes c^2 (constant along y): the
// projected window puts the point in its middle interval, the geographic one
// in its first. With unit spacing the interior second derivatives solve
// 4 M1 + M2 = 12, M1 + 4 M2 = 12, so M1 = M2 = 2.4 and the ends are 0.
TEST(Interpolate, SplineWindowsProjectedAndGeographic)
{
    auto spline = [](double f0, double f1, double m0, double m1, double b) {
        const double a = 1 - b;
        return a * f0 + b * f1 + ((a * a * a - a) * m0 + (b * b * b - b) * m1) / 6;
    };
    const double step = 30.0 / 3600;
    TTempDir dir;
    const std::string path = dir.Path("sq.gs");
    GeosoftGrid(12, 5, -1, 17.0, 48.0, step, step, 0, 1, [](int c, int) { return std::int16_t(c * c); })
        .Bytes()
        .Write(path);
    for (bool onDisk : {false, true}) {
        auto g = Load(path, onDisk);
        const double x = 17.0 + 5.25 * step, y = 48.0 + 2.3 * step;
        // Columns 4..7, interval [5, 6] is the window's second.
        EXPECT_NEAR(g->Interpolate(x, y, TGridImport::BicubicSpline, 0), spline(25, 36, 2.4, 2.4, 0.25), 1e-9);
        // Columns 5..8, interval [5, 6] is the first.
        EXPECT_NEAR(g->Interpolate(x, y, TGridImport::BicubicSpline, 1), spline(25, 36, 0.0, 2.4, 0.25), 1e-9);
    }
}

// Points outside the grid or in its last cell: methods 0 to 2 use the edge
// cell and extend it; the bicubic uses the middle cell of the clamped window.
TEST(Interpolate, EdgeCellsAndWindows)
{
    TTempDir dir;
    // Nodes c^2 along x for the cell methods, c^3 for the bicubic; constant
    // along y, unit spacing from 0.
    const std::string square = dir.Path("sq.grd"), cube = dir.Path("cube.grd");
    SurferGrid(6, 3, 0, 0, 1, 1, [](int c, int) { return float(c * c); }).Bytes().Write(square);
    SurferGrid(7, 4, 0, 0, 1, 1, [](int c, int) { return float(c * c * c); }).Bytes().Write(cube);
    // Central differences of c^3 give the slope 3 k^2 + 1 at node k.
    auto slope = [](int k) { return 3.0 * k * k + 1; };
    auto bicubic = [&](int k, double t) { return Hermite(k * k * k, (k + 1) * (k + 1) * (k + 1), slope(k), slope(k + 1), t); };
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "disk" : "memory");
        auto sq = Load(square, onDisk);
        auto cu = Load(cube, onDisk);
        EXPECT_DOUBLE_EQ(sq->Interpolate(7, 0.5, TGridImport::Bilinear, 0), 25 + 9 * 2);  // cell 4..5 extended
        EXPECT_DOUBLE_EQ(sq->Interpolate(-2, 5, TGridImport::Bilinear, 0), -2);           // cell 0..1 extended
        EXPECT_DOUBLE_EQ(sq->Interpolate(5, 2, TGridImport::Bilinear, 0), 25);            // last node: t = u = 1
        EXPECT_DOUBLE_EQ(sq->Interpolate(9, -3, TGridImport::NodeMean, 0), (16 + 25) / 2.0);
        EXPECT_DOUBLE_EQ(cu->Interpolate(2.25, 1.5, TGridImport::Bicubic, 0), bicubic(2, 0.25));
        EXPECT_DOUBLE_EQ(cu->Interpolate(5.5, 1.5, TGridImport::Bicubic, 0), bicubic(4, 1.5));  // last cell
        EXPECT_DOUBLE_EQ(cu->Interpolate(8, 3.5, TGridImport::Bicubic, 0), bicubic(4, 4));
        EXPECT_DOUBLE_EQ(cu->Interpolate(0.5, -1, TGridImport::Bicubic, 0), bicubic(1, -0.5));  // first cell
    }
}

// Blank and missing corners: bilinear counts them 0, the node mean and the
// inverse distance leave them out; a node within 0.001 of the point is
// returned as it is, the first such corner in cell order.
TEST(Interpolate, MissingNodes)
{
    TTempDir dir;
    const std::string path = dir.Path("holes.grd"), tiny = dir.Path("tiny.grd"), empty = dir.Path("empty.grd");
    const float B = TGridImport::BlankFloat;
    auto nodes = [&](int c, int r) {
        const float z[3][3] = {{10, 20, 30}, {40, B, 60}, {70, 80, 90}};  // [r][c]
        return z[r][c];
    };
    SurferGrid(3, 3, 0, 0, 1, 1, nodes).Bytes().Write(path);
    SurferGrid(2, 2, 0, 0, 0.0015, 0.0015, [](int c, int r) { return float(1 + c + 2 * r); }).Bytes().Write(tiny);
    SurferGrid(2, 2, 0, 0, 1, 1, [&](int, int) { return B; }).Bytes().Write(empty);
    const double x = 0.25, y = 0.5;
    const double d00 = std::hypot(0.25, 0.5), d10 = std::hypot(0.75, 0.5), d01 = std::hypot(0.25, 0.5);
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "disk" : "memory");
        auto g = Load(path, onDisk);
        EXPECT_DOUBLE_EQ(g->Interpolate(x, y, TGridImport::Bilinear, 0), 0.75 * 0.5 * 10 + 0.25 * 0.5 * 20 + 0.75 * 0.5 * 40);
        EXPECT_DOUBLE_EQ(g->Interpolate(x, y, TGridImport::NodeMean, 0), (10 + 20 + 40) / 3.0);
        EXPECT_DOUBLE_EQ(g->Interpolate(x, y, TGridImport::InverseDistance, 0),
                         (10 / d00 + 20 / d10 + 40 / d01) / (1 / d00 + 1 / d10 + 1 / d01));
        EXPECT_EQ(g->Interpolate(1.0004, 0.0003, TGridImport::InverseDistance, 0), 20);
        auto t = Load(tiny, onDisk);
        EXPECT_EQ(t->Interpolate(0.0008, 0, TGridImport::InverseDistance, 0), 1);  // nearer to (1, 0), first is (0, 0)
        auto e = Load(empty, onDisk);
        for (std::uint32_t method : AllMethods) EXPECT_EQ(e->Interpolate(0.5, 0.5, method, 0), 0.0) << method;
    }
}

// A Geosoft node that ZMULT and ZBASE scale to 1e38 or more (a float
// there, or beyond the floats) is missing held in memory and on disk alike.
// Cell of 2 x 2 nodes s / 1e-35: 1e35, 2e35 (row 0), 3e35 and the fourth.
TEST(Interpolate, GeosoftNodesScaledIntoTheMissingRange)
{
    TTempDir dir;
    const double z00 = static_cast<float>(1e35), z10 = static_cast<float>(2e35), z01 = static_cast<float>(3e35);
    for (std::int16_t fourth : {std::int16_t{2000}, std::int16_t{30000}}) {  // 2e38, and 3e39 beyond the floats
        SCOPED_TRACE(fourth);
        const std::string path = dir.Path("scaled" + std::to_string(fourth));
        GeosoftGrid(2, 2, 1, 0, 0, 1, 1, 0.0, 1e-35, [fourth](int c, int r) {
            return c == 1 && r == 1 ? fourth : static_cast<std::int16_t>(1 + c + 2 * r);
        }).Bytes().Write(path);
        for (bool onDisk : {false, true}) {
            SCOPED_TRACE(onDisk ? "disk" : "memory");
            auto g = Load(path, onDisk);
            // Scaling the nodes read from the file raises no flag that the
            // same nodes held in memory do not: an overflow there would end
            // a zone computation on disk only.
            platform::ClearFloatingPointErrors();
            EXPECT_DOUBLE_EQ(g->Interpolate(0.5, 0.5, TGridImport::NodeMean, 0), (z00 + z10 + z01) / 3);
            EXPECT_DOUBLE_EQ(g->Interpolate(0.5, 0.5, TGridImport::InverseDistance, 0), (z00 + z10 + z01) / 3);
            EXPECT_DOUBLE_EQ(g->Interpolate(0.5, 0.5, TGridImport::Bilinear, 0), 0.25 * (z00 + z10 + z01));
            EXPECT_FALSE(platform::FloatingPointErrorRaised());
        }
    }
}

// A blank node enters the bicubic and the spline as 0.
TEST(Interpolate, BlankEntersWindowMethodsAsZero)
{
    TTempDir dir;
    const std::string blank = dir.Path("blank.grd"), zero = dir.Path("zero.grd");
    auto with = [](float hole) {
        return [hole](int c, int r) { return c == 2 && r == 3 ? hole : float(5 + c - r); };
    };
    SurferGrid(6, 6, 0, 0, 1, 1, with(TGridImport::BlankFloat)).Bytes().Write(blank);
    SurferGrid(6, 6, 0, 0, 1, 1, with(0.0f)).Bytes().Write(zero);
    for (bool onDisk : {false, true}) {
        auto b = Load(blank, onDisk);
        auto z = Load(zero, onDisk);
        for (std::uint32_t method : {TGridImport::Bilinear, TGridImport::Bicubic, TGridImport::BicubicSpline})
            for (double x : {1.5, 2.2, 2.9})
                for (double y : {2.5, 3.1})
                    EXPECT_EQ(b->Interpolate(x, y, method, 0), z->Interpolate(x, y, method, 0)) << method;
    }
}

TEST(Interpolate, UnknownMethodsGiveZero)
{
    TTempDir dir;
    const std::string path = dir.Path("g.grd");
    SurferGrid(4, 4, 0, 0, 1, 1, [](int, int) { return 7.0f; }).Bytes().Write(path);
    auto g = Load(path, false);
    for (std::uint32_t method : {5u, 6u, 1000u}) EXPECT_EQ(g->Interpolate(1.5, 1.5, method, 0), 0.0);
}

// A grid whose nodes share one x (or one y) has no cell size along it: the
// cell methods give the value along the other axis, the bicubic and the
// spline say so once and give the blank value; nothing divides by zero.
TEST(Interpolate, GridWithoutSpacing)
{
    TTempDir dir;
    const std::string noDx = dir.Path("nodx.grd"), noDy = dir.Path("nody.grd");
    auto grid = SurferGrid(4, 4, 5, 0, 1, 1, [](int c, int r) { return float(10 + r + 100 * c); });
    grid.XHi = grid.XLo;
    grid.Bytes().Write(noDx);
    grid = SurferGrid(4, 4, 0, 5, 1, 1, [](int c, int r) { return float(10 + r + 100 * c); });
    grid.YHi = grid.YLo;
    grid.Bytes().Write(noDy);
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "disk" : "memory");
        auto gx = Load(noDx, onDisk);
        auto gy = Load(noDy, onDisk);
        ASSERT_EQ(gx->DX, 0.0);
        testsupport::DialogScript script;
        EXPECT_DOUBLE_EQ(gx->Interpolate(7, 1.25, TGridImport::Bilinear, 0), 11.25);  // column 0 along y
        EXPECT_DOUBLE_EQ(gy->Interpolate(1.5, 9, TGridImport::Bilinear, 0), 160);     // row 0 along x
        for (std::uint8_t geographic : {0, 1}) {
            for (std::uint32_t method : {TGridImport::NodeMean, TGridImport::InverseDistance})
                EXPECT_TRUE(std::isfinite(gx->Interpolate(7, 1.25, method, geographic)));
        }
        EXPECT_TRUE(script.Messages().empty());
        EXPECT_EQ(gx->Interpolate(7, 1.25, TGridImport::Bicubic, 0), TGridImport::BlankValue);
        EXPECT_EQ(gx->Interpolate(7, 1.25, TGridImport::BicubicSpline, 0), TGridImport::BlankValue);
        EXPECT_EQ(gy->Interpolate(1.5, 9, TGridImport::BicubicSpline, 1), TGridImport::BlankValue);
        EXPECT_EQ(script.Messages(), (Strings{"Bad input in routine Bicubic Interpolation",
                                              "Bad xa input to routine splint", "Bad xa input to routine splint"}));
    }
    testsupport::DialogScript script;
    TGridImport g;
    EXPECT_FALSE(g.LoadGrid(noDx, 5, 5, 1, 2, 0));  // a window cannot be placed without a spacing
    EXPECT_EQ(script.Messages(), Strings{"Required grid is greater then " + noDx});
}

// Any KX other than -1 means the vectors are rows, in memory and on disk;
// the stored value -32766 is a node value (-32766 / 2), -32767 a blank. The
// node mean of the cell (1, 1): nodes (1, 1), (2, 2) and (1, 2) present,
// (2, 1) blank: (-16383 + 11 + 6) / 3 (stored 10 c + r, ZMULT 2).
TEST(Interpolate, GeosoftRowsForEveryKXButMinusOne)
{
    TTempDir dir;
    auto stored = [](int c, int r) -> std::int16_t {
        if (c == 1 && r == 1) return -32766;
        if (c == 2 && r == 1) return -32767;
        return static_cast<std::int16_t>(10 * c + r);
    };
    for (int kx : {1, 0, 2}) {
        SCOPED_TRACE(kx);
        const std::string path = dir.Path("kx" + std::to_string(kx) + ".gs");
        auto file = GeosoftGrid(4, 3, 1, 0, 0, 1, 1, 0.0, 2.0, stored);
        file.KX = kx;  // the same bytes as KX 1 apart from the field
        file.Bytes().Write(path);
        for (bool onDisk : {false, true}) {
            SCOPED_TRACE(onDisk ? "disk" : "memory");
            auto g = Load(path, onDisk);
            EXPECT_EQ(g->NumCols, 4);
            EXPECT_EQ(g->NumRows, 3);
            EXPECT_DOUBLE_EQ(g->Interpolate(1.5, 1.5, TGridImport::NodeMean, 0), (-16383 + 11 + 6) / 3.0);
            // Cell (2, 0): nodes 10, 15, 15.5 and the blank (2, 1) as 0; t = 0.25, u = 0.5.
            EXPECT_DOUBLE_EQ(g->Interpolate(2.25, 0.5, TGridImport::Bilinear, 0), 0.5 * (0.75 * 10 + 0.25 * 15 + 0.25 * 15.5));
        }
    }
}
