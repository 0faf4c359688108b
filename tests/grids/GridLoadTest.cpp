// Loading grid files: both formats, whole and windowed loads, memory or
// disk, blank nodes, damaged files and files of other formats.
#include "grids/Gridimport.h"
#include "tests/grids/GridFiles.h"
#include "tests/support/DialogScript.h"

#include "platform/MemoryStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using gridtest::GeosoftGrid;
using gridtest::SurferGrid;
using gridtest::TTempDir;
using Strings = std::vector<std::string>;

namespace {

const std::string UnknownFormat = "Uknown grid format - allowed format are Surfer6 binary or Geosoft DOS";
const std::string ReadError = "Error by reading grid";

// The test grid: 10 columns from x 1000 by 50, 8 rows from y 2000 by 25,
// node (c, r) = 100 + 10 c + r (whole numbers, exact in both formats).
constexpr int Nx = 10, Ny = 8;
constexpr double X0 = 1000, Y0 = 2000, Dx = 50, Dy = 25;
float Node(int c, int r) { return static_cast<float>(100 + 10 * c + r); }

enum class TKind { Surfer, GeosoftRows, GeosoftColumns };
const TKind AllKinds[] = {TKind::Surfer, TKind::GeosoftRows, TKind::GeosoftColumns};

// Writes the test grid in one of the formats. Geosoft stores s = 10 (z - 100)
// with ZMULT 10 and ZBASE 100, so the nodes are the same.
std::string WriteGrid(const TTempDir& dir, TKind kind)
{
    const std::string path = dir.Path(kind == TKind::Surfer ? "g.grd" : "g.gs");
    if (kind == TKind::Surfer) {
        SurferGrid(Nx, Ny, X0, Y0, Dx, Dy, Node).Bytes().Write(path);
    } else {
        GeosoftGrid(Nx, Ny, kind == TKind::GeosoftRows ? 1 : -1, X0, Y0, Dx, Dy, 100.0, 10.0,
                    [](int c, int r) { return static_cast<std::int16_t>(10 * (Node(c, r) - 100)); })
            .Bytes()
            .Write(path);
    }
    return path;
}

void ExpectWindow(const TGridImport& g, int i0, int j0, int cols, int rows)
{
    EXPECT_EQ(g.InMemory, 1);
    ASSERT_EQ(g.NumCols, cols);
    ASSERT_EQ(g.NumRows, rows);
    EXPECT_DOUBLE_EQ(g.XMin, X0 + i0 * Dx);
    EXPECT_DOUBLE_EQ(g.YMin, Y0 + j0 * Dy);
    EXPECT_DOUBLE_EQ(g.XMax, X0 + (i0 + cols - 1) * Dx);
    EXPECT_DOUBLE_EQ(g.YMax, Y0 + (j0 + rows - 1) * Dy);
    EXPECT_DOUBLE_EQ(g.Width, (cols - 1) * Dx);
    EXPECT_DOUBLE_EQ(g.Height, (rows - 1) * Dy);
    EXPECT_DOUBLE_EQ(g.DX, Dx);
    EXPECT_DOUBLE_EQ(g.DY, Dy);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) ASSERT_EQ(g.Columns[c][r], Node(i0 + c, j0 + r)) << c << "," << r;
    EXPECT_EQ(g.FileHandle, -1);  // closed after an in-memory load
}

}  // namespace

TEST(GridLoad, WholeGridInEveryFormat)
{
    for (TKind kind : AllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        TTempDir dir;
        testsupport::DialogScript script;
        TGridImport g;
        ASSERT_TRUE(g.LoadGrid(WriteGrid(dir, kind), 0, 0, 0, 0, 5));  // margin ignored
        ExpectWindow(g, 0, 0, Nx, Ny);
        EXPECT_EQ(g.Format, kind == TKind::Surfer ? 1 : 2);
        EXPECT_EQ(g.BlankCount, 0);
        EXPECT_DOUBLE_EQ(g.ZMin, 100);
        EXPECT_DOUBLE_EQ(g.ZMax, 100 + 10 * 9 + 7);
        EXPECT_DOUBLE_EQ(g.ZRange, 97);
        EXPECT_EQ(g.FileNX, kind == TKind::GeosoftRows ? Ny : Nx);
        EXPECT_EQ(g.FileNY, kind == TKind::GeosoftRows ? Nx : Ny);
        EXPECT_TRUE(script.Messages().empty());
    }
}

