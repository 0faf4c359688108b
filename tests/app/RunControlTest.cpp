// The run of the Calc button, driven through the main window's controls with
// recording fakes in place of the zone computations.
#include "app/Wmain.h"
#include "platform/Application.h"
#include "platform/FloatingPoint.h"
#include "tests/app/MainWindowHelpers.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/WriteFaults.h"
#include "zones/Wt1.h"
#include "zones/Wt2.h"
#include "zones/Wt2p.h"
#include "zones/Wt3i.h"
#include "zones/Wt3ip.h"
#include "zones/Wt3o.h"
#include "zones/Wt3op.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

using namespace platform;
using apptest::CheckZones;
using apptest::TCall;

namespace {

using Strings = std::vector<std::string>;

// The run's messages are compared whole, so a reworded message in the run fails here until its
// text is changed too. kSubzones answers a subzone text that is not a list of numbers; kInside
// answers numbers that are equal, or lie on or beyond the zone's two distances.
const char* const kSubzones = "Error in input subzones!";
const char* const kInside = "Error in input subzones - must be inside zone boundaries!";
const char* const kRange = "Error in input coordinate range. Check coordinate type!";
const char* const kPoints = "If number points around point of calc > 0 then Increment must not be zero";
const char* const kNegative = "Number of points around point of calc must not be negative";
// The limit itself is allowed: the table below has 1000000 points run and 1000001 refused.
const char* const kTooMany = "Number of points around point of calc must not be greater than 1000000";
const char* const kUserGrid = "For User X-easting, Y-northing coordinate data and coordinate grid must be the same";
const char* const kSegT2 = "Minimum segment size for T2 is 1 m.";
const char* const kSegSec = "Segment size must be >= 1 sec";

// A main window with a station file inside the S-JTSK03 box, a grid path in
// every zone, and fakes in place of the computations.
class TRunBench {
public:
    // Declaration order matters. The window takes its settings path from Dir and the fakes take
    // the window, so each must exist before the next one. Destruction runs backwards: the fakes go
    // first, then the window, and the directory last, when no other member needs its path.
    gridtest::TTempDir Dir;
    apptest::TTestMainWindow W{Dir.Path("morvel.cfg")};
    apptest::TZoneFakes Fakes{*W};

    // Fills in all that a run needs, so that an untouched bench runs all four zones without a
    // message. A case then changes only the controls that it is about, and any message comes from
    // that change.
    TRunBench()
    {
        // The second row is the same place as the first, with the axes swapped and the signs
        // turned: (1200000, 400000) against (-400000, -1200000). The range check takes both forms
        // under the coordinate type set at start.
        gridtest::TBytes().Text("-400000 -1200000 1 300\n1200000 400000 2 310\n").Write(Dir.Path("stations.dat"));
        W->dataPath->SetText(Dir.Path("stations.dat"));
        // Each zone gets a file name of its own, so the GridFile of a recorded call shows which
        // edit it was taken from. The fakes do not need the files to exist.
        W->txt_grdt1->SetText(Dir.Path("t1.grd"));
        W->gridT0->SetText(Dir.Path("t2.grd"));
        W->gridT3->SetText(Dir.Path("t31.grd"));
        W->gridT3o->SetText(Dir.Path("t32.grd"));
    }

    // Presses Calc as the user does: an exception is shown by the layer.
    void Calc() { W->btn_Calc->Click(); }
};

// Deriving from the bench lets each test body use Dir, W, Fakes and Calc by plain name. As a base
// it is built before Script and destroyed after it; the table tests, which declare their script
// first, have the opposite order.
class RunControl : public ::testing::Test, protected TRunBench {
protected:
    testsupport::DialogScript Script;
};

}  // namespace

