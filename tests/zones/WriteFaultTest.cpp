// Result files that cannot be written whole: a full device behind the
// result file's name, a file size limit and a small full file system, at
// the header, during the rows and at the close; every computation through
// its own zone code; result files that cannot be created.
#include "tests/support/DialogScript.h"
#include "tests/zones/RunComputation.h"
#include "tests/zones/WriteFaults.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/ZoneFrame.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace zones;

namespace {

using C = TZoneComputation;
using zonetest::AllComputations;
constexpr auto Name = zonetest::ComputationName;

std::string WriteError(const std::string& path) { return "Error by writing file " + path; }

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The bytes of the first `lines` lines of a result file, line ends included.
std::size_t HeadBytes(const std::string& text, std::size_t lines)
{
    std::size_t p = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        p = text.find("\r\n", p);
        if (p == std::string::npos) return text.size();
        p += 2;
    }
    return p;
}

std::size_t HeaderLineCount(C c) { return ZoneRules(c).SegmentFormat != nullptr ? 16 : 15; }

// `count` stations on a line at (x0, y0) stepping by (dx, dy), named by a
// letter repeated `nameLength` times and a number.
std::string StationLines(int count, double x0, double y0, double dx, double dy, std::size_t nameLength = 1)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += zones::FormatString("%.6f %.6f ", x0 + i * dx, y0 + i * dy) + std::string(nameLength, 'P') +
                std::to_string(i) + " 400\r\n";
    return text;
}

// One call on a data file in a folder of its own (where the result file is
// made): user-type stations on a flat plane grid, or ETRS89 stations on a
// flat longitude/latitude grid, either computed by the zone's own code or
// by a stand-in part of the frame that writes one row a height.
struct TFaultyCall {
    zonetest::TTempDir Dir;
    std::string Folder = Dir.Path("results");
    std::string DataFile = Folder + "/stations.dat";
    std::string T1Grid = Dir.Path("t1.grd");
    std::string T2Grid = Dir.Path("t2.grd");
    std::string SphereGrid = Dir.Path("sphere.grd");
    C Computation;
    TZoneArguments Args;
    TRunSettings Settings;
    TProgressFields Fields;
    zonetest::TWindowProbe Window;
    int Computed = 0;  // stations handed to the stand-in part
    int RowCalls = 0;  // its rows
    std::function<void()> AtStation;  // in the stand-in part, before its rows
    bool GoOnAfterFailedRow = false;  // the stand-in part ignores a row's false

    explicit TFaultyCall(C computation) : Computation(computation)
    {
        std::filesystem::create_directory(Folder);
        const TZoneRules& rules = ZoneRules(computation);
        const bool t1 = computation == C::T1Prisms || computation == C::T1Polyhedral;
        if (rules.Sphere) {
            zonetest::WriteGrid(SphereGrid, 181, 121, 18.25, 48.0, 30.0 / 3600, [](double, double) { return 400; });
            Args = {DataFile, Etrs89Type, SphereGrid, 0, 30, 0};
            const bool t31 = computation == C::T31Template || computation == C::T31Prisms;
            Settings.Inner = t31 ? 5240 : 10000;
            Settings.Outer = t31 ? 10000 : 15000;
        } else if (t1) {
            zonetest::WriteGrid(T1Grid, 201, 201, 9000, 9000, 10, [](double, double) { return 400; });
            Args = {DataFile, UserType, T1Grid, UserGridListIndex, 0, 0};
            Settings.Inner = 100;
            Settings.Outer = 250;
            Settings.CalcMethodT1 = computation == C::T1Polyhedral ? 1 : 0;
        } else {
            zonetest::WriteGrid(T2Grid, 201, 201, 0, 0, 100, [](double, double) { return 400; });
            Args = {DataFile, UserType, T2Grid, UserGridListIndex, 100, 0};
            Settings.Inner = 250;
            Settings.Outer = 5240;
        }
        Settings.ConstDensity = 2.67;
    }