// Windows given in coordinates: floor of the lower bounds, ceiling of the
// upper ones, widened by the margin; node 0 and the last node may be part of
// the window, one node beyond either is outside the file.
TEST(GridLoad, WindowsWithMargins)
{
    struct TCase {
        double xmin, xmax, ymin, ymax;
        int margin;
        int i0, j0, cols, rows;  // expected window; cols 0: outside the file
    } cases[] = {
        {1120, 1260, 2030, 2080, 1, 1, 0, 7, 6},  // floor(2.4)-1, ceil(5.2)+1; rows from node 0
        {1120, 1260, 2030, 2080, 0, 2, 1, 5, 4},
        {1000, 1450, 2000, 2175, 0, 0, 0, 10, 8}, // exactly the whole file
        {1050, 1400, 2025, 2150, 1, 0, 0, 10, 8}, // the margin reaches node 0 and the last node
        {1000, 1100, 2050, 2100, 1, 0, 0, 0, 0},  // starts at column -1
        {1100, 1200, 2000, 2100, 1, 0, 0, 0, 0},  // starts at row -1
        {1100, 1451, 2050, 2100, 0, 0, 0, 0, 0},  // ceil reaches column 10
        {1100, 1400, 2050, 2175.5, 0, 0, 0, 0, 0},// row 8
        {500, 600, 2050, 2100, 0, 0, 0, 0, 0},    // wholly outside
        {0, 0, 0, 2100, 0, 0, 0, 0, 0},           // one bound not 0: a window from x 0, outside
    };
    for (TKind kind : AllKinds) {
        for (const TCase& k : cases) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << ": " << k.xmin << " " << k.xmax << " "
                                              << k.ymin << " " << k.ymax << " m" << k.margin);
            TTempDir dir;
            const std::string path = WriteGrid(dir, kind);
            testsupport::DialogScript script;
            TGridImport g;
            const bool ok = g.LoadGrid(path, k.xmin, k.xmax, k.ymin, k.ymax, k.margin);
            if (k.cols > 0) {
                ASSERT_TRUE(ok);
                ExpectWindow(g, k.i0, k.j0, k.cols, k.rows);
                EXPECT_TRUE(script.Messages().empty());
            } else {
                // The program goes on: one message, the file closed, no
                // second reader and no format message.
                EXPECT_FALSE(ok);
                EXPECT_EQ(script.Messages(), Strings{"Required grid is greater then " + path});
                EXPECT_EQ(g.FileHandle, -1);
                EXPECT_EQ(g.InMemory, 0);
            }
        }
    }
}