// Every row gets a new window and new fakes, so no edit of one row reaches the next. The row's
// change is made, Calc is pressed once, and the rings computed and the messages shown are compared
// as whole lists, which checks their order and that nothing extra came.
TEST(RunControlTable, SubzonesChecksAndZonesInOrder)
{
    // The two lists are read together. Empty rings with a message mean that the run stopped before
    // any computation; some rings with a message mean that the zones before the failing check had
    // already run.
    struct Case {
        const char* name;
        std::function<void(TForm1&)> set;
        Strings rings;
        Strings messages;
    };
    // The zones are copied: the array behind a braced list lives only as long
    // as the call that it is written in.
    auto only = [](std::vector<int> zones, std::function<void(TForm1&)> more = {}) {
        // Builds a row's setter from a list of zones and an optional further change. The boxes are
        // set first, then the change is made.
        return [zones, more](TForm1& w) {
            CheckZones(w, zones);
            // Calling an empty std::function throws std::bad_function_call, so rows that give only
            // zones need this test.
            if (more) more(w);
        };
    };
    // Neighbouring zones share a distance: the outer 250 of T1 is the inner one of T2, and so on
    // up to 166730. Five edits thus describe four zones.
    const Strings allZones = {"T1 0-250", "T2 250-5240", "T31 5240-28800", "T32 28800-166730"};
    const Case cases[] = {
        {"every zone, as at start", [](TForm1&) {}, allZones, {}},
        {"no zone", only({}), {}, {}},
        {"T1 rings", only({1}, [](TForm1& w) { w.txt_subt1->SetText("100;200"); }),
         {"T1 0-100", "T1 100-200", "T1 200-250"}, {}},
        {"T1 rings, sorted", only({1}, [](TForm1& w) { w.txt_subt1->SetText("200;100"); }),
         {"T1 0-100", "T1 100-200", "T1 200-250"}, {}},
        {"T1 rings, blanks around", only({1}, [](TForm1& w) { w.txt_subt1->SetText(" 100 ; 200 "); }),
         {"T1 0-100", "T1 100-200", "T1 200-250"}, {}},
        {"T1 rings, a tab and blanks around the text", only({1}, [](TForm1& w) { w.txt_subt1->SetText("\t100;200 \t"); }),
         {"T1 0-100", "T1 100-200", "T1 200-250"}, {}},
        {"a text of blanks only", only({1}, [](TForm1& w) { w.txt_subt1->SetText("   "); }), {"T1 0-250"}, {}},
        {"T1 fixed inner distance",
         only({1}, [](TForm1& w) {
             // With the box off, the bounds 100 and 200 cut 0-250 into three rings that follow
             // each other. With it on, every ring starts at the zone's inner distance 0, so the
             // rings overlap and each contains the one before.
             w.txt_subt1->SetText("100;200");
             w.chb_fix1->SetChecked(true);
         }),
         {"T1 0-100", "T1 0-200", "T1 0-250"}, {}},
        {"T2 fixed inner distance",
         only({2}, [](TForm1& w) {
             w.txt_subt2->SetText("1000;2000");
             w.chb_fix2->SetChecked(true);
         }),
         {"T2 250-1000", "T2 250-2000", "T2 250-5240"}, {}},
        {"T32 rings", only({4}, [](TForm1& w) { w.txt_subt32->SetText("50000;100000"); }),
         {"T32 28800-50000", "T32 50000-100000", "T32 100000-166730"}, {}},
        {"inner above outer", only({1}, [](TForm1& w) { w.txt_dist0->SetText("300"); }), {"T1 250-300"}, {}},
        {"inner above outer, a bound between", only({1}, [](TForm1& w) {
             // The inner distance 300 lies above the outer 250, so the zone is taken as 250-300.
             // The bound 280 is inside that span and splits it, though it is greater than the
             // outer distance as typed.
             w.txt_dist0->SetText("300");
             w.txt_subt1->SetText("280");
         }),
         {"T1 250-280", "T1 280-300"}, {}},
        // Subzone texts that are not numbers, in a checked zone or not.
        {"trailing semicolon", only({1}, [](TForm1& w) { w.txt_subt1->SetText("100;"); }), {}, {kSubzones}},
        {"leading semicolon", only({1}, [](TForm1& w) { w.txt_subt1->SetText(";100"); }), {}, {kSubzones}},
        {"two semicolons", only({1}, [](TForm1& w) { w.txt_subt1->SetText("100;;200"); }), {}, {kSubzones}},
        {"comma in the text", only({2}, [](TForm1& w) { w.txt_subt2->SetText("1000,5"); }), {}, {kSubzones}},
        {"unchecked zone's text", only({1}, [](TForm1& w) { w.txt_subt32->SetText("1;x"); }), {}, {kSubzones}},
        // Bounds outside or on the zone's distances, or equal.
        {"bound on the outer distance", only({1}, [](TForm1& w) { w.txt_subt1->SetText("250"); }), {}, {kInside}},
        {"bound on the inner distance", only({1}, [](TForm1& w) { w.txt_subt1->SetText("0;100"); }), {}, {kInside}},
        {"equal bounds", only({1}, [](TForm1& w) { w.txt_subt1->SetText("100;100"); }), {}, {kInside}},
        {"bound beyond the zone", only({1}, [](TForm1& w) { w.txt_subt1->SetText("300"); }), {}, {kInside}},
        {"bound below the zone", only({2}, [](TForm1& w) { w.txt_subt2->SetText("-5"); }), {}, {kInside}},
        {"equal distances", only({1}, [](TForm1& w) { w.txt_dist0->SetText("250"); }), {}, {kInside}},
        {"every zone's bounds before any zone runs", only({1, 3}, [](TForm1& w) { w.txt_subt31->SetText("100"); }), {},
         {kInside}},
        // Segment sizes.
        {"T2 prisms with segment 0", only({2}, [](TForm1& w) {
             // T2 by prisms does not check the segment size, so 0 passes here. T31 differs: its
             // prisms refuse a segment of 0 with the same message as its template, as a row below
             // shows.
             w.rg_calc2->SetItemIndex(1);
             w.seg->SetText("0");
         }),
         {"T2p 250-5240"}, {}},
        {"T2 template with segment 0", only({2}, [](TForm1& w) { w.seg->SetText("0"); }), {}, {kSegT2}},
        {"T2 template with segment 0.99", only({2}, [](TForm1& w) { w.seg->SetText("0.99"); }), {}, {kSegT2}},
        {"T2 template with segment 1", only({2}, [](TForm1& w) { w.seg->SetText("1"); }), {"T2 250-5240"}, {}},
        {"T31 prisms with segment 0", only({3}, [](TForm1& w) {
             w.rg_calc3i->SetItemIndex(1);
             w.txt_segt3i->SetText("0");
         }),
         {}, {kSegSec}},
        {"T31 prisms", only({3}, [](TForm1& w) { w.rg_calc3i->SetItemIndex(1); }), {"T31p 5240-28800"}, {}},
        {"T32 template with segment 0.5", only({4}, [](TForm1& w) { w.txt_segt3o->SetText("0.5"); }), {}, {kSegSec}},
        {"T32 prisms", only({4}, [](TForm1& w) { w.rg_calc3o->SetItemIndex(1); }), {"T32p 28800-166730"}, {}},
        // Points and increment.
        {"points with increment 0", only({1}, [](TForm1& w) { w.txt_k1->SetText("2"); }), {}, {kPoints}},
        {"no points with increment 0", only({1}, [](TForm1& w) { w.txt_k1->SetText("0"); }), {"T1 0-250"}, {}},
        {"points with an increment", only({1}, [](TForm1& w) {
             // The increment edit starts at 0, so a row that wants points around the station must
             // set both edits.
             w.txt_k1->SetText("2");
             w.txt_increment1->SetText("5");
         }),
         {"T1 0-250"}, {}},
        {"negative points", only({1}, [](TForm1& w) {
             // A negative count is refused whatever the increment is. The next row leaves the
             // increment at 0 and still gets kNegative, since kPoints is only for counts above 0.
             w.txt_k1->SetText("-1");
             w.txt_increment1->SetText("5");
         }),
         {}, {kNegative}},
        {"negative points, increment 0", only({2}, [](TForm1& w) { w.txt_k2->SetText("-3"); }), {}, {kNegative}},
        // At most a million points: 2k + 1 heights stay far inside int.
        {"T1 a million points", only({1}, [](TForm1& w) {
             // The largest count allowed gives 2 * 1000000 + 1 = 2000001 heights.
             w.txt_k1->SetText("1000000");
             w.txt_increment1->SetText("0.01");
         }),
         {"T1 0-250"}, {}},
        {"T1 one point more", only({1}, [](TForm1& w) {
             // The increment is not 0 here, so the kPoints check passes and the upper limit is
             // what answers. With increment 0 a count that is too large gets kPoints instead, as a
             // later row shows.
             w.txt_k1->SetText("1000001");
             w.txt_increment1->SetText("0.01");
         }),
         {}, {kTooMany}},
        {"T2 2^30 points, whose 2k + 1 overflows int", only({2}, [](TForm1& w) {
             // 2 * 1073741824 + 1 is 2147483649, two more than the largest 32-bit int. The count
             // itself still fits, so it converts, and the limit has to stop it before the sum is
             // formed.
             w.txt_k2->SetText("1073741824");
             w.txt_increment2->SetText("1");
         }),
         {}, {kTooMany}},
        {"T31 the largest int", only({3}, [](TForm1& w) {
             // The text is the largest value that a 32-bit int can hold. It converts without an
             // exception, so the message comes from the limit and not from the conversion.
             w.txt_k3i->SetText("2147483647");
             w.txt_increment3i->SetText("1");
         }),
         {}, {kTooMany}},
        {"T32's points after three zones, too many", [](TForm1& w) {
             // A zone's points are read and checked when its turn comes, not before the run. The
             // first three zones are therefore computed before T32's count ends the run.
             w.txt_k3o->SetText("1073741824");
             w.txt_increment3o->SetText("1");
         },
         {"T1 0-250", "T2 250-5240", "T31 5240-28800"}, {kTooMany}},
        {"too many points with increment 0", only({1}, [](TForm1& w) { w.txt_k1->SetText("1073741824"); }), {},
         {kPoints}},
        {"T32's points after three zones", [](TForm1& w) { w.txt_k3o->SetText("2"); },
         {"T1 0-250", "T2 250-5240", "T31 5240-28800"}, {kPoints}},
        // Elevation grids and the user type.
        {"T1 without grid", [](TForm1& w) { w.txt_grdt1->SetText(""); }, {}, {"Elevation grid for T1 is required field"}},
        {"T2 without grid", [](TForm1& w) { w.gridT0->SetText(""); }, {"T1 0-250"},
         {"Elevation grid for T2 is required field"}},
        {"T31 without grid", [](TForm1& w) { w.gridT3->SetText(""); }, {"T1 0-250", "T2 250-5240"},
         {"Elevation grid for T31 is required field"}},
        {"T32 without grid", [](TForm1& w) { w.gridT3o->SetText(""); },
         {"T1 0-250", "T2 250-5240", "T31 5240-28800"}, {"Elevation grid for T32 is required field"}},
        {"T1 user grid", only({1}, [](TForm1& w) { w.cmb_gridt1->SetItemIndex(8); }), {}, {kUserGrid}},
        {"T2 user grid", only({1, 2}, [](TForm1& w) { w.CMB_gridCoord->SetItemIndex(8); }), {"T1 0-250"},
         {kUserGrid}},
        {"user grid with user data", only({1, 2}, [](TForm1& w) {
             // User data with user grids is the one pairing that the grid check lets through for
             // index 8. Type 11 also skips the range check of the data file, so both zones run.
             w.CMB_dataCoord->SetItemIndex(11);
             w.cmb_gridt1->SetItemIndex(8);
             w.CMB_gridCoord->SetItemIndex(8);
         }),
         {"T1 0-250", "T2 250-5240"}, {}},
        // Each zone's checks in their order.
        {"T1: grid before points", only({1}, [](TForm1& w) {
             // From here on most rows carry two faults at once. The single message expected tells
             // which check comes first, so swapping two checks in a zone fails a row.
             w.txt_grdt1->SetText("");
             w.txt_k1->SetText("2");
         }),
         {}, {"Elevation grid for T1 is required field"}},
        {"T1: grid before density", only({1}, [](TForm1& w) {
             // Reading "x" as a density would raise a conversion exception. The row expects a
             // message and no exception, which shows that the grid is checked before the density
             // is read.
             w.txt_grdt1->SetText("");
             w.txt_dens->SetText("x");
         }),
         {}, {"Elevation grid for T1 is required field"}},
        {"T2: points before grid", only({2}, [](TForm1& w) {
             // T2 has the reverse order of T1: its points are checked before its grid, so the same
             // two faults give the other message.
             w.gridT0->SetText("");
             w.txt_k2->SetText("2");
         }),
         {}, {kPoints}},
        {"T2: user grid before grid", only({2}, [](TForm1& w) {
             w.gridT0->SetText("");
             w.CMB_gridCoord->SetItemIndex(8);
         }),
         {}, {kUserGrid}},
        {"T2: grid before segment", only({2}, [](TForm1& w) {
             w.gridT0->SetText("");
             w.seg->SetText("0");
         }),
         {}, {"Elevation grid for T2 is required field"}},
        {"T31: grid before segment", only({3}, [](TForm1& w) {
             w.gridT3->SetText("");
             w.txt_segt3i->SetText("0");
         }),
         {}, {"Elevation grid for T31 is required field"}},
        {"T31: segment before points", only({3}, [](TForm1& w) {
             w.txt_segt3i->SetText("0");
             w.txt_k3i->SetText("2");
         }),
         {}, {kSegSec}},
        {"T32: segment before the increment is read", only({4}, [](TForm1& w) {
             // The "x" in the increment would end the run with an exception if it were read. Only
             // the segment message appears, so the segment is checked first.
             w.txt_segt3o->SetText("0");
             w.txt_increment3o->SetText("x");
         }),
         {}, {kSegSec}},
        // The range of the data file.
        {"data outside the range", [](TForm1& w) { w.CMB_dataCoord->SetItemIndex(2); }, {}, {kRange}},
        {"data outside the range, no zone", only({}, [](TForm1& w) { w.CMB_dataCoord->SetItemIndex(8); }), {},
         {kRange}},
        {"range check turned off", only({1}, [](TForm1& w) {
             // Type 2 does not fit the coordinates of the station file. Checking the box turns the
             // check off, so the same data that gave kRange two rows above now runs.
             w.CMB_dataCoord->SetItemIndex(2);
             w.chb_check->SetChecked(true);
         }),
         {"T1 0-250"}, {}},
        {"subzone text before range", only({1}, [](TForm1& w) {
             // The text belongs to T2, which is not checked. It is still parsed, and before the
             // data file is looked at.
             w.CMB_dataCoord->SetItemIndex(2);
             w.txt_subt2->SetText("x");
         }),
         {}, {kSubzones}},
        {"bounds before range", only({1}, [](TForm1& w) {
             w.CMB_dataCoord->SetItemIndex(2);
             w.txt_subt1->SetText("300");
         }),
         {}, {kInside}},
        {"range before the density grid", only({1}, [](TForm1& w) {
             // The density file does not exist, so loading it would add a message of its own.
             // kRange alone shows that the range check ends the run before the load.
             w.CMB_dataCoord->SetItemIndex(2);
             w.rg_dens1->SetItemIndex(0);
             w.txt_densgrd->SetText("/no/such/density.grd");
         }),
         {}, {kRange}},
    };
    for (const Case& c : cases) {
        testsupport::DialogScript script;
        // The script is made before the bench, so it outlives the window.
        TRunBench bench;
        c.set(*bench.W);
        bench.Calc();
        EXPECT_EQ(bench.Fakes.Rings(), c.rings) << c.name;
        // Messages of the run and exceptions shown by the layer are kept in separate lists. No row
        // of this table may raise an exception, even where an edit holds text that does not
        // convert.
        EXPECT_EQ(script.Messages(), c.messages) << c.name;
        EXPECT_TRUE(script.Exceptions().empty()) << c.name;
        // However the run ended, the window must take input again and the density grid must be
        // gone. This is checked after refusals as well as after full runs.
        EXPECT_TRUE(bench.W->Enabled()) << c.name;
        EXPECT_EQ(bench.W->DensityGrid, nullptr) << c.name;
    }
}

