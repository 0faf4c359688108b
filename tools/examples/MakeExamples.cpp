// Writes the sample survey of examples/: a station file and the grids of the
// four zones and of the density over a synthetic relief in central Slovakia.
//
//   build/tools/examples/make_examples [OUTPUT_FOLDER]   (default: examples)
//
// The relief is one function of the S-JTSK03 plane position, so the plane
// grids of T1 and T2 and the ETRS89 longitude/latitude grids of T31 and T32
// (whose nodes are converted to S-JTSK03 first) describe the same terrain. It
// holds, besides the hills:
//   - a plain at exactly 100 m that reaches more than 5240 m around the flat
//     stations F1 to F3, so their T1 and T2 corrections are 0;
//   - on the same plain, a cone of radius 200 m and height 100 m with the
//     station K1 on its apex, on a node of the T1 grid, whose T1 correction
//     has a closed form.
// Everything is computed from fixed numbers: every run writes the same bytes.
#include "coordinates/Geolat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// S-JTSK03 origin of the local frame, as the program holds S-JTSK values:
// x = -Y (grows eastwards), y = -X (grows northwards), metres. It lies near
// 19.15 E, 48.73 N.
constexpr double X0 = -417000.0;
constexpr double Y0 = -1228000.0;

constexpr double PlainHeight = 100.0;
// Flat stations and the plain around them.
constexpr double FlatE = -4000.0, FlatN = 0.0, FlatRadius = 6000.0;
// The cone: apex station on a T1 grid node, on flat ground out to ConeFlat.
constexpr double ConeE = -9600.0, ConeN = 0.0, ConeRadius = 200.0, ConeHeight = 100.0, ConeFlat = 600.0;
// Width of the blend between the plain and the hills.
constexpr double BlendWidth = 2000.0;

struct THill {
    double E, N, Height, Sigma;  // m
};

// The hills: one high mountain among the stations, ridges around it, and
// wide ranges far away that zones T31 and T32 see.
const THill kHills[] = {
    {4500, 0, 1570, 1800},        {7500, 1500, 700, 2500},       {3000, -2000, 500, 3000},
    {20000, 15000, 1100, 12000},  {-30000, 40000, 900, 20000},   {60000, -50000, 800, 30000},
    {-80000, -60000, 1400, 25000}, {100000, 80000, 600, 40000},  {12000, -9000, 400, 4000},
};

double Hills(double e, double n)
{
    double h = 0;
    for (const THill& k : kHills) {
        const double d2 = (e - k.E) * (e - k.E) + (n - k.N) * (n - k.N);
        h += k.Height * std::exp(-d2 / (2 * k.Sigma * k.Sigma));
    }
    return h;
}

double SmoothStep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Terrain height [m] at the local position (e, n).
double Relief(double e, double n)
{
    const double toFlat = std::hypot(e - FlatE, n - FlatN) - FlatRadius;
    const double toCone = std::hypot(e - ConeE, n - ConeN);
    const double outside = std::min(toFlat, toCone - ConeFlat);
    double h = PlainHeight + SmoothStep(outside / BlendWidth) * Hills(e, n);
    if (toCone < ConeRadius) h += ConeHeight * (1 - toCone / ConeRadius);
    return h;
}

// Density [g.cm-3] at the local position: smooth, between 2.4 and 2.9.
double Density(double e, double n) { return 2.65 + 0.2 * std::sin(e / 23000.0) * std::cos(n / 31000.0) + 0.05 * std::sin(n / 7000.0); }

struct TStation {
    std::string Name;
    double E, N;
};

std::vector<TStation> Stations()
{
    std::vector<TStation> s = {
        {"F1", FlatE, FlatN}, {"F2", FlatE + 300, FlatN + 200}, {"F3", FlatE + 200, FlatN - 300},
        {"K1", ConeE, ConeN},
    };
    // The hilly cluster: a lattice with a fixed jitter, numbered as a survey
    // numbers its points; 1010 stands near the mountain's top, 1022 on it.
    int number = 1001;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col) {
            const double jitterE = 37.0 * std::sin(7.3 * number);
            const double jitterN = 41.0 * std::cos(5.1 * number);
            s.push_back({std::to_string(number), 2500.0 + 1000 * col + jitterE, -800.0 + 800 * row + jitterN});
            ++number;
        }
    const double extra[][2] = {{4500, 0},     {3100, 450},  {5900, -350}, {6700, 900}, {2200, -1100},
                               {8200, -1200}, {4100, 1300}, {5300, 1050}, {7300, 0}};
    for (const auto& p : extra) s.push_back({std::to_string(number++), p[0], p[1]});
    return s;
}