TEST(GridLoad, GeosoftOrientationsGiveTheSameGrid)
{
    TTempDir dir;
    // Both blank codes, the lowest value, a rotation that is not applied.
    auto stored = [](int c, int r) -> std::int16_t {
        if (c == 2 && r == 3) return -32767;
        if (c == 5 && r == 0) return -32768;
        if (c == 7 && r == 6) return -32766;
        return static_cast<std::int16_t>(3 * c - 7 * r);
    };
    TGridImport grids[2];
    const int kx[2] = {1, -1};
    for (int k = 0; k < 2; ++k) {
        auto file = GeosoftGrid(Nx, Ny, kx[k], X0, Y0, Dx, Dy, 500.0, 4.0, stored);
        file.Rot = 30.0;
        const std::string path = dir.Path("kx" + std::to_string(k));
        file.Bytes().Write(path);
        testsupport::DialogScript script;
        ASSERT_TRUE(grids[k].LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_TRUE(script.Messages().empty());
    }
    for (const TGridImport& g : grids) {
        EXPECT_EQ(g.BlankCount, 2);
        EXPECT_DOUBLE_EQ(g.XMin, X0);
        EXPECT_DOUBLE_EQ(g.DX, Dx);
        EXPECT_DOUBLE_EQ(g.DY, Dy);
        EXPECT_EQ(g.Columns[2][3], TGridImport::BlankFloat);
        EXPECT_EQ(g.Columns[5][0], TGridImport::BlankFloat);
        EXPECT_FLOAT_EQ(g.Columns[7][6], static_cast<float>(-32766 / 4.0 + 500.0));  // a value, not a blank
        EXPECT_FLOAT_EQ(g.Columns[4][1], static_cast<float>((12 - 7) / 4.0 + 500.0));
        EXPECT_DOUBLE_EQ(g.ZMin, -32766 / 4.0 + 500.0);  // blanks take no part
    }
    for (int c = 0; c < Nx; ++c)
        for (int r = 0; r < Ny; ++r) ASSERT_EQ(grids[0].Columns[c][r], grids[1].Columns[c][r]);
}

// A file that stores its rows from the north or its columns from the east
// (Surfer 6 bounds swapped; Geosoft spacings negative, vectors as rows or as
// columns) gives the grid of the file stored the usual way: the same
// description with positive spacings, row 0 the southern row, and each node
// where the file puts it, whole and as a window, in memory and on disk.
TEST(GridLoad, RowsAndColumnsStoredEitherWay)
{
    TTempDir dir;
    std::vector<std::string> paths;
    for (const gridtest::TStoredOrder order : gridtest::AllOrders) {
        const std::string tag = std::string(order.FromEast ? "e" : "w") + (order.FromNorth ? "n" : "s");
        paths.push_back(dir.Path(tag + ".grd"));
        gridtest::SurferGridStored(Nx, Ny, X0, Y0, Dx, Dy, order, Node).Bytes().Write(paths.back());
        for (int kx : {1, -1}) {
            paths.push_back(dir.Path(tag + (kx == 1 ? "_rows.gs" : "_columns.gs")));
            gridtest::GeosoftGridStored(Nx, Ny, kx, X0, Y0, Dx, Dy, 100.0, 10.0, order, [](int c, int r) {
                return static_cast<std::int16_t>(10 * (Node(c, r) - 100));
            }).Bytes().Write(paths.back());
        }
    }
    struct TWindow {
        double xmin, xmax, ymin, ymax;
        int margin;
        int i0, j0, cols, rows;
    } windows[] = {
        {0, 0, 0, 0, 0, 0, 0, Nx, Ny}, {1120, 1260, 2030, 2080, 1, 1, 0, 7, 6}, {1120, 1260, 2030, 2080, 0, 2, 1, 5, 4}};
    for (const std::string& path : paths) {
        for (const TWindow& w : windows) {
            for (bool onDisk : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << path << " window " << w.xmin << " m" << w.margin << " disk " << onDisk);
                testsupport::DialogScript script;
                TGridImport g;
                if (onDisk) g.MemoryReserve = 1e18;
                ASSERT_TRUE(g.LoadGrid(path, w.xmin, w.xmax, w.ymin, w.ymax, w.margin));
                ASSERT_EQ(g.InMemory, onDisk ? 0 : 1);
                ASSERT_EQ(g.NumCols, w.cols);
                ASSERT_EQ(g.NumRows, w.rows);
                EXPECT_EQ(g.XMin, X0 + w.i0 * Dx);
                EXPECT_EQ(g.YMin, Y0 + w.j0 * Dy);
                EXPECT_EQ(g.XMax, X0 + (w.i0 + w.cols - 1) * Dx);
                EXPECT_EQ(g.YMax, Y0 + (w.j0 + w.rows - 1) * Dy);
                EXPECT_EQ(g.DX, Dx);
                EXPECT_EQ(g.DY, Dy);
                for (int c = 0; c < w.cols; ++c)
                    for (int r = 0; r < w.rows; ++r) {
                        ASSERT_EQ(g.NodeValue(c, r), Node(w.i0 + c, w.j0 + r)) << c << "," << r;
                        if (!onDisk) {
                            ASSERT_EQ(g.Columns[c][r], Node(w.i0 + c, w.j0 + r)) << c << "," << r;
                        }
                    }
                EXPECT_TRUE(script.Messages().empty());
            }
        }
    }
}

// The extremes are those of the node values, blanks left out, also when
// ZMULT is negative and the largest stored element gives the smallest value.
TEST(GridLoad, GeosoftExtremes)
{
    TTempDir dir;
    for (double zmult : {4.0, -2.0}) {
        SCOPED_TRACE(zmult);
        const std::string path = dir.Path(zmult > 0 ? "positive.gs" : "negative.gs");
        GeosoftGrid(5, 4, 1, 0, 0, 1, 1, 7.0, zmult, [](int c, int r) -> std::int16_t {
            return c == 4 && r == 3 ? -32768 : static_cast<std::int16_t>(10 * c - 3 * r);  // -9 .. 40
        }).Bytes().Write(path);
        TGridImport g;
        ASSERT_TRUE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        const double a = -9 / zmult + 7.0, b = 40 / zmult + 7.0;
        EXPECT_DOUBLE_EQ(g.ZMin, std::min(a, b));
        EXPECT_DOUBLE_EQ(g.ZMax, std::max(a, b));
        EXPECT_EQ(g.BlankCount, 1);
    }
}