// All four zones run, with T2 cut in two, so the expected calls are T1, T2, T2, T31 and T32 by
// prisms. The controls are given different values from zone to zone where it helps, so that a
// value taken from a neighbour's control shows.
TEST_F(RunControl, EachCallGetsItsArgumentsAndTheZonesRunParameters)
{
    W->CMB_dataCoord->SetItemIndex(0);
    W->txt_dens->SetText("2.67");
    W->cmb_gridt1->SetItemIndex(3);
    W->CMB_gridCoord->SetItemIndex(5);
    W->cmb_inter1->SetItemIndex(2);
    W->cmb_inter2->SetItemIndex(1);
    W->cmb_inter3i->SetItemIndex(0);
    W->cmb_inter3o->SetItemIndex(2);
    W->chb_inter1->SetChecked(true);
    W->chb_inter2->SetChecked(false);
    W->chb_inter3i->SetChecked(true);
    W->chb_inter3o->SetChecked(false);
    // One point around the station needs an increment that is not 0. The zones with 0 points
    // accept any increment, here -1.5 for T2 and 0 for T32.
    W->txt_k1->SetText("1");
    W->txt_increment1->SetText("2.5");
    W->txt_k2->SetText("0");
    // A negative increment is no error: the T2 calls below must receive -1.5 unchanged.
    W->txt_increment2->SetText("-1.5");
    W->txt_k3i->SetText("3");
    W->txt_increment3i->SetText("10");
    W->txt_k3o->SetText("0");
    W->txt_increment3o->SetText("0");
    W->seg->SetText("50");
    W->txt_segt3i->SetText("3");
    W->txt_segt3o->SetText("30");
    W->txt_subt2->SetText("1000");
    W->rg_calc3o->SetItemIndex(1);
    Calc();
    // ASSERT and not EXPECT, because the code below indexes Calls up to 4 and would read past the
    // end of a shorter list.
    ASSERT_EQ(Fakes.Calls.size(), 5u);
    EXPECT_TRUE(Script.Messages().empty());

    const std::string data = Dir.Path("stations.dat");
    const TCall& t1 = Fakes.Calls[0];
    EXPECT_EQ(t1.Zone, "T1");
    EXPECT_EQ(t1.DataFile, data);
    EXPECT_EQ(t1.DataCoord, 0);
    EXPECT_EQ(t1.GridFile, Dir.Path("t1.grd"));
    EXPECT_EQ(t1.GridCoord, 3);
    EXPECT_EQ(t1.Interp, 2);
    EXPECT_EQ(t1.UseInterpolatedHeight, 1);
    EXPECT_EQ(t1.UseDensityGrid, 0);
    // The doubles are compared exactly on purpose: the edit's text must convert to the same value
    // as the literal.
    EXPECT_EQ(t1.ConstDensity, 2.67);
    EXPECT_EQ(t1.Increment, 2.5);
    EXPECT_EQ(t1.PointsAround, 1);
    EXPECT_FALSE(t1.WindowEnabled);

    // Both rings of T2 must get the same settings. Only their distances differ, and these are
    // compared after the loop.
    for (std::size_t i : {1u, 2u}) {
        const TCall& t2 = Fakes.Calls[i];
        EXPECT_EQ(t2.Zone, "T2");
        EXPECT_EQ(t2.GridFile, Dir.Path("t2.grd"));
        EXPECT_EQ(t2.GridCoord, 5);
        // The segment size is recorded twice for a call, and both values must come from the seg
        // edit.
        EXPECT_EQ(t2.Segment, 50.0);
        EXPECT_EQ(t2.SegmentSize, 50.0);
        EXPECT_EQ(t2.Interp, 1);
        EXPECT_EQ(t2.UseInterpolatedHeight, 0);
        EXPECT_EQ(t2.Increment, -1.5);
        EXPECT_EQ(t2.PointsAround, 0);
        EXPECT_FALSE(t2.WindowEnabled);
    }
    EXPECT_EQ(Fakes.Calls[1].Ring(), "T2 250-1000");
    EXPECT_EQ(Fakes.Calls[2].Ring(), "T2 1000-5240");

    const TCall& t31 = Fakes.Calls[3];
    EXPECT_EQ(t31.Zone, "T31");
    EXPECT_EQ(t31.GridFile, Dir.Path("t31.grd"));
    EXPECT_EQ(t31.Segment, 3.0);
    EXPECT_EQ(t31.Interp, 0);
    EXPECT_EQ(t31.UseInterpolatedHeight, 1);
    EXPECT_EQ(t31.Increment, 10.0);
    EXPECT_EQ(t31.PointsAround, 3);

    // T32 by prisms gets its subzone's distances as arguments too; its
    // segment size is read and checked all the same.
    const TCall& t32 = Fakes.Calls[4];
    EXPECT_EQ(t32.Zone, "T32p");
    EXPECT_EQ(t32.GridFile, Dir.Path("t32.grd"));
    EXPECT_EQ(t32.Inner, 28800.0);
    EXPECT_EQ(t32.Outer, 166730.0);
    EXPECT_EQ(t32.SegmentSize, 30.0);
    EXPECT_EQ(t32.Interp, 2);
    EXPECT_EQ(t32.Increment, 0.0);
    EXPECT_EQ(t32.PointsAround, 0);

    // The run parameters keep the last zone's values.
    EXPECT_EQ(W->PointsAround, 0);
    // T31 ran with segment 3 before T32 set 30, so this holds the value of the last zone and not
    // of the first or the largest.
    EXPECT_EQ(W->SegmentSize, 30.0);
    EXPECT_EQ(W->UseInterpolatedHeight, 0);
}

