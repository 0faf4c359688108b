// The small handlers of the main window: the number check of the edits, the
// tab captions, the user-type rule, the dependent controls, the open-file
// dialogs and Exit.
#include "app/Wmain.h"
#include "platform/OpenDialog.h"
#include "platform/SysUtils.h"
#include "tests/app/MainWindowHelpers.h"
#include "tests/support/DialogScript.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace platform;

namespace {

using Strings = std::vector<std::string>;

// The fixture gives a test a main window of its own, a temporary folder for its configuration file
// and a script that collects the messages shown. Members are built in declaration order, so Dir
// must stay above W, whose path comes from it; it is also destroyed after W. The tests drive the
// controls (DoExit, Click, UserSelect) instead of calling handlers by name, so they also check
// that a control is wired to its handler.
class Handlers : public ::testing::Test {
protected:
    gridtest::TTempDir Dir;
    apptest::TTestMainWindow W{Dir.Path("morvel.cfg")};
    testsupport::DialogScript Script;

    Strings TabCaptions() const
    {
        return {W->TabSheet1->Caption(), W->TabSheet2->Caption(), W->TabSheet3->Caption(), W->TabSheet4->Caption()};
    }
    // The order is T1, T2, T31, T32, so index 3 of an expected vector stands for chb_increment3o.
    std::vector<bool> IncrementOnlyShown() const
    {
        return {W->chb_increment1->Visible(), W->chb_increment2->Visible(), W->chb_increment3i->Visible(),
                W->chb_increment3o->Visible()};
    }
};

// Neighbouring captions share a bound: the distances 0, 250, 5240, 28800 and 166730 give four
// rings, and a new txt_dist1 shows in both T1 and T2.
const Strings kStartCaptions = {"T1(0 - 250m)", "T2(250 - 5240m)", "T31(5240 - 28800m)", "T32(28800 - 166730m)"};

}  // namespace

TEST_F(Handlers, NumberCheckOfEachEditAndTheTabCaptionsAsTyped)
{
    // The edit is held as a pointer to member because each case builds a new window and picks the
    // edit out of that one.
    struct Case {
        TEdit* TForm1::*edit;
        const char* text;
        Strings messages;
        Strings captions;
    };
    // An accepted distance enters the captions as text, not as a number: "300.0" keeps its
    // decimal, and " 166735" passes the check with its leading blank, which gives two blanks after
    // the dash. An empty text brings no message, yet leaves the captions alone. txt_k1 refuses
    // "1.5" while seg takes "1e3", so the edits do not share one number format.
    const Case cases[] = {
        {&TForm1::txt_dist1, "300", {}, {"T1(0 - 300m)", "T2(300 - 5240m)", kStartCaptions[2], kStartCaptions[3]}},
        {&TForm1::txt_dist1, "300.0", {}, {"T1(0 - 300.0m)", "T2(300.0 - 5240m)", kStartCaptions[2], kStartCaptions[3]}},
        {&TForm1::txt_dist4, " 166735", {}, {kStartCaptions[0], kStartCaptions[1], kStartCaptions[2], "T32(28800 -  166735m)"}},
        {&TForm1::txt_dist1, "abc", {"abc Is not a number"}, kStartCaptions},
        {&TForm1::txt_dist1, "", {}, kStartCaptions},
        {&TForm1::txt_k1, "1.5", {"1.5 Is not a number"}, kStartCaptions},
        {&TForm1::txt_k3o, "3", {}, kStartCaptions},
        {&TForm1::txt_dens, "2,67", {"2,67 Is not a number"}, kStartCaptions},
        {&TForm1::txt_dens, "2.67", {}, kStartCaptions},
        {&TForm1::seg, "1e3", {}, kStartCaptions},  // a number, but no distance: captions stay
        {&TForm1::txt_segt3o, "30s", {"30s Is not a number"}, kStartCaptions},
        {&TForm1::txt_increment2, "-0.5", {}, kStartCaptions},
    };
    for (const Case& c : cases) {
        // This script hides the fixture's, so Messages() holds what this case alone produced.
        testsupport::DialogScript script;
        // With one window for the whole table, the 300 of the first case would still stand in the
        // captions of a later one.
        apptest::TTestMainWindow w(Dir.Path("none.cfg"));
        TEdit* edit = (*w).*c.edit;
        w->txt_dist0->SetText("7");  // typed but not left: no caption follows it
        edit->SetText(c.text);
        edit->DoExit();
        EXPECT_EQ(script.Messages(), c.messages) << edit->Name() << " " << c.text;
        // Captions that differ from the start ones mark a case in which they were rebuilt. The 7
        // typed into txt_dist0 must then show as well, although that edit was not left.
        if (c.captions != kStartCaptions) {
            // The captions copy every distance edit as it stands.
            Strings expected = c.captions;
            // Index 3 is the character after "T1(", so "T1(0 - 300m)" becomes "T1(7 - 300m)".
            expected[0].replace(3, 1, "7");
            EXPECT_EQ(Strings({w->TabSheet1->Caption(), w->TabSheet2->Caption(), w->TabSheet3->Caption(),
                               w->TabSheet4->Caption()}),
                      expected)
                << edit->Name() << " " << c.text;
        } else {
            // The 0 still standing in T1 proves that nothing was rebuilt, since a rebuild would
            // have picked up the 7.
            EXPECT_EQ(Strings({w->TabSheet1->Caption(), w->TabSheet2->Caption(), w->TabSheet3->Caption(),
                               w->TabSheet4->Caption()}),
                      kStartCaptions)
                << edit->Name() << " " << c.text;
        }
        EXPECT_EQ(edit->Text(), c.text);  // the text stays as typed
    }
}