TEST(GridLoad, SurferBlankIsTheFloatNearestTheBlankValue)
{
    TTempDir dir;
    const std::string path = dir.Path("b.grd");
    SurferGrid(4, 3, 0, 0, 1, 1, [](int c, int r) {
        if (c == 1 && r == 1) return static_cast<float>(1.70141e38);
        if (c == 2 && r == 2) return 1.5e38f;  // missing for interpolation, not a blank
        return 7.0f;
    }).Bytes().Write(path);
    TGridImport g;
    ASSERT_TRUE(g.LoadGrid(path, 0, 0, 0, 0, 0));
    EXPECT_EQ(g.BlankCount, 1);
    EXPECT_GE(g.Columns[1][1], TGridImport::BlankValue);
    EXPECT_DOUBLE_EQ(g.BlankThreshold, TGridImport::BlankValue);
}

TEST(GridLoad, AllocatedWindowStartsBlank)
{
    TGridImport g;
    g.NumCols = 3;
    g.NumRows = 5;
    ASSERT_TRUE(g.AllocateInMemory());
    EXPECT_EQ(g.InMemory, 1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 5; ++r) EXPECT_GE(g.Columns[c][r], TGridImport::BlankValue);
}

// Left on disk, the grid describes the window as it does in memory, and
// every node of the window reads as the file holds it.
TEST(GridLoad, OnDiskDescribesTheWindow)
{
    for (TKind kind : AllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        TTempDir dir;
        testsupport::DialogScript script;
        TGridImport g;
        g.MemoryReserve = 1e18;
        ASSERT_TRUE(g.LoadGrid(WriteGrid(dir, kind), 1120, 1260, 2030, 2080, 1));
        EXPECT_EQ(g.InMemory, 0);
        EXPECT_EQ(g.Columns, nullptr);
        EXPECT_GE(g.FileHandle, 0);
        // Columns 1 to 7, rows 0 to 5 (floor(2.4) - 1, ceil(5.2) + 1; floor(1.2) - 1, ceil(3.2) + 1).
        ASSERT_EQ(g.NumCols, 7);
        ASSERT_EQ(g.NumRows, 6);
        EXPECT_DOUBLE_EQ(g.XMin, 1050);
        EXPECT_DOUBLE_EQ(g.YMin, 2000);
        EXPECT_DOUBLE_EQ(g.XMax, 1350);
        EXPECT_DOUBLE_EQ(g.YMax, 2125);
        EXPECT_DOUBLE_EQ(g.Width, 300);
        EXPECT_DOUBLE_EQ(g.Height, 125);
        for (int c = 0; c < g.NumCols; ++c)
            for (int r = 0; r < g.NumRows; ++r) ASSERT_EQ(g.NodeValue(c, r), Node(1 + c, r)) << c << "," << r;
        EXPECT_FALSE(g.NodeReadFailed());
        EXPECT_TRUE(script.Messages().empty());
    }
}

// Below 2147483647 bytes of nodes the limit is exact: a need equal to the
// limit is held in memory, one byte more of reserve leaves it on disk.
TEST(GridLoad, MemoryLimitIsInclusive)
{
    if (platform::AvailablePhysicalMemory() < 2147483647ull) GTEST_SKIP() << "less than 2 GiB available";
    TTempDir dir;
    const std::string path = WriteGrid(dir, TKind::Surfer);
    const double need = Nx * 4.0 * Ny;
    TGridImport held, onDisk;
    held.MemoryReserve = 2147483647.0 - need;
    onDisk.MemoryReserve = 2147483647.0 - need + 1;
    ASSERT_TRUE(held.LoadGrid(path, 0, 0, 0, 0, 0));
    ASSERT_TRUE(onDisk.LoadGrid(path, 0, 0, 0, 0, 0));
    EXPECT_EQ(held.InMemory, 1);
    EXPECT_EQ(onDisk.InMemory, 0);
}