TEST_F(RunControl, DistancesAreReadAtTheStartAndTheOuterOnesAgainAfterTheirZone)
{
    // Inner above outer in T1 and T32: their rings run from the smaller to
    // the larger distance, which shows which distances are read again.
    W->txt_dist0->SetText("300");
    W->txt_dist4->SetText("20000");
    CheckZones(*W, {1, 4});
    Calc();
    EXPECT_EQ(Fakes.Rings(), (Strings{"T1 250-300", "T32 20000-28800"}));
    // T1 began with 300 and 250 in Dist0 and Dist1. Its ring 250-300 overwrote them with 250 and
    // 300, and nothing reads txt_dist0 again, so Dist0 stays at 250.
    EXPECT_EQ(W->Dist0, 250.0);    // T1's last ring
    EXPECT_EQ(W->Dist1, 250.0);    // read again from txt_dist1 after T1
    // After the ring this held 300. Without the second reading of the edit, the next zone would
    // start from the end of T1's ring instead of the typed 250.
    EXPECT_EQ(W->Dist2, 5240.0);
    // txt_dist3 still says 28800, but it is read again only when T31 has run, and T31 is not
    // checked here.
    EXPECT_EQ(W->Dist3, 20000.0);  // T32's last ring; read again only after T31
    EXPECT_EQ(W->Dist4, 28800.0);  // not read again
    // The list holds the zone's two distances as well as any bounds between them, sorted upwards.
    // With no bound typed it is just the two ends.
    EXPECT_EQ(W->SubzonesT1, (std::vector<double>{250, 300}));
    EXPECT_EQ(W->SubzonesT32, (std::vector<double>{20000, 28800}));
}