// Little-endian bytes of a grid file, as both formats define them.
class TBytes {
public:
    template <class T>
    TBytes& Put(T value)
    {
        const std::size_t at = Data.size();
        Data.resize(at + sizeof value);
        std::memcpy(Data.data() + at, &value, sizeof value);
        return *this;
    }
    void Pad(std::size_t size) { Data.resize(size, 0); }
    std::vector<unsigned char> Data;
};

// Surfer 6 binary: "DSBB", nx, ny, the x, y and z ranges, then the rows from
// the south, 4-byte floats.
TBytes SurferGrid(int nx, int ny, double x0, double y0, double step, const std::vector<double>& v)
{
    TBytes b;
    b.Put('D').Put('S').Put('B').Put('B').Put(static_cast<std::int16_t>(nx)).Put(static_cast<std::int16_t>(ny));
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    b.Put(x0).Put(x0 + (nx - 1) * step).Put(y0).Put(y0 + (ny - 1) * step).Put(*lo).Put(*hi);
    for (double z : v) b.Put(static_cast<float>(z));
    return b;
}

// Geosoft DOS grid with 2-byte elements, vectors along x (KX 1): node value =
// stored value / zmult.
TBytes GeosoftGrid(int nx, int ny, double x0, double y0, double step, double zmult, const std::vector<double>& v)
{
    TBytes b;
    b.Put(std::int32_t{2}).Put(std::int32_t{0}).Put(std::int32_t{nx}).Put(std::int32_t{ny}).Put(std::int32_t{1});
    b.Put(step).Put(step).Put(x0).Put(y0).Put(0.0).Put(0.0).Put(zmult);
    b.Pad(512);
    for (double z : v) b.Put(static_cast<std::int16_t>(std::lround(z * zmult)));
    return b;
}