    // `count` stations near the grid's centre, names `nameLength` long.
    void Stations(int count, std::size_t nameLength = 1)
    {
        zonetest::WriteText(DataFile, ZoneRules(Computation).Sphere
                                          ? StationLines(count, 19.0, 48.5, 0.0005, 0.0003, nameLength)
                                          : StationLines(count, 10000, 10000, 0.5, -0.3, nameLength));
    }

    std::string ResultPath() const
    {
        return ResultFileName(DataFile, ZoneRules(Computation).ZoneTag, Settings.Inner, Settings.Outer);
    }

    // The frame with the stand-in part.
    bool RunFrame()
    {
        Computed = 0;
        RowCalls = 0;
        TZonePart part;
        part.ComputeStation = [this](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
            ++Computed;
            if (AtStation) AtStation();
            for (double h : s.Heights) {
                ++RowCalls;
                if (!rows.Row(h, 1.25, 2.5) && !GoOnAfterFailedRow) return TStationEnd::EndCall;
            }
            return TStationEnd::Done;
        };
        return RunZoneFrame(ZoneRules(Computation), Args, Settings, Fields, Window.Hooks(), part);
    }

    // The zone's own computation.
    bool RunZone() { return zonetest::RunComputation(Computation, Args, Settings, Fields, Window.Hooks()); }

    // Whatever the call did, the window was shown once and closed.
    void ExpectWindowClosed(const std::string& what) const
    {
        EXPECT_EQ(Window.Count("show"), 1) << what;
        EXPECT_EQ(Window.Count("close"), 1) << what;
        EXPECT_FALSE(Window.Showing) << what;
    }
};


}  // namespace

// /dev/full takes nothing: the header, handed to the system before the
// first station, fails, and no station is computed. The message is the same
// for every computation (the sphere's prisms, which put two blanks in their
// opening message, too).
TEST(WriteFault, AFullDeviceEndsEveryComputationAfterItsHeader)
{
    for (C c : AllComputations) {
        TFaultyCall call(c);
        call.Stations(3);
        if (const std::string why = writefault::FullDeviceAt(call.ResultPath()); !why.empty()) GTEST_SKIP() << why;
        testsupport::DialogScript script;
        EXPECT_FALSE(call.RunFrame()) << Name(c);
        EXPECT_EQ(script.Messages(), std::vector<std::string>{WriteError(call.ResultPath())}) << Name(c);
        EXPECT_EQ(call.Computed, 0) << Name(c);
        call.ExpectWindowClosed(Name(c));
    }
}