// Runs each zone alone with its distances reversed, and compares all five distances afterwards.
// This shows which values a zone writes and that it leaves those of the other zones alone.
TEST(RunControlDistances, EachZonesOuterDistanceButT32sIsReadAgainAfterTheZone)
{
    // A zone whose inner distance lies above its outer one runs from the
    // smaller to the larger, so its last ring ends on the edit's inner
    // distance; reading the outer edit again puts the typed value back.
    struct Case {
        int zone;
        // A pointer to member lets a row name the edit to change before any window exists; it is
        // applied to each row's own window.
        TEdit* TForm1::*edit;
        const char* text;
        std::string ring;
        // Zone 2 as an example: txt_dist2 is 200, so T2 starts with Dist1 = 250 and Dist2 = 200.
        // Its ring 200-250 sets them to 200 and 250, then Dist2 is read again as 200. The row
        // therefore expects 200 in both places.
        double dist[5];  // Dist0 to Dist4 after the run
    };
    const Case cases[] = {
        {1, &TForm1::txt_dist0, "300", "T1 250-300", {250, 250, 5240, 28800, 166730}},
        {2, &TForm1::txt_dist2, "200", "T2 200-250", {0, 200, 200, 28800, 166730}},
        {3, &TForm1::txt_dist3, "5000", "T31 5000-5240", {0, 250, 5000, 5000, 166730}},
        {4, &TForm1::txt_dist4, "20000", "T32 20000-28800", {0, 250, 5240, 20000, 28800}},
    };
    for (const Case& c : cases) {
        testsupport::DialogScript script;
        TRunBench bench;
        TForm1& w = *bench.W;
        CheckZones(w, {c.zone});
        (w.*c.edit)->SetText(c.text);
        bench.Calc();
        EXPECT_EQ(bench.Fakes.Rings(), Strings{c.ring}) << c.zone;
        const double after[5] = {w.Dist0, w.Dist1, w.Dist2, w.Dist3, w.Dist4};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], c.dist[i]) << "zone " << c.zone << ", Dist" << i;
        EXPECT_TRUE(script.Messages().empty());
    }
}

TEST_F(RunControl, PrismsOfT31AndT32GetEachSubzonesDistancesAsArguments)
{
    CheckZones(*W, {3, 4});
    W->rg_calc3i->SetItemIndex(1);
    W->rg_calc3o->SetItemIndex(1);
    W->txt_subt31->SetText("10000");
    W->txt_subt32->SetText("50000");
    // Only T32 has its inner distance fixed. Its bound 50000 gives 28800-50000 and 28800-166730,
    // while T31's bound 10000 gives two rings that meet at 10000.
    W->chb_fix3o->SetChecked(true);
    Calc();
    struct Expected {
        const char* zone;
        double inner, outer;
    };
    const Expected expected[] = {
        {"T31p", 5240, 10000}, {"T31p", 10000, 28800}, {"T32p", 28800, 50000}, {"T32p", 28800, 166730}};
    ASSERT_EQ(Fakes.Calls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TCall& call = Fakes.Calls[i];
        EXPECT_EQ(call.Zone, expected[i].zone) << i;
        EXPECT_EQ(call.Inner, expected[i].inner) << i;
        EXPECT_EQ(call.Outer, expected[i].outer) << i;
        // The same distances stand in the run parameters.
        const int inner = call.Zone == "T31p" ? 2 : 3;
        // Dist is indexed by boundary: T31 lies between Dist[2] and Dist[3], T32 between Dist[3]
        // and Dist[4]. For the second call of T31, these must be 10000 and 28800.
        EXPECT_EQ(call.Dist[inner], expected[i].inner) << i;
        EXPECT_EQ(call.Dist[inner + 1], expected[i].outer) << i;
    }
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(RunControl, EachZoneTakesItsOwnDensityType)
{
    // Two patterns that tell every pair of zones apart.
    apptest::WriteDensityGrid(Dir.Path("density.grd"));
    W->txt_densgrd->SetText(Dir.Path("density.grd"));
    TRadioGroup* groups[] = {W->rg_dens1, W->rg_dens2, W->rg_dens3i, W->rg_dens3o};
    // Read by column, the patterns give T1 the pair 1,1, T2 0,1, T31 0,0 and T32 1,0. All four
    // pairs differ, so a zone that reads another zone's group fails in at least one of the two
    // runs.
    for (const std::vector<int>& grid : {std::vector<int>{1, 0, 0, 1}, std::vector<int>{1, 1, 0, 0}}) {
        // The group's index runs opposite to the flag: index 0 selects the density grid and index
        // 1 the constant density.
        for (int i = 0; i < 4; ++i) groups[i]->SetItemIndex(grid[i] == 1 ? 0 : 1);
        // The fakes go on recording from click to click, so the list is emptied to make index i
        // stand for zone i again.
        Fakes.Calls.clear();
        Calc();
        ASSERT_EQ(Fakes.Calls.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Fakes.Calls[i].UseDensityGrid, grid[i]) << Fakes.Calls[i].Zone;
    }
    EXPECT_TRUE(Script.Messages().empty());
}

// ConstDensity lives in the window and is written only by a zone of constant density. A zone on
// the grid sees whatever is there: the constructor's value before the first such zone, then the
// last one that was read.
TEST_F(RunControl, AZoneOnTheDensityGridLeavesTheConstantDensityAsItWas)
{
    apptest::WriteDensityGrid(Dir.Path("density.grd"));
    W->txt_densgrd->SetText(Dir.Path("density.grd"));
    W->rg_dens1->SetItemIndex(0);
    W->txt_dens->SetText("2.2");
    CheckZones(*W, {1, 2});
    Calc();
    ASSERT_EQ(Fakes.Calls.size(), 2u);
    EXPECT_EQ(Fakes.Calls[0].UseDensityGrid, 1);
    EXPECT_EQ(Fakes.Calls[0].ConstDensity, 1.0);  // the constructor's, txt_dens not read
    EXPECT_EQ(Fakes.Calls[1].UseDensityGrid, 0);
    EXPECT_EQ(Fakes.Calls[1].ConstDensity, 2.2);

    // Only zones of constant density read txt_dens: text that is no number
    // stops nothing here.
    W->txt_dens->SetText("abc");
    CheckZones(*W, {1});
    Fakes.Calls.clear();
    Calc();
    ASSERT_EQ(Fakes.Calls.size(), 1u);
    // The 2.2 comes from T2 in the run before. This run has T1 alone, on the density grid, so
    // neither "abc" nor a default value replaces it.
    EXPECT_EQ(Fakes.Calls[0].ConstDensity, 2.2);
    EXPECT_TRUE(Script.Exceptions().empty());
    EXPECT_TRUE(Script.Messages().empty());
}

// Numbers are converted at the point of the run where they are needed, so the zones before a bad
// one are computed first. The exception then ends the run and reaches the user with its own text,
// without a message of the run.
TEST_F(RunControl, ANumberThatDoesNotConvertEndsTheRunWithThePlatformsMessage)
{
    struct Case {
        std::function<void(TForm1&)> set;
        const char* exception;
        // Counts the computations before the conversion fails. The distances are read before any
        // zone, so they give 0; T2's points give 1, since T1 has run; T32's increment gives 3.
        std::size_t calls;
    };
    const Case cases[] = {
        {[](TForm1& w) { w.txt_dist3->SetText("abc"); }, "'abc' is not a valid floating point value", 0},
        {[](TForm1& w) {  // the distances are read also when no zone runs
             CheckZones(w, {});
             w.txt_dist2->SetText("5 km");
         },
         "'5 km' is not a valid floating point value", 0},
        {[](TForm1& w) { w.txt_dens->SetText("1,5"); }, "'1,5' is not a valid floating point value", 0},
        {[](TForm1& w) { w.txt_k2->SetText("1.5"); }, "'1.5' is not a valid integer value", 1},
        {[](TForm1& w) { w.txt_increment3o->SetText(""); }, "'' is not a valid floating point value", 3},
        {[](TForm1& w) {
             w.txt_subt2->SetText("1000");
             // T2 has two rings here, yet only T1's call is expected. The segment is thus
             // converted before T2's first ring is computed, not after it.
             w.seg->SetText("x");
         },
         "'x' is not a valid floating point value", 1},
    };
    for (const Case& c : cases) {
        testsupport::DialogScript script;
        TRunBench bench;
        c.set(*bench.W);
        bench.Calc();
        // The text that failed is quoted in the message as typed, and an empty edit gives two
        // quotes with nothing between them.
        EXPECT_EQ(script.Exceptions(), Strings{c.exception});
        EXPECT_TRUE(script.Messages().empty());
        EXPECT_EQ(bench.Fakes.Calls.size(), c.calls) << c.exception;
        EXPECT_TRUE(bench.W->Enabled()) << c.exception;
    }
}

TEST_F(RunControl, AFailingZoneStopsTheRunAndEarlierResultFilesStay)
{
    // T1's fake writes a result file per ring, as the computation does.
    W->txt_subt1->SetText("100");
    W->txt_subt2->SetText("1000");
    // The answer stands in for the computation's return value: false stops the run. The call that
    // fails is recorded too, so T2's first ring appears in the list below.
    Fakes.Answer = [this](const TCall& call, std::size_t) {
        if (call.Zone == "T1") {
            // Dist[0] is the inner distance of the ring being computed, so the two calls of T1
            // write files ending in 0 and 100.
            gridtest::TBytes().Text("rows\r\n").Write(Dir.Path("stations_ntc1_" + std::to_string(int(call.Dist[0])) + ".dat"));
            return true;
        }
        return false;  // T2 fails at its first ring
    };
    Calc();
    // T2's second ring and the two zones after it are missing: a failure ends the whole run, not
    // just the ring or the zone. The files written by T1 must still be there afterwards.
    EXPECT_EQ(Fakes.Rings(), (Strings{"T1 0-100", "T1 100-250", "T2 250-1000"}));
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("stations_ntc1_0.dat")));
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("stations_ntc1_100.dat")));
    EXPECT_TRUE(Script.Messages().empty());  // the computation says why, the run adds nothing
    EXPECT_TRUE(W->Enabled());
}