TEST(GridLoad, FilesOfOtherFormats)
{
    struct TCase {
        const char* name;
        gridtest::TBytes bytes;
    };
    std::vector<TCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"surfer text", gridtest::TBytes().Text("DSAA\r\n10 8\r\n0 450\r\n0 175\r\n")});
    cases.push_back({"surfer 7", gridtest::TBytes().Text("DSRB").Put<std::int32_t>(4).Put<std::int32_t>(1).Zeros(200)});
    for (std::int32_t es : {1, 4}) {
        gridtest::TGeosoftGrid gs = GeosoftGrid(4, 3, 1, 0, 0, 1, 1, 0, 1, [](int, int) { return std::int16_t(1); });
        gs.ES = es;
        cases.push_back({es == 1 ? "geosoft ES 1" : "geosoft ES 4", gs.Bytes()});
    }
    // Node coordinates that are not numbers: a grid of one node whose
    // vectors lie an infinite step apart (in memory its first row would lie
    // at 0 times infinity), and a Surfer 6 bound that is not a number.
    gridtest::TGeosoftGrid infinite = GeosoftGrid(1, 1, 1, 0, 0, 1, 1, 0, 1, [](int, int) { return std::int16_t(1); });
    infinite.DV = -std::numeric_limits<double>::infinity();
    cases.push_back({"geosoft infinite spacing", infinite.Bytes()});
    gridtest::TSurferGrid nan = SurferGrid(2, 2, 0, 0, 1, 1, [](int, int) { return 1.0f; });
    nan.YHi = std::nan("");
    cases.push_back({"surfer NaN bound", nan.Bytes()});
    TTempDir dir;
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.Path(k.name);
        k.bytes.Write(path);
        testsupport::DialogScript script;
        TGridImport g;
        EXPECT_FALSE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_EQ(g.Format, 3);
        EXPECT_EQ(g.FileHandle, -1);
        EXPECT_EQ(script.Messages(), Strings{UnknownFormat});
    }
}

TEST(GridLoad, MissingFileIsReportedByBothReaders)
{
    TTempDir dir;
    const std::string path = dir.Path("none.grd");
    testsupport::DialogScript script;
    TGridImport g;
    EXPECT_FALSE(g.LoadGrid(path, 0, 0, 0, 0, 0));
    EXPECT_EQ(script.Messages(), (Strings{"Error by opening file " + path, "Error by opening file " + path, UnknownFormat}));
}