// A file size limit cuts the file where the device stops taking bytes: at
// the header, during the rows or in what the close still had to write, and
// at the close after a cancel, which would otherwise end the call with true.
// The file keeps the bytes that were taken: the first bytes of the whole
// file.
TEST(WriteFault, AFileSizeLimitAtTheHeaderDuringTheRowsOrAtTheClose)
{
    struct Case {
        const char* Name;
        C Computation;
        int Stations;
        // The limit from the whole file's header and total size.
        std::function<std::size_t(std::size_t header, std::size_t total)> Limit;
        std::function<void(TFaultyCall&, testsupport::DialogScript&)> Arrange;
        int MinComputed, MaxComputed;
        int Around = 0;  // heights on either side of the station, 1 m apart
        int MaxRowCalls = INT_MAX;
    };
    const Case cases[] = {
        {"header", C::T2Template, 3, [](std::size_t h, std::size_t) { return h / 2; }, {}, 0, 0},
        {"header, one byte short", C::T32Prisms, 3, [](std::size_t h, std::size_t) { return h - 1; }, {}, 0, 0},
        // 300 rows are far more than the C library buffers: the limit shows
        // at a row, long before the last station.
        {"rows", C::T1Polyhedral, 300, [](std::size_t h, std::size_t) { return h + 500; }, {}, 1, 299},
        // The frame ends the call after the station whose row failed, even
        // when its computation does not.
        {"rows, the station's computation going on", C::T2Template, 300,
         [](std::size_t h, std::size_t) { return h + 500; },
         [](TFaultyCall& call, testsupport::DialogScript&) { call.GoOnAfterFailedRow = true; }, 1, 299},
        // The row that meets the limit ends the station's rows at once.
        {"rows of one station", C::T31Prisms, 1, [](std::size_t h, std::size_t) { return h + 500; }, {}, 1, 1,
         50, 100},
        {"close", C::T2Prisms, 3, [](std::size_t h, std::size_t t) { return h + (t - h) / 2; }, {}, 3, 3},
        {"close, one byte short", C::T31Template, 3, [](std::size_t, std::size_t t) { return t - 1; }, {}, 3, 3},
        {"close after a confirmed cancel", C::T1Prisms, 3, [](std::size_t h, std::size_t) { return h + 1; },
         [](TFaultyCall& call, testsupport::DialogScript& script) {
             call.AtStation = [&call] { call.Fields.CancelRequested = 1; };
             script.AnswerConfirm(true);
         },
         1, 1},
        {"close when the program closes during the call", C::T2Template, 3,
         [](std::size_t h, std::size_t) { return h + 1; },
         [](TFaultyCall& call, testsupport::DialogScript&) {
             call.AtStation = [&call] { call.Fields.AbortRequested = 1; };
         },
         1, 1},
    };
    for (const Case& c : cases) {
        TFaultyCall call(c.Computation);
        call.Stations(c.Stations);
        call.Settings.PointsAround = c.Around;
        call.Settings.Increment = c.Around != 0 ? 1 : 0;
        std::string whole;
        {
            testsupport::DialogScript script;
            ASSERT_TRUE(call.RunFrame()) << c.Name;
            whole = FileBytes(call.ResultPath());
        }
        const std::size_t header = HeadBytes(whole, HeaderLineCount(c.Computation));
        const std::size_t limit = c.Limit(header, whole.size());
        call.Window = zonetest::TWindowProbe();
        testsupport::DialogScript script;
        if (c.Arrange) c.Arrange(call, script);
        bool result;
        {
            writefault::TFileSizeLimit fileSize(limit);
            if (!fileSize.Error.empty()) GTEST_SKIP() << fileSize.Error;
            result = call.RunFrame();
        }
        EXPECT_FALSE(result) << c.Name;
        EXPECT_EQ(script.Messages(), std::vector<std::string>{WriteError(call.ResultPath())}) << c.Name;
        EXPECT_GE(call.Computed, c.MinComputed) << c.Name;
        EXPECT_LE(call.Computed, c.MaxComputed) << c.Name;
        EXPECT_LE(call.RowCalls, c.MaxRowCalls) << c.Name;
        EXPECT_EQ(FileBytes(call.ResultPath()), whole.substr(0, limit)) << c.Name;
        call.ExpectWindowClosed(c.Name);
    }
}

// A tmpfs mounted by the test and filled up: full, the header fails; with
// one page left, a row fails once the page is used, and the file keeps the
// page.
TEST(WriteFault, ASmallFullFileSystem)
{
    for (std::size_t freePages : {0, 1}) {
        const std::string what = std::to_string(freePages) + " free pages";
        TFaultyCall call(C::T2Prisms);
        call.Stations(300);
        std::string whole;
        {
            testsupport::DialogScript script;
            ASSERT_TRUE(call.RunFrame());
            whole = FileBytes(call.ResultPath());
        }
        call.Window = zonetest::TWindowProbe();
        writefault::TSmallFileSystem fs(call.Folder, 16);
        if (!fs.Error.empty()) GTEST_SKIP() << fs.Error;
        call.Stations(300);  // into the new file system
        const std::string full = fs.LeaveFree(freePages);
        ASSERT_TRUE(full.empty()) << full;
        testsupport::DialogScript script;
        EXPECT_FALSE(call.RunFrame()) << what;
        EXPECT_EQ(script.Messages(), std::vector<std::string>{WriteError(call.ResultPath())}) << what;
        const std::size_t taken = freePages * writefault::TSmallFileSystem::PageSize();
        ASSERT_LT(taken, whole.size());
        EXPECT_EQ(FileBytes(call.ResultPath()), whole.substr(0, taken)) << what;
        if (freePages == 0) {
            EXPECT_EQ(call.Computed, 0);
        } else {
            EXPECT_GT(call.Computed, 0);
            EXPECT_LT(call.Computed, 300);
        }
        call.ExpectWindowClosed(what);
    }
}