// T1 computed on its progress window, its first subzone's result file on a
// full device: the computation's message ends the run, so T1's second
// subzone and T2 are not run, and the window is enabled again.
TEST_F(RunControl, AResultFileThatCannotBeWrittenStopsTheRun)
{
    // Flat terrain around the two stations, both at (-400000, -1200000) in
    // the S-JTSK form.
    gridtest::SurferGrid(201, 201, -401000, -1201000, 10, 10, [](int, int) { return 300.0f; })
        .Bytes()
        .Write(Dir.Path("t1.grd"));
    int t1Calls = 0;
    // Puts T1's real computation in place of its fake and counts its calls. T2 keeps its fake, so
    // an empty Fakes.Calls later proves that T2 was not started.
    W->ZoneCalls.CalcT1 = [&t1Calls](const std::string& d, int dc, const std::string& g, int gc, int i) {
        ++t1Calls;
        return FormT1->CalcT1(d, dc, g, gc, i);
    };
    CheckZones(*W, {1, 2});
    W->txt_subt1->SetText("100");
    // The computation names a result file by both distances of its ring, here 0 and 100.
    const std::string result = Dir.Path("stations_ntc1_0_100.dat");
    // A non-empty answer is the reason why the full device could not be set up. The test is then
    // skipped, since the write would not fail.
    if (const std::string why = writefault::FullDeviceAt(result); !why.empty()) GTEST_SKIP() << why;
    Calc();
    EXPECT_EQ(t1Calls, 1);
    EXPECT_TRUE(Fakes.Calls.empty());
    // The list is compared whole: the computation reports the file once, and the run adds no
    // second message on top.
    EXPECT_EQ(Script.Messages(), Strings{"Error by writing file " + result});
    EXPECT_TRUE(Script.Exceptions().empty());
    EXPECT_TRUE(W->Enabled());
    EXPECT_FALSE(W->RunActive());
}

TEST_F(RunControl, DensityGridIsLoadedOnceAndOnlyForACheckedZoneThatUsesIt)
{
    // An unchecked zone's density type does not matter: nothing is loaded,
    // so a missing grid file says nothing.
    W->txt_densgrd->SetText(Dir.Path("missing.grd"));
    // T2 is set to the density grid but is left out of the zones checked next. Its setting stays
    // in place for the second run, where T2 is checked.
    W->rg_dens2->SetItemIndex(0);
    CheckZones(*W, {1, 3});
    Calc();
    ASSERT_EQ(Fakes.Calls.size(), 2u);
    EXPECT_EQ(Fakes.Calls[0].DensityGrid, nullptr);
    EXPECT_EQ(Fakes.Calls[1].DensityGrid, nullptr);
    EXPECT_TRUE(Script.Messages().empty());

    // One zone on the density grid: one grid for every zone of the run.
    apptest::WriteDensityGrid(Dir.Path("density.grd"));
    W->txt_densgrd->SetText(Dir.Path("density.grd"));
    W->txt_dens->SetText("2.2");
    CheckZones(*W, {1, 2, 3});
    Fakes.Calls.clear();
    Calc();
    ASSERT_EQ(Fakes.Calls.size(), 3u);
    // The pointer is only compared, never followed: the run has released the grid by now. Its size
    // is taken from the call record instead.
    TGridImport* grid = Fakes.Calls[0].DensityGrid;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Fakes.Calls[0].DensityCols, 3);
    EXPECT_EQ(Fakes.Calls[0].DensityRows, 3);
    // Zones of constant density get the pointer as well. What tells a zone to use the grid is
    // UseDensityGrid, not whether the pointer is null.
    for (const TCall& c : Fakes.Calls) EXPECT_EQ(c.DensityGrid, grid);
    EXPECT_EQ(Fakes.Calls[0].UseDensityGrid, 0);  // T1 and T31 keep constant density
    EXPECT_EQ(Fakes.Calls[0].ConstDensity, 2.2);
    EXPECT_EQ(Fakes.Calls[1].UseDensityGrid, 1);  // T2 on the grid; the constant stays
    EXPECT_EQ(Fakes.Calls[1].ConstDensity, 2.2);
    EXPECT_EQ(Fakes.Calls[2].UseDensityGrid, 0);
    EXPECT_EQ(W->DensityGrid, nullptr);  // released at the end

    // A grid that does not load stops the run with the loader's messages only.
    W->txt_densgrd->SetText(Dir.Path("missing.grd"));
    Fakes.Calls.clear();
    Calc();
    EXPECT_TRUE(Fakes.Calls.empty());
    // front() on an empty vector is undefined, so the test must stop here if no message came.
    ASSERT_FALSE(Script.Messages().empty());
    EXPECT_EQ(Script.Messages().front(), "Error by opening file " + Dir.Path("missing.grd"));
    // rfind with position 0 can match only at the start of the text, so npos means that the
    // message does not begin with these words. This rules out the run's own input messages without
    // fixing how many the loader shows.
    for (const std::string& m : Script.Messages()) EXPECT_EQ(m.rfind("Error in input", 0), std::string::npos) << m;
    EXPECT_TRUE(W->Enabled());
    EXPECT_EQ(W->DensityGrid, nullptr);
}