TEST_F(Handlers, EveryNumberEditIsCheckedWhenTheFocusLeavesItAndNoOtherEditIs)
{
    const char* numberEdits[] = {"txt_dens",   "txt_dist0",      "txt_dist1",       "txt_k1",     "txt_increment1",
                                 "seg",        "txt_dist2",      "txt_k2",          "txt_increment2",
                                 "txt_dist3",  "txt_k3i",        "txt_increment3i", "txt_segt3i", "txt_dist4",
                                 "txt_segt3o", "txt_k3o",        "txt_increment3o"};
    Strings expected;
    for (const char* name : numberEdits) {
        auto* edit = dynamic_cast<TEdit*>(W->FindComponent(name));
        // An unknown name or a control of another kind gives null here, so the test stops before
        // using it.
        ASSERT_NE(edit, nullptr) << name;
        edit->SetText("x");
        edit->DoExit();
        expected.push_back("x Is not a number");
    }
    // These edits hold file paths and subzone lists such as "1000;2000", so leaving them with "x"
    // must stay silent.
    for (TEdit* edit : {W->dataPath, W->txt_densgrd, W->txt_grdt1, W->gridT0, W->gridT3, W->gridT3o, W->txt_subt1,
                        W->txt_subt2, W->txt_subt31, W->txt_subt32}) {
        edit->SetText("x");
        edit->DoExit();
    }
    // One comparison covers both loops: 17 messages in the order of the names, and a message from
    // the second loop would make the list longer.
    EXPECT_EQ(Script.Messages(), expected);
}

TEST_F(Handlers, AFailedCheckGivesTheFocusBack)
{
    W->Show();
    // Keyboard focus needs an active window, so the window is shown and activated first, and
    // pending events are run before the focus is tested.
    QApplication::setActiveWindow(W->Widget());
    QApplication::processEvents();
    W->txt_dist1->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(W->txt_dist1->Focused());
    W->txt_dist1->SetText("abc");
    // The check is reached through a real focus change here, not through DoExit. Events are
    // processed before the result is read, so that a focus handed back after the move is seen.
    W->txt_k1->SetFocus();  // the user moves on
    QApplication::processEvents();
    // One message, not two: giving the focus back does not set off a second check of the same
    // text.
    EXPECT_EQ(Script.Messages(), Strings{"abc Is not a number"});
    EXPECT_TRUE(W->txt_dist1->Focused());
    EXPECT_EQ(TabCaptions(), kStartCaptions);
    // Once it holds a number, the focus may leave.
    W->txt_dist1->SetText("260");
    W->txt_k1->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(W->txt_k1->Focused());
    EXPECT_EQ(W->TabSheet1->Caption(), "T1(0 - 260m)");
    EXPECT_EQ(Script.Messages().size(), 1u);
    W->Hide();
}

