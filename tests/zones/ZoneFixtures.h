// Fixtures of the zone tests: data files and grids written by the tests,
// result files read back, and a stand-in for the progress window that
// records what the frame did with it.
#pragma once

#include "grids/Gridimport.h"
#include "platform/SysUtils.h"
#include "tests/grids/GridFiles.h"
#include "zones/TemplateSectors.h"
#include "zones/ZoneFrame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zonetest {

using gridtest::TTempDir;

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// The lines of a result file. Every line must end in CR LF; a line end of
// another kind fails the test.
inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no file " << path;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) {
            ADD_FAILURE() << "last line without CR LF: " << text.substr(p);
            break;
        }
        const std::string line = text.substr(p, e - p);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in: " << line;
        lines.push_back(line);
        p = e + 2;
    }
    return lines;
}

// Lines after the header (the rows) of a result file with `headerLines` lines.
inline std::vector<std::string> Rows(const std::string& path, std::size_t headerLines)
{
    std::vector<std::string> lines = ReadLines(path);
    if (lines.size() < headerLines) return {};
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(headerLines), lines.end());
}

// The blank-separated fields of a row.
inline std::vector<std::string> Fields(const std::string& row)
{
    std::istringstream in(row);
    std::vector<std::string> out;
    std::string f;
    while (in >> f) out.push_back(f);
    return out;
}

inline double Field(const std::string& row, std::size_t i) { return std::stod(Fields(row).at(i)); }

// A Surfer 6 grid of nx x ny nodes spaced d from (x0, y0), node (c, r) = f(x, y).
void WriteGrid(const std::string& path, int nx, int ny, double x0, double y0, double d,
               const std::function<double(double x, double y)>& f);

// A whole grid written by the test and loaded into memory.
struct TGridInMemory {
    TTempDir Dir;
    std::string Path = Dir.Path("grid.grd");
    TGridImport Grid;
    TGridInMemory(int nx, int ny, double x0, double y0, double d, const std::function<double(double, double)>& f)
    {
        WriteGrid(Path, nx, ny, x0, y0, d, f);
        EXPECT_TRUE(Grid.LoadGrid(Path, 0, 0, 0, 0, 0));
        EXPECT_EQ(Grid.InMemory, 1);
    }
    // A template's lookup of heights on this grid of `type`, constant density rho.
    zones::TTemplateLookup Lookup(int type, double rho)
    {
        zones::TTemplateLookup look;
        look.Grid = &Grid;
        look.GridType = type;
        look.ConstDensity = rho;
        return look;
    }
};

// Sets the locale's decimal separator for one scope.
class TDecimalSeparator {
public:
    explicit TDecimalSeparator(char c) : Saved(platform::FormatSettings.DecimalSeparator)
    {
        platform::FormatSettings.DecimalSeparator = c;
    }
    ~TDecimalSeparator() { platform::FormatSettings.DecimalSeparator = Saved; }
    TDecimalSeparator(const TDecimalSeparator&) = delete;
    TDecimalSeparator& operator=(const TDecimalSeparator&) = delete;

private:
    char Saved;
};

// What the frame did with the progress window.
struct TWindowProbe {
    std::vector<std::string> Events;
    bool Showing = false;
    int Max = -1;
    int Position = -1;
    std::string Caption = "old caption";

    zones::TProgressHooks Hooks()
    {
        zones::TProgressHooks h;
        h.SetCaption = [this](const std::string& c) {
            Caption = c;
            Events.push_back("caption " + c);
        };
        h.Show = [this] {
            Showing = true;
            Events.push_back("show");
        };
        h.Close = [this] {
            Showing = false;
            Events.push_back("close");
        };
        h.SetMax = [this](int m) {
            Max = m;
            Events.push_back("max " + std::to_string(m));
        };
        h.SetPosition = [this](int p) {
            Position = p;
            Events.push_back("position " + std::to_string(p));
        };
        return h;
    }
    int Count(const std::string& event) const
    {
        int n = 0;
        for (const std::string& e : Events) n += e == event;
        return n;
    }
};

// One call of a template computation on a grid and a data file written by
// the test, with the arguments, run parameters and window fields it gets.
struct TGridShape {
    int Nx, Ny;
    double X0, Y0, D;
};

struct TTemplateCall {
    TTempDir Dir;
    std::string Grid = Dir.Path("grid.grd");
    std::string Data = Dir.Path("stations.dat");
    zones::TZoneArguments Args;
    zones::TRunSettings Settings;
    zones::TProgressFields Fields;
    TWindowProbe Window;
    TTemplateCall(const TGridShape& shape, const std::function<double(double, double)>& terrain,
                  const std::string& stations, int dataCoord, int gridCoord, double segment)
    {
        WriteGrid(Grid, shape.Nx, shape.Ny, shape.X0, shape.Y0, shape.D, terrain);
        WriteText(Data, stations);
        Args = {Data, dataCoord, Grid, gridCoord, segment, 0};
        Settings.ConstDensity = 2.67;
    }
    // The rows of the result file after its 16 header lines.
    std::vector<std::string> ResultRows() const { return Rows(Fields.OutFileName, 16); }
};

}  // namespace zonetest