// A run can end by finishing, by a false answer, by a check or by an exception. Each must release
// the density grid, enable the window and clear the active state, so all of them share one set of
// checks.
TEST(RunControlStops, TheEndStepFollowsEveryKindOfStop)
{
    // T1 on the density grid, so that every stop has a grid to release.
    struct Case {
        const char* name;
        // Both functions may be left empty; the loop tests them before use. With no answer set,
        // the fakes let every computation succeed.
        std::function<bool(const TCall&)> answer;
        std::function<void(TForm1&)> set;
        Strings messages;
        Strings exceptions;
        // Includes the call that failed or threw: a division by zero in T31 is the third call,
        // after T1 and T2.
        std::size_t calls;
    };
    const Case cases[] = {
        {"the last zone ran", {}, {}, {}, {}, 4},
        {"a computation fails", [](const TCall& c) { return c.Zone != "T2"; }, {}, {}, {}, 2},
        {"a later zone's check", {}, [](TForm1& w) { w.gridT3->SetText(""); },
         {"Elevation grid for T31 is required field"}, {}, 2},
        {"a conversion error", {}, [](TForm1& w) { w.txt_increment2->SetText("x"); }, {},
         {"'x' is not a valid floating point value"}, 1},
        {"a floating-point exception",
         [](const TCall& c) -> bool {
             // Thrown inside the computation, the exception passes through the whole run before
             // the layer shows it, so the end step cannot rely on the normal return path.
             if (c.Zone == "T31") throw EZeroDivide();
             return true;
         },
         {}, {}, {"Floating point division by zero"}, 3},
        {"out of memory",
         [](const TCall&) -> bool { throw std::bad_alloc(); }, {}, {}, {"Out of memory"}, 1},
        {"an exception of no known kind", [](const TCall&) -> bool { throw 42; }, {}, {}, {""}, 1},
    };
    for (const Case& c : cases) {
        testsupport::DialogScript script;
        TRunBench bench;
        apptest::WriteDensityGrid(bench.Dir.Path("density.grd"));
        bench.W->txt_densgrd->SetText(bench.Dir.Path("density.grd"));
        bench.W->rg_dens1->SetItemIndex(0);
        if (c.set) c.set(*bench.W);
        // Holding c by reference is sound because the table outlives the bench of each pass. The
        // wrapper drops the call's number, which the rows do not use.
        if (c.answer) bench.Fakes.Answer = [&c](const TCall& call, std::size_t) { return c.answer(call); };
        bench.Calc();
        ASSERT_EQ(bench.Fakes.Calls.size(), c.calls) << c.name;
        for (const TCall& call : bench.Fakes.Calls) {
            // The window must be off and the grid loaded during every computation, including those
            // of zones with constant density, as T1 alone selects the grid.
            EXPECT_FALSE(call.WindowEnabled) << c.name;
            EXPECT_NE(call.DensityGrid, nullptr) << c.name;
        }
        EXPECT_EQ(script.Messages(), c.messages) << c.name;
        EXPECT_EQ(script.Exceptions(), c.exceptions) << c.name;
        EXPECT_TRUE(bench.W->Enabled()) << c.name;
        EXPECT_EQ(bench.W->DensityGrid, nullptr) << c.name;
        EXPECT_FALSE(bench.W->RunActive()) << c.name;
    }
}

TEST_F(RunControl, WindowIsEnabledUntilTheFirstCallAndDisabledForTheLaterZonesChecks)
{
    // A check of the first zone that runs: the window is still enabled.
    {
        // The probe notes whether the window is enabled each time a message comes up. Each one
        // lives in its own block, so it is gone before the next is made and its list holds the
        // message of one run only.
        apptest::TEnabledAtMessage probe(*W);
        W->txt_k1->SetText("2");
        Calc();
        EXPECT_EQ(probe.States, std::vector<bool>{true});
    }
    // A check of a later zone: disabled since T1's first call.
    {
        apptest::TEnabledAtMessage probe(*W);
        // With T1's points back at 0, the fault moves to T31. T1 and T2 have been computed by
        // then, so the window is already off when the message comes.
        W->txt_k1->SetText("0");
        W->txt_k3i->SetText("2");
        Calc();
        EXPECT_EQ(probe.States, std::vector<bool>{false});
    }
    // T2's grid is checked in its ring loop, after the window went off.
    {
        apptest::TEnabledAtMessage probe(*W);
        W->txt_k3i->SetText("0");
        // With T2 alone no computation has been called before the message, and yet the window is
        // off. The window thus goes off on entering the ring loop, ahead of the grid check made
        // there.
        CheckZones(*W, {2});
        W->gridT0->SetText("");
        Calc();
        EXPECT_EQ(probe.States, std::vector<bool>{false});
    }
    EXPECT_EQ(Script.Messages(), (Strings{kPoints, kPoints, "Elevation grid for T2 is required field"}));
    EXPECT_TRUE(W->Enabled());
}

TEST_F(RunControl, RangeCheckOfTheDataFileBeforeAnyZone)
{
    // The data file cannot be opened: the check's message, then the run's.
    W->dataPath->SetText(Dir.Path("none.dat"));
    Calc();
    EXPECT_TRUE(Fakes.Calls.empty());
    // Both messages are expected, in this order: the check names the file that it could not open,
    // and the run then reports the range as it does for bad coordinates.
    EXPECT_EQ(Script.Messages(), (Strings{"Error by opening file " + Dir.Path("none.dat"), kRange}));
    // User coordinates are not checked: the file is not even opened.
    W->CMB_dataCoord->SetItemIndex(11);
    CheckZones(*W, {1, 2});
    W->cmb_gridt1->SetItemIndex(8);
    W->CMB_gridCoord->SetItemIndex(8);
    Calc();
    EXPECT_EQ(Fakes.Rings(), (Strings{"T1 0-250", "T2 250-5240"}));
    // Still the two messages of the first run. The path still names a file that does not exist, so
    // any attempt to open it would have added a third.
    EXPECT_EQ(Script.Messages().size(), 2u);
}