// Leaving a points edit that holds a count above zero hides its box and shows the other three
// without looking at their edits. The boxes therefore reflect the last edit left with an integer
// in it, not the four texts together.
TEST_F(Handlers, LeavingAPointsEditHidesItsOwnCalcOnlyIncrementBoxAndShowsTheOthers)
{
    EXPECT_EQ(IncrementOnlyShown(), std::vector<bool>(4, true));
    W->txt_k1->SetText("5");
    W->txt_k1->DoExit();
    EXPECT_EQ(IncrementOnlyShown(), (std::vector<bool>{false, true, true, true}));
    W->txt_k2->SetText("3");
    W->txt_k2->DoExit();  // txt_k1 still holds 5, its box shows all the same
    EXPECT_EQ(IncrementOnlyShown(), (std::vector<bool>{true, false, true, true}));
    W->txt_k2->SetText("0");
    W->txt_k2->DoExit();
    EXPECT_EQ(IncrementOnlyShown(), std::vector<bool>(4, true));
    // A negative count acts like zero: leaving txt_k3o with 2 hides its box, and leaving txt_k3i
    // with -2 then brings all four back.
    W->txt_k3o->SetText("2");
    W->txt_k3o->DoExit();
    W->txt_k3i->SetText("-2");
    W->txt_k3i->DoExit();
    EXPECT_EQ(IncrementOnlyShown(), std::vector<bool>(4, true));
    // A text that is no integer changes no box.
    W->txt_k3o->DoExit();
    // txt_k3o still holds 2, so leaving it again has hidden its box. An accepted 2 in txt_k1 would
    // now show that box and hide chb_increment1; the refused "2.0" does neither.
    W->txt_k1->SetText("2.0");
    W->txt_k1->DoExit();
    EXPECT_EQ(IncrementOnlyShown(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(Script.Messages(), Strings{"2.0 Is not a number"});
}

TEST_F(Handlers, UserCoordinatesImposeTheUserTypeAndLeaveOutT31AndT32)
{
    W->cmb_gridt1->SetItemIndex(5);  // the user's own choices, overwritten below
    W->chb_check->SetChecked(false);
    // UserSelect raises the change event as a user's choice does, which SetItemIndex does not.
    // Entry 11 is the last of twelve, "User X-easting, Y-northing".
    W->CMB_dataCoord->UserSelect(11);
    EXPECT_EQ(W->cmb_densgrd->ItemIndex(), 11);
    EXPECT_EQ(W->cmb_gridt1->ItemIndex(), 8);
    // CMB_gridCoord has nine entries with the user type at 8, so the data list's index 11 cannot
    // simply be copied to it.
    EXPECT_EQ(W->CMB_gridCoord->ItemIndex(), 8);
    for (TControl* c : std::initializer_list<TControl*>{W->cmb_densgrd, W->cmb_gridt1, W->CMB_gridCoord, W->CHB_T3,
                                                          W->CHB_T3o})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_FALSE(W->TabSheet3->SheetEnabled());
    EXPECT_FALSE(W->TabSheet4->SheetEnabled());
    EXPECT_TRUE(W->TabSheet2->SheetEnabled());
    // The caption of chb_check is "Don't check coordinates range", so a checked box means that the
    // range check is off.
    EXPECT_TRUE(W->chb_check->Checked());
    EXPECT_FALSE(W->CHB_T3->Checked());
    EXPECT_FALSE(W->CHB_T3o->Checked());

    W->cmb_densgrd->SetItemIndex(4);
    W->CMB_dataCoord->UserSelect(0);  // back to "JTSK(x,y)"
    // The lists do not return to what was chosen before (cmb_gridt1 held 5) and do not copy the
    // data list's entry 0 either; they go to a fixed default.
    for (TComboBox* list : {W->cmb_densgrd, W->cmb_gridt1, W->CMB_gridCoord}) {
        EXPECT_EQ(list->Text(), "JTSK03 (x,y)") << list->Name();
        EXPECT_TRUE(list->Enabled());
    }
    EXPECT_TRUE(W->TabSheet3->SheetEnabled());
    EXPECT_TRUE(W->TabSheet4->SheetEnabled());
    EXPECT_FALSE(W->chb_check->Checked());
    EXPECT_TRUE(W->CHB_T3->Enabled());
    EXPECT_TRUE(W->CHB_T3o->Enabled());
    EXPECT_FALSE(W->CHB_T3->Checked());  // not checked again
    EXPECT_FALSE(W->CHB_T3o->Checked());

    // Any other type puts the lists back, whatever they held.
    W->cmb_gridt1->SetItemIndex(6);
    W->chb_check->SetChecked(true);
    // A change between two ordinary types, here 0 to 10, resets the lists and chb_check too, so a
    // choice made in them lasts only if it follows the choice of the data type.
    W->CMB_dataCoord->UserSelect(10);
    EXPECT_EQ(W->cmb_gridt1->ItemIndex(), 1);
    EXPECT_FALSE(W->chb_check->Checked());

    // Set in code, the list raises no change: nothing follows it.
    W->CMB_dataCoord->SetItemIndex(11);
    EXPECT_TRUE(W->TabSheet3->SheetEnabled());
    EXPECT_EQ(W->cmb_gridt1->ItemIndex(), 1);
}

TEST_F(Handlers, CalcOnlyIncrementSetsItsPointsToZeroAndDisablesThem)
{
    struct Case {
        TCheckBox* TForm1::*box;
        TEdit* TForm1::*points;
        TLabel* TForm1::*label;
    };
    const Case cases[] = {
        {&TForm1::chb_increment1, &TForm1::txt_k1, &TForm1::Label33},
        {&TForm1::chb_increment2, &TForm1::txt_k2, &TForm1::Label34},
        {&TForm1::chb_increment3i, &TForm1::txt_k3i, &TForm1::Label36},
        {&TForm1::chb_increment3o, &TForm1::txt_k3o, &TForm1::Label38},
    };
    for (const Case& c : cases) {
        TEdit* points = (*W).*c.points;
        TLabel* label = (*W).*c.label;
        points->SetText("4");
        ((*W).*c.box)->Click();
        EXPECT_EQ(points->Text(), "0") << points->Name();
        EXPECT_FALSE(points->Enabled()) << points->Name();
        EXPECT_FALSE(label->Enabled()) << points->Name();
        ((*W).*c.box)->Click();
        // Unchecking the box enables the edit again but does not bring back the 4: the old count
        // is lost.
        EXPECT_EQ(points->Text(), "0") << points->Name();
        EXPECT_TRUE(points->Enabled()) << points->Name();
        EXPECT_TRUE(label->Enabled()) << points->Name();
    }
    // The other zones' edits are untouched.
    W->txt_k2->SetText("3");
    // The two clicks in the loop left this box unchecked, so this click checks it.
    W->chb_increment1->Click();
    EXPECT_EQ(W->txt_k2->Text(), "3");
    EXPECT_TRUE(W->txt_k2->Enabled());
}

TEST_F(Handlers, T1MethodFollowsItsDensityTypeAndSegmentEditsFollowTheirMethods)
{
    // rg_calc1 is set by the handler of rg_dens1: a density grid goes with prisms, a constant
    // density with the polyhedral body.
    W->rg_dens1->Click(0);  // "Density grid"
    EXPECT_EQ(W->rg_calc1->Item(W->rg_calc1->ItemIndex()), "Triangular prisms");
    W->rg_dens1->Click(1);  // "Const density"
    EXPECT_EQ(W->rg_calc1->Item(W->rg_calc1->ItemIndex()), "Polyhedral body");

    struct Case {
        TRadioGroup* TForm1::*method;
        TEdit* TForm1::*segment;
        TLabel* TForm1::*label;
    };
    const Case cases[] = {
        {&TForm1::rg_calc2, &TForm1::seg, &TForm1::Label6},
        {&TForm1::rg_calc3i, &TForm1::txt_segt3i, &TForm1::Label14},
        {&TForm1::rg_calc3o, &TForm1::txt_segt3o, &TForm1::Label15},
    };
    for (const Case& c : cases) {
        TEdit* segment = (*W).*c.segment;
        // Unlike a points edit, a segment edit keeps its text while it is disabled, so going back
        // to the template method finds the same size.
        const std::string text = segment->Text();
        ((*W).*c.method)->Click(1);  // "Triangular prisms"
        EXPECT_FALSE(segment->Enabled()) << segment->Name();
        EXPECT_FALSE(((*W).*c.label)->Enabled()) << segment->Name();
        EXPECT_EQ(segment->Text(), text);
        ((*W).*c.method)->Click(0);  // "Template method"
        EXPECT_TRUE(segment->Enabled()) << segment->Name();
        EXPECT_TRUE(((*W).*c.label)->Enabled()) << segment->Name();
    }
}

TEST_F(Handlers, EachPathButtonOpensTheDialogWithItsTextsAndFillsItsEdit)
{
    struct Seen {
        std::set<TOpenOption> Options;
        std::string Title, Filter, DefaultExt, FileName, InitialDir;
        // The switch is global and can change between two dialogs, so its value is copied at the
        // moment the dialog opens.
        bool Forced;
    };
    std::vector<Seen> seen;
    bool choose = true;
    std::string chosen;
    // The handler stands in for the dialog: true with a FileName is a choice, false a cancel. It
    // records the dialog before writing FileName, so Seen holds what the program had put there.
    auto previous = SetOpenDialogHandler([&](TOpenDialog& d) {
        seen.push_back({d.Options, d.Title, d.Filter, d.DefaultExt, d.FileName, d.InitialDir, ForceCurrentDirectory()});
        if (!choose) return false;
        d.FileName = chosen;
        return true;
    });
    SetForceCurrentDirectory(false);

    struct Case {
        TButton* TForm1::*button;
        TEdit* TForm1::*target;
        const char* title;
        const char* filter;
        const char* ext;
    };
    const char* grid = "Open Elevation Grid";
    const char* gridFilter = "Elevation Grid (*.grd)|*.grd";
    const Case cases[] = {
        {&TForm1::btn_densgrd, &TForm1::txt_densgrd, "Open density Grid", "Density Grid (*.grd)|*.grd", "grd"},
        {&TForm1::btn_gridt1, &TForm1::txt_grdt1, grid, gridFilter, "grd"},
        {&TForm1::btn_gridT2, &TForm1::gridT0, grid, gridFilter, "grd"},
        {&TForm1::btn_gridT3, &TForm1::gridT3, grid, gridFilter, "grd"},
        {&TForm1::btn_gridT3o, &TForm1::gridT3o, grid, gridFilter, "grd"},
        {&TForm1::btn_path, &TForm1::dataPath, "Path for data file - select any *.xyz or *.dat file",
         "Data file - x,y,point,h (*.*)|*.*", "dat"},
    };
    const std::set<TOpenOption> options = {TOpenOption::ofHideReadOnly, TOpenOption::ofNoChangeDir,
                                           TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
    for (const Case& c : cases) {
        TEdit* target = (*W).*c.target;
        chosen = Dir.Path(target->Name() + ".grd");
        // The buttons share one dialog object, so a name left from an earlier use must be cleared
        // before the dialog opens.
        W->OpenDialog1->FileName = "left over";
        ((*W).*c.button)->Click();
        ASSERT_FALSE(seen.empty());
        // The reference is good until the next click, when the handler appends to seen and may
        // move its elements.
        const Seen& s = seen.back();
        EXPECT_EQ(s.Options, options) << target->Name();
        EXPECT_EQ(s.Title, c.title);
        EXPECT_EQ(s.Filter, c.filter);
        EXPECT_EQ(s.DefaultExt, c.ext);
        EXPECT_EQ(s.FileName, "");
        EXPECT_EQ(s.InitialDir, "");
        EXPECT_EQ(target->Text(), chosen);
        // Cancelled: the edit keeps its text.
        choose = false;
        ((*W).*c.button)->Click();
        EXPECT_EQ(target->Text(), chosen);
        choose = true;
    }
    // Only the data-path button turns on the working-folder switch, before
    // its dialog opens, and nothing turns it off.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_FALSE(seen[i].Forced) << i;
    EXPECT_TRUE(seen[10].Forced);
    W->btn_gridt1->Click();
    EXPECT_TRUE(seen.back().Forced);
    EXPECT_EQ(DialogStartFolder(*W->OpenDialog1), QDir::currentPath().toStdString());
    // The handler refers to locals of this test and the switch is global, so both are put back at
    // the end for the tests that follow.
    SetOpenDialogHandler(std::move(previous));
    SetForceCurrentDirectory(false);
    EXPECT_TRUE(Script.Messages().empty());
}

TEST_F(Handlers, ExitClosesTheWindowAndSavesTheSettings)
{
    W->Show();
    W->txt_subt2->SetText("1000;2000");
    W->btn_Exit->Click();
    EXPECT_FALSE(W->Showing());
    const auto saved = apptest::FileBytes(Dir.Path("morvel.cfg"));
    // The size is asserted first because the next check reads at byte 2189, which a shorter file
    // might not have.
    ASSERT_EQ(saved.size(), 3801u);
    // The text is read up to its first zero byte, so this also shows that the saved field ends
    // right after "1000;2000".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data()) + 2189), "1000;2000");
}