// Each computation writes its rows through the frame's rows, and each stops
// at the row that could not be written: the C library buffers at most 8 kB,
// so one of the first station's two rows of some 5 kB each meets the limit,
// and no station is completed.
TEST(WriteFault, EveryComputationStopsAtTheRowThatCouldNotBeWritten)
{
    for (C c : AllComputations) {
        TFaultyCall call(c);
        call.Settings.Increment = 70;  // two rows a station
        call.Stations(3, 5000);
        std::string whole;
        {
            testsupport::DialogScript script;
            ASSERT_TRUE(call.RunZone()) << Name(c);
            whole = FileBytes(call.ResultPath());
            ASSERT_EQ(zonetest::Rows(call.ResultPath(), HeaderLineCount(c)).size(), 6u) << Name(c);
        }
        const std::size_t limit = HeadBytes(whole, HeaderLineCount(c)) + 10;
        call.Window = zonetest::TWindowProbe();
        testsupport::DialogScript script;
        bool result;
        {
            writefault::TFileSizeLimit fileSize(limit);
            if (!fileSize.Error.empty()) GTEST_SKIP() << fileSize.Error;
            result = call.RunZone();
        }
        EXPECT_FALSE(result) << Name(c);
        EXPECT_EQ(script.Messages(), std::vector<std::string>{WriteError(call.ResultPath())}) << Name(c);
        EXPECT_EQ(FileBytes(call.ResultPath()), whole.substr(0, limit)) << Name(c);
        EXPECT_EQ(call.Window.Count("position 1"), 0) << Name(c);
        call.ExpectWindowClosed(Name(c));
    }
}

// A result file that cannot be created is the opening error: its name leads
// into a folder that does not exist or into a regular file.
TEST(WriteFault, AResultFileThatCannotBeCreatedIsAnOpeningError)
{
    struct Case {
        const char* Name;
        C Computation;
        const char* Prefix;
        const char* Target;  // of the link at the result file's name, in the test's folder
    };
    const Case cases[] = {
        {"a link into a folder that does not exist", C::T1Prisms, "Error by opening file ", "none/result.dat"},
        {"a link under a regular file", C::T31Prisms, "Error by opening file  ", "plain/result.dat"},
    };
    for (const Case& c : cases) {
        TFaultyCall call(c.Computation);
        call.Stations(3);
        zonetest::WriteText(call.Dir.Path("plain"), "a file\n");
        std::filesystem::create_symlink(call.Dir.Path(c.Target), call.ResultPath());
        testsupport::DialogScript script;
        EXPECT_FALSE(call.RunFrame()) << c.Name;
        EXPECT_EQ(script.Messages(), std::vector<std::string>{c.Prefix + call.ResultPath()}) << c.Name;
        EXPECT_EQ(call.Computed, 0) << c.Name;
        call.ExpectWindowClosed(c.Name);
    }
}

// A folder that is not writable: by its mode, or for root, whom a mode does
// not stop, on a read-only file system.
TEST(WriteFault, AFolderThatIsNotWritableIsAnOpeningError)
{
    TFaultyCall call(C::T2Template);
    call.Stations(3);
    namespace fs = std::filesystem;
    std::unique_ptr<writefault::TSmallFileSystem> readOnly;
    if (::geteuid() != 0) {
        fs::permissions(call.Folder, fs::perms::owner_read | fs::perms::owner_exec);
    } else {
        readOnly = std::make_unique<writefault::TSmallFileSystem>(call.Folder, 16);
        if (!readOnly->Error.empty()) GTEST_SKIP() << "as root: " << readOnly->Error;
        call.Stations(3);
        if (const std::string why = readOnly->ReadOnly(); !why.empty()) GTEST_SKIP() << why;
    }
    {
        testsupport::DialogScript script;
        EXPECT_FALSE(call.RunFrame());
        EXPECT_EQ(script.Messages(), std::vector<std::string>{"Error by opening file " + call.ResultPath()});
    }
    EXPECT_EQ(call.Computed, 0);
    call.ExpectWindowClosed("read-only folder");
    if (!readOnly) fs::permissions(call.Folder, fs::perms::owner_all);
}