// Tries to start a second run from inside the first in three ways: a click on the disabled button,
// a direct call of the handler, and the accelerator with the window enabled. A second run would
// add rings to the list compared at the end.
TEST_F(RunControl, AClickOrTheAcceleratorDuringARunStartsNoSecondRun)
{
    CheckZones(*W, {1});
    W->txt_subt1->SetText("100");
    W->Show();
    // The key press is turned into a shortcut only for an active window, so the window is shown
    // and activated, and the pending events are handled, before the test goes on.
    QApplication::setActiveWindow(W->Widget());
    QApplication::processEvents();
    // Count the clicks that reach the button's handler.
    int clicks = 0;
    // The original handler is kept and called from the wrapper, so that counting the clicks does
    // not change what a click does.
    const TNotifyEvent handler = W->btn_Calc->OnClick;
    W->btn_Calc->OnClick = [&](TObject* sender) {
        ++clicks;
        handler(sender);
    };
    bool clickedWhileDisabled = true;
    Fakes.Answer = [&](const TCall&, std::size_t n) {
        // Only the first ring makes the attempts. The second ring lets the run end normally, which
        // shows that the refused starts did not disturb it.
        if (n == 0) {
            W->btn_Calc->Click();  // the disabled button takes no click
            // The click that started the run has already been counted, so clicks is 1 here unless
            // the disabled button let another one through.
            clickedWhileDisabled = clicks > 1;
            W->btn_CalcClick(nullptr);  // the handler itself refuses while a run goes on
            // Even with the window enabled again (as it is while a message of
            // the run is up), the accelerator starts nothing.
            W->SetEnabled(true);
            QTest::keyClick(W->Widget(), Qt::Key_C, Qt::AltModifier);
            // The click follows the key press through the event loop, so it is awaited for up to 5
            // seconds. The count goes from 1 to 2: the handler was reached, and still no run may
            // start.
            EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 2; }, 5000));
            // Puts the window back as the run had left it before the computation returns.
            W->SetEnabled(false);
        }
        return true;
    };
    Calc();
    EXPECT_FALSE(clickedWhileDisabled);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Fakes.Rings(), (Strings{"T1 0-100", "T1 100-250"}));
    EXPECT_TRUE(Script.Messages().empty());
    W->Hide();
}

TEST_F(RunControl, TheAcceleratorStartsARun)
{
    CheckZones(*W, {1});
    W->Show();
    QApplication::setActiveWindow(W->Widget());
    QApplication::processEvents();
    // The button is pressed and released as if clicked, then raises its click.
    QTest::keyClick(W->Widget(), Qt::Key_C, Qt::AltModifier);
    // The run starts from the event loop and not inside keyClick, so the test waits until the fake
    // has been called before it compares the rings.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Fakes.Calls.empty(); }, 5000));
    EXPECT_EQ(Fakes.Rings(), Strings{"T1 0-250"});
    W->Hide();
}

namespace {

std::vector<TProgressForm*> ProgressWindows()
{
    // The progress windows are reached through global pointers, one per kind of computation. The
    // list is built anew at each call, so it holds the pointers as they are at that moment.
    return {FormT1, Form2, FormT2p, Form3, Form3p, Form4, Form4p};
}

}  // namespace

// A close during a run is only noted: it asks every progress window to abort and leaves the main
// window open. The run then stops after the current computation, and the end step closes the
// window, which saves the settings.
TEST_F(RunControl, ClosingTheWindowDuringARunEndsTheRunThenClosesAndSaves)
{
    for (TProgressForm* w : ProgressWindows()) ASSERT_NE(w, nullptr);
    CheckZones(*W, {1, 2});
    W->txt_subt1->SetText("100;200");
    // Differs from the 166730 of the start, so the value found in the file below can only come
    // from this edit.
    W->txt_dist4->SetText("150000");
    W->Show();
    bool openAfterClose = false;
    std::vector<int> abortFlags;
    Fakes.Answer = [&](const TCall&, std::size_t n) {
        if (n == 0) {
            W->Widget()->close();  // the window frame's close button
            // Sampled inside the computation, straight after the close: the window must still be
            // there, since the run is using it.
            openAfterClose = W->Showing();
            for (TProgressForm* w : ProgressWindows()) abortFlags.push_back(w->AbortRequested);
            W->Close();  // a second close changes nothing
        }
        return true;  // the computation ends early without asking, with true
    };
    Calc();
    EXPECT_TRUE(openAfterClose);
    // All seven windows get the request, not only that of the zone being computed.
    EXPECT_EQ(abortFlags, std::vector<int>(7, 1));
    // T1 had two more rings and T2 was still to come. The computation returned true, so the run
    // cannot go by the return value alone to stop here.
    EXPECT_EQ(Fakes.Rings(), Strings{"T1 0-100"});  // nothing more ran
    EXPECT_FALSE(W->Showing());                     // closed at the end step
    EXPECT_TRUE(W->Enabled());
    EXPECT_TRUE(Script.Messages().empty());
    // Closing saved the settings.
    const auto saved = apptest::FileBytes(Dir.Path("morvel.cfg"));
    // The size is asserted first because the reads below use fixed offsets, up to 1677 and beyond.
    ASSERT_EQ(saved.size(), 3801u);
    double dist4;
    // Offset 1372 is not a multiple of 8, so the bytes are copied into a double rather than read
    // through a cast pointer.
    std::memcpy(&dist4, saved.data() + 1372, 8);
    EXPECT_EQ(dist4, 150000.0);
    // The string is built from a plain character pointer and ends at the first zero byte, so this
    // also checks that the text is terminated in the file.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data()) + 1677), "100;200");
    // The flags belong to windows that are reached through globals, so the test sets them back to
    // 0 rather than leave an abort request behind.
    for (TProgressForm* w : ProgressWindows()) w->AbortRequested = 0;
}

TEST_F(RunControl, AnExceptionAfterTheCloseIsShownBeforeTheWindowCloses)
{
    W->Show();
    bool shownWhileOpen = false;
    // The return type must be written out: the body only throws, so it would be deduced as void,
    // which does not convert to a function returning bool.
    Fakes.Answer = [&](const TCall&, std::size_t) -> bool {
        W->Widget()->close();
        throw EOverflow();
    };
    // Replaces the handler that shows exceptions, to look at the window at the moment of showing.
    // The earlier handler is kept for putting back afterwards.
    auto previous = SetExceptionHandler([&](const std::string& m) {
        shownWhileOpen = W->Showing();
        EXPECT_EQ(m, "Floating point overflow");
    });
    Calc();
    // The lambda refers to locals of this test, so it must not stay installed after the test
    // returns.
    SetExceptionHandler(std::move(previous));
    // The order is what counts: the exception is shown while the window is still up, and the close
    // that was asked for earlier follows after it.
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_EQ(Fakes.Calls.size(), 1u);
    EXPECT_FALSE(W->Showing());
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("morvel.cfg")));
    for (TProgressForm* w : ProgressWindows()) w->AbortRequested = 0;
}