// Files cut short in their header or their nodes, and Surfer 6 headers that
// give no spacing.
TEST(GridLoad, DamagedFiles)
{
    TTempDir dir;
    const auto surfer = SurferGrid(Nx, Ny, X0, Y0, Dx, Dy, Node).Bytes();
    const auto geosoft = GeosoftGrid(Nx, Ny, 1, X0, Y0, Dx, Dy, 100.0, 10.0, [](int c, int r) {
                             return static_cast<std::int16_t>(10 * (Node(c, r) - 100));
                         }).Bytes();
    const std::size_t surferSize = surfer.Data.size(), geosoftSize = geosoft.Data.size();
    auto oneRow = [](std::int16_t nx, std::int16_t ny) {
        return SurferGrid(nx, ny, 0, 0, 1, 1, [](int, int) { return 1.0f; }).Bytes();
    };
    struct TCase {
        const char* name;
        gridtest::TBytes bytes;
        std::size_t keep;
        Strings messages;  // with the file's path after those that name it
    } cases[] = {
        {"inside the identifier", surfer, 2, {UnknownFormat}},
        {"after the identifier", surfer, 4, {"Error by reading header of grid @", UnknownFormat}},
        {"inside the header", surfer, 40, {"Error by reading header of grid @", UnknownFormat}},
        {"surfer one node short", surfer, surferSize - 4, {ReadError, UnknownFormat}},
        {"surfer one row", oneRow(5, 1), SIZE_MAX, {"Grid must have at least 2 nodes in each direction: @"}},
        {"surfer one column", oneRow(1, 5), SIZE_MAX, {"Grid must have at least 2 nodes in each direction: @"}},
        {"surfer negative", oneRow(-3, 5), SIZE_MAX, {"Grid must have at least 2 nodes in each direction: @"}},
        {"geosoft 40 bytes", geosoft, 40, {UnknownFormat}},
        {"geosoft 75 bytes", geosoft, 75, {UnknownFormat}},
        {"geosoft one node short", geosoft, geosoftSize - 2, {ReadError, UnknownFormat}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.Path(k.name);
        k.bytes.Write(path, k.keep);
        Strings expected;
        for (const std::string& m : k.messages) expected.push_back(m.back() == '@' ? m.substr(0, m.size() - 1) + path : m);
        testsupport::DialogScript script;
        TGridImport g;
        EXPECT_FALSE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_EQ(g.FileHandle, -1);
        EXPECT_EQ(script.Messages(), expected);
    }
}

// A file must hold every node its header promises, whether the window is
// held in memory or left on disk, whole or a window of it: a file that ends
// exactly after its last node loads; one byte less is refused at once with
// the node read's message (and the format's, as every reader failed), the
// file closed. So is a 512-byte Geosoft file claiming 30,000 x 30,000 nodes.
TEST(GridLoad, AFileMustHoldEveryNodeItsHeaderPromises)
{
    struct TCase {
        TKind kind;
        std::size_t end;
    } cases[] = {
        {TKind::Surfer, 56 + 4 * 10 * 8},
        {TKind::GeosoftRows, 512 + 2 * 10 * 8},
        {TKind::GeosoftColumns, 512 + 2 * 8 * 10},
    };
    struct TWindow {
        double xmin, xmax, ymin, ymax;
    } windows[] = {{0, 0, 0, 0}, {1100, 1200, 2025, 2050}};  // whole; columns 2 to 4, rows 1 to 2
    for (const TCase& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        TTempDir dir;
        const std::string whole = WriteGrid(dir, k.kind);
        ASSERT_EQ(std::filesystem::file_size(whole), k.end);
        std::vector<unsigned char> bytes(k.end);
        std::FILE* f = std::fopen(whole.c_str(), "rb");
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        gridtest::TBytes file{bytes};
        for (std::size_t keep : {k.end, k.end - 1}) {
            const std::string path = dir.Path("cut" + std::to_string(keep));
            file.Write(path, keep);
            for (const TWindow& w : windows) {
                for (bool onDisk : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << keep << " bytes, window " << w.xmin << ", disk " << onDisk);
                    testsupport::DialogScript script;
                    TGridImport g;
                    if (onDisk) g.MemoryReserve = 1e18;
                    const bool ok = g.LoadGrid(path, w.xmin, w.xmax, w.ymin, w.ymax, 0);
                    if (keep == k.end) {
                        ASSERT_TRUE(ok);
                        EXPECT_EQ(g.InMemory, onDisk ? 0 : 1);
                        EXPECT_TRUE(script.Messages().empty());
                    } else {
                        EXPECT_FALSE(ok);
                        EXPECT_EQ(g.FileHandle, -1);
                        EXPECT_EQ(g.InMemory, 0);
                        EXPECT_EQ(script.Messages(), (Strings{ReadError, UnknownFormat}));
                    }
                }
            }
        }
    }
    gridtest::TGeosoftGrid huge;
    huge.NE = huge.NV = 30000;
    huge.DE = huge.DV = 1;
    TTempDir dir;
    const std::string path = dir.Path("huge.gs");
    huge.Bytes().Write(path);
    ASSERT_EQ(std::filesystem::file_size(path), 512u);
    for (bool onDisk : {false, true}) {
        testsupport::DialogScript script;
        TGridImport g;
        if (onDisk) g.MemoryReserve = 1e18;
        EXPECT_FALSE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_FALSE(g.LoadGrid(path, 10, 20, 10, 20, 0));
        EXPECT_EQ(script.Messages(), (Strings{ReadError, UnknownFormat, ReadError, UnknownFormat}));
        EXPECT_EQ(g.FileHandle, -1);
    }
}