void Write(const TBytes& bytes, const std::filesystem::path& path)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.Data.data()),
                                                 static_cast<std::streamsize>(bytes.Data.size()));
    std::printf("%-24s %8zu bytes\n", path.filename().string().c_str(), bytes.Data.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path out = argc > 1 ? argv[1] : "examples";
    std::filesystem::create_directories(out);
    TCoordinate engine;
    const std::vector<TStation> stations = Stations();

    double eLo = 1e300, eHi = -1e300, nLo = 1e300, nHi = -1e300;
    for (const TStation& s : stations) {
        eLo = std::min(eLo, s.E), eHi = std::max(eHi, s.E);
        nLo = std::min(nLo, s.N), nHi = std::max(nHi, s.N);
    }

    // Station file: S-JTSK03 Y and X positive, as surveys write them, and the
    // height of the terrain at the station to the centimetre.
    {
        std::ofstream f(out / "stations.dat", std::ios::binary);
        f << "Y[m] X[m] Point H[m]\r\n";
        char line[128];
        double hLo = 1e300, hHi = -1e300;
        for (const TStation& s : stations) {
            const double h = std::round(Relief(s.E, s.N) * 100) / 100;
            hLo = std::min(hLo, h), hHi = std::max(hHi, h);
            std::snprintf(line, sizeof line, "%.2f %.2f %s %.2f\r\n", -(X0 + s.E), -(Y0 + s.N), s.Name.c_str(), h);
            f << line;
        }
        std::printf("stations.dat: %zu stations, heights %.2f to %.2f m\n", stations.size(), hLo, hHi);
    }

    // The relief at the nodes of a plane S-JTSK03 grid, row by row from the
    // south.
    auto plane = [](double x0, double y0, double step, int nx, int ny) {
        std::vector<double> v;
        v.reserve(static_cast<std::size_t>(nx) * ny);
        for (int r = 0; r < ny; ++r)
            for (int c = 0; c < nx; ++c) v.push_back(Relief(x0 + c * step - X0, y0 + r * step - Y0));
        return v;
    };

    // T1: S-JTSK03, 10 m, Geosoft DOS (rows, 0.1 m steps). The node spacing
    // divides the origin and the cone's position, so the apex is a node.
    {
        const double step = 10, reach = 250 + 100;
        const double x0 = X0 + std::floor((eLo - reach) / step) * step;
        const double y0 = Y0 + std::floor((nLo - reach) / step) * step;
        const int nx = static_cast<int>(std::ceil((X0 + eHi + reach - x0) / step)) + 1;
        const int ny = static_cast<int>(std::ceil((Y0 + nHi + reach - y0) / step)) + 1;
        Write(GeosoftGrid(nx, ny, x0, y0, step, 10, plane(x0, y0, step, nx, ny)), out / "t1_jtsk03_10m.grd");
    }

    // T2: S-JTSK03, 100 m, Surfer 6 binary.
    {
        const double step = 100, reach = 5240 + 300;
        const double x0 = X0 + std::floor((eLo - reach) / step) * step;
        const double y0 = Y0 + std::floor((nLo - reach) / step) * step;
        const int nx = static_cast<int>(std::ceil((X0 + eHi + reach - x0) / step)) + 1;
        const int ny = static_cast<int>(std::ceil((Y0 + nHi + reach - y0) / step)) + 1;
        Write(SurferGrid(nx, ny, x0, y0, step, plane(x0, y0, step, nx, ny)), out / "t2_jtsk03_100m.grd");
    }

    // The longitude/latitude grids cover the stations' ETRS89 extent widened
    // by the zone's outer distance (and a tenth more) in latitude, and by the
    // same distance at the window's northern edge in longitude.
    double lonLo = 1e300, lonHi = -1e300, latLo = 1e300, latHi = -1e300;
    for (const TStation& s : stations) {
        double lon, lat;
        engine.Transform(X0 + s.E, Y0 + s.N, lon, lat, 2, 11);
        lonLo = std::min(lonLo, lon), lonHi = std::max(lonHi, lon);
        latLo = std::min(latLo, lat), latHi = std::max(latHi, lat);
    }
    struct TGeoWindow {
        double Lon0, Lat0, Step;
        int Nx, Ny;
    };
    auto window = [&](double outer, double stepSeconds) {
        const double d = outer * 1.1 * 360 / (2 * 3.141592653589793 * 6371001.0);
        const double e = d / std::cos((latHi + d) * 3.141592653589793 / 180);
        const double step = stepSeconds / 3600;
        TGeoWindow w;
        w.Step = step;
        w.Lon0 = std::floor((lonLo - e) / step) * step;
        w.Lat0 = std::floor((latLo - d) / step) * step;
        w.Nx = static_cast<int>(std::ceil((lonHi + e - w.Lon0) / step)) + 1;
        w.Ny = static_cast<int>(std::ceil((latHi + d - w.Lat0) / step)) + 1;
        return w;
    };
    auto local = [&](double lon, double lat, double& e, double& n) {
        double x, y;
        engine.Transform(lon, lat, x, y, 11, 2);
        e = x - X0;
        n = y - Y0;
    };
    auto sampled = [&](const TGeoWindow& w, double (*field)(double, double)) {
        std::vector<double> v(static_cast<std::size_t>(w.Nx) * w.Ny);
        for (int r = 0; r < w.Ny; ++r)
            for (int c = 0; c < w.Nx; ++c) {
                double e, n;
                local(w.Lon0 + c * w.Step, w.Lat0 + r * w.Step, e, n);
                v[static_cast<std::size_t>(r) * w.Nx + c] = field(e, n);
            }
        return v;
    };

    // T31: ETRS89, 6 arc seconds, Geosoft DOS.
    {
        const TGeoWindow w = window(28800, 6);
        const std::vector<double> h = sampled(w, Relief);
        Write(GeosoftGrid(w.Nx, w.Ny, w.Lon0, w.Lat0, w.Step, 10, h), out / "t31_etrs89_6s.grd");
    }
    // T32: ETRS89, 30 arc seconds, Surfer 6 binary.
    {
        const TGeoWindow w = window(166730, 30);
        const std::vector<double> h = sampled(w, Relief);
        Write(SurferGrid(w.Nx, w.Ny, w.Lon0, w.Lat0, w.Step, h), out / "t32_etrs89_30s.grd");
    }
    // Density: ETRS89, 1 arc minute over the T32 area, Geosoft DOS in steps
    // of 0.001 g.cm-3.
    {
        const TGeoWindow w = window(166730, 60);
        const std::vector<double> rho = sampled(w, Density);
        Write(GeosoftGrid(w.Nx, w.Ny, w.Lon0, w.Lat0, w.Step, 1000, rho), out / "density_etrs89_1m.grd");
    }
    return 0;
}