// A file that can no longer be read after a load on disk (here cut to its
// header): the first node read that fails shows "Error by reading grid" and
// marks the grid, and gives 0 (Interpolate) or the blank float (NodeValue);
// later failing reads show nothing more.
TEST(GridLoad, NodesThatCannotBeReadAreReportedOnce)
{
    for (TKind kind : AllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        TTempDir dir;
        const std::string path = WriteGrid(dir, kind);
        testsupport::DialogScript script;
        TGridImport g;
        g.MemoryReserve = 1e18;
        ASSERT_TRUE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        ASSERT_EQ(g.InMemory, 0);
        EXPECT_DOUBLE_EQ(g.Interpolate(1010, 2010, TGridImport::Bilinear, 0), 100 + 10 * 0.2 + 0.4);
        ASSERT_EQ(::truncate(path.c_str(), kind == TKind::Surfer ? 56 : 512), 0);
        EXPECT_FALSE(g.NodeReadFailed());
        EXPECT_TRUE(script.Messages().empty());
        EXPECT_EQ(g.Interpolate(1010, 2010, TGridImport::Bilinear, 0), 0.0);
        EXPECT_TRUE(g.NodeReadFailed());
        for (std::uint32_t method : {TGridImport::NodeMean, TGridImport::Bicubic, TGridImport::BicubicSpline})
            EXPECT_EQ(g.Interpolate(1210, 2110, method, 0), 0.0) << method;
        EXPECT_EQ(g.NodeValue(3, 4), TGridImport::BlankFloat);
        EXPECT_EQ(script.Messages(), Strings{ReadError});
        // A new load of the file made whole starts without the fault.
        ASSERT_EQ(WriteGrid(dir, kind), path);
        ASSERT_TRUE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_FALSE(g.NodeReadFailed());
        EXPECT_EQ(g.NodeValue(3, 4), Node(3, 4));
        EXPECT_EQ(script.Messages(), Strings{ReadError});
    }
}

TEST(GridLoad, SecondLoadReplacesTheFirst)
{
    TTempDir dir;
    TGridImport g;
    ASSERT_TRUE(g.LoadGrid(WriteGrid(dir, TKind::Surfer), 0, 0, 0, 0, 0));
    const std::string small = dir.Path("small.grd");
    SurferGrid(3, 2, 0, 0, 1, 1, [](int c, int r) { return float(c + r); }).Bytes().Write(small);
    ASSERT_TRUE(g.LoadGrid(small, 0, 0, 0, 0, 0));
    EXPECT_EQ(g.NumCols, 3);
    EXPECT_EQ(g.NumRows, 2);
    EXPECT_EQ(g.Columns[2][1], 3.0f);
}

namespace {

// Writes `bytes` at `offset` of the file, leaving a hole before them, and
// makes the file `size` bytes long; false where the folder does not keep
// holes unallocated.
bool WriteSparse(const std::string& path, std::int64_t offset, const gridtest::TBytes& bytes, std::int64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, size) == 0;
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0 && st.st_blocks * 512 < (std::int64_t{1} << 24);
    ok = ok && ::pwrite(fd, bytes.Data.data(), bytes.Data.size(), offset) == static_cast<ssize_t>(bytes.Data.size());
    ::close(fd);
    return ok;
}

// A Surfer 6 grid of nx x ny nodes one unit apart from (0, 0), written as
// its header alone; WriteSparse then gives the file its length and nodes.
std::string SurferHeaderOnly(const TTempDir& dir, const std::string& name, std::int16_t nx, std::int16_t ny)
{
    const std::string path = dir.Path(name);
    gridtest::TSurferGrid{nx, ny, 0, nx - 1.0, 0, ny - 1.0, {}}.Bytes().Write(path);
    return path;
}

// Loads the grid on disk and expects 2.25 (see below) in its last cell at
// (x, y), with no message.
void ExpectLastCellOnDisk(const std::string& path, double x, double y)
{
    testsupport::DialogScript script;
    TGridImport g;
    g.MemoryReserve = 1e18;
    ASSERT_TRUE(g.LoadGrid(path, 0, 0, 0, 0, 0));
    ASSERT_EQ(g.InMemory, 0);
    EXPECT_DOUBLE_EQ(g.Interpolate(x, y, TGridImport::Bilinear, 0), 2.25);
    EXPECT_TRUE(script.Messages().empty());
}

}  // namespace

// Nodes beyond the first 2 GiB of a file are found on disk: the last cell of
// a Surfer 6 grid of 32767 x 20000 nodes starts 2.6e9 bytes in, that of a
// Geosoft grid of 30000 vectors of 40000 elements 2.4e9 bytes in. The cell
// holds 1, 2 (along x), 3, 4 (the row above); bilinear at t = 0.25,
// u = 0.5 gives 0.375 + 0.25 + 0.5 + 1.125.
TEST(GridLoad, NodesBeyondTwoGigabytes)
{
    TTempDir dir;
    {
        const std::int16_t nx = 32767, ny = 20000;
        const std::string path = SurferHeaderOnly(dir, "big.grd", nx, ny);
        const std::int64_t row = 4 * std::int64_t{nx};
        const std::int64_t last = 56 + row * (ny - 2) + 4 * (nx - 2);
        gridtest::TBytes below, above;
        below.Put(1.0f).Put(2.0f);
        above.Put(3.0f).Put(4.0f);
        if (!WriteSparse(path, last, below, 56 + row * ny) || !WriteSparse(path, last + row, above, 56 + row * ny))
            GTEST_SKIP() << "no sparse files here";
        ExpectLastCellOnDisk(path, nx - 1.75, ny - 1.5);
    }
    {
        const std::int32_t ne = 40000, nv = 30000;  // KX -1: vectors are columns
        const std::string path = dir.Path("big.gs");
        gridtest::TGeosoftGrid header;
        header.NE = ne;
        header.NV = nv;
        header.KX = -1;
        header.DE = header.DV = 1;
        header.Bytes().Write(path);
        const std::int64_t vector = 2 * std::int64_t{ne};
        const std::int64_t last = 512 + vector * (nv - 2) + 2 * (ne - 2);
        gridtest::TBytes left, right;
        left.Put<std::int16_t>(1).Put<std::int16_t>(3);
        right.Put<std::int16_t>(2).Put<std::int16_t>(4);
        if (!WriteSparse(path, last, left, 512 + vector * nv) || !WriteSparse(path, last + vector, right, 512 + vector * nv))
            GTEST_SKIP() << "no sparse files here";
        ExpectLastCellOnDisk(path, nv - 1.75, ne - 1.5);
    }
}

// A grid whose nodes need more than the 2147483647 bytes that memory may
// hold stays on disk with the default reserve, and gives the values that a
// small window of it held in memory gives, bit for bit, by every method. The
// Surfer 6 grid of 32767 x 17000 nodes (2.2e9 bytes of nodes) is a hole
// (nodes 0) but for an 8 x 8 block of a rough surface near its end.
TEST(GridLoad, AGridBeyondTheMemoryLimitStaysOnDiskAndAgreesWithAWindowInMemory)
{
    TTempDir dir;
    const std::int16_t nx = 32767, ny = 17000;
    const std::string path = SurferHeaderOnly(dir, "huge.grd", nx, ny);
    const int c0 = nx - 20, r0 = ny - 12;  // the block's first node
    const std::int64_t size = 56 + 4 * std::int64_t{nx} * ny;
    for (int r = 0; r < 8; ++r) {
        gridtest::TBytes row;
        for (int c = 0; c < 8; ++c) row.Put(static_cast<float>(50 + 3 * c * c - 2 * c * r + 0.5 * r * r * r));
        if (!WriteSparse(path, 56 + 4 * ((r0 + r) * std::int64_t{nx} + c0), row, size))
            GTEST_SKIP() << "no sparse files here";
    }
    testsupport::DialogScript script;
    TGridImport whole, window;
    ASSERT_TRUE(whole.LoadGrid(path, 0, 0, 0, 0, 0));
    EXPECT_EQ(whole.InMemory, 0);
    ASSERT_TRUE(window.LoadGrid(path, c0 + 2, c0 + 5, r0 + 2, r0 + 5, 3));
    ASSERT_EQ(window.InMemory, 1);
    for (std::uint32_t method : {TGridImport::NodeMean, TGridImport::InverseDistance, TGridImport::Bilinear,
                                 TGridImport::Bicubic, TGridImport::BicubicSpline})
        for (double x = c0 + 2.25; x < c0 + 5; x += 0.5)
            for (double y = r0 + 2.1; y < r0 + 5; y += 0.7) {
                const double onDisk = whole.Interpolate(x, y, method, 0);
                const double held = window.Interpolate(x, y, method, 0);
                EXPECT_EQ(std::memcmp(&onDisk, &held, sizeof onDisk), 0)
                    << method << " at " << x << ", " << y << ": " << onDisk << " on disk, " << held << " held";
            }
    EXPECT_TRUE(script.Messages().empty());
}
