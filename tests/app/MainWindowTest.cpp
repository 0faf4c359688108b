// Start-up and the main window: the defaults of a first start, the controls
// and their arrangement, the progress windows.
#include "app/Wmain.h"
#include "platform/Application.h"
#include "tests/support/ProgramWindows.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

// The tests below share one set of windows through global pointers such as Form1 and FormT1, where
// the handler tests build a window each. A test that changes a shared window therefore puts it
// back before it ends: the first tab is selected again, windows are hidden and CancelRequested
// returns to 0. The call stands in the initialiser of a namespace-scope constant, so it runs
// before the first test does.
const auto* const kStartUp = testsupport::AddProgramWindows();

template <class T>
T* Control(const char* name)
{
    return dynamic_cast<T*>(Form1->FindComponent(name));
}

}  // namespace

TEST(StartUp, FirstStartShowsTheConstructorsDefaults)
{
    // The rest of the test reads through Form1, so a null pointer has to end it here.
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm, Form1);
    // The form's own caption, replaced when the window is created.
    EXPECT_EQ(TForm1(nullptr).Caption(), "Morvel");
    EXPECT_EQ(Form1->Caption(), "Morvel32");
    EXPECT_EQ(Form1->ClientWidth(), 1005);
    EXPECT_EQ(Form1->ClientHeight(), 548);

    // The two values of 30 are not the same size: seg is in metres and txt_segt3o in seconds, as
    // their labels say.
    const std::pair<TEdit*, const char*> texts[] = {
        {Form1->txt_dist0, "0"},    {Form1->txt_dist1, "250"},    {Form1->txt_dist2, "5240"},
        {Form1->txt_dist3, "28800"}, {Form1->txt_dist4, "166730"}, {Form1->txt_dens, "1"},
        {Form1->seg, "30"},         {Form1->txt_segt3i, "3"},     {Form1->txt_segt3o, "30"},
        {Form1->txt_k1, "0"},       {Form1->txt_increment3o, "0"}, {Form1->dataPath, ""},
    };
    for (const auto& [edit, text] : texts) EXPECT_EQ(edit->Text(), text) << edit->Name();

    // The default is not the first entry of the data list, which is "JTSK(x,y)", so a list left at
    // index 0 fails here.
    for (TComboBox* list : {Form1->CMB_dataCoord, Form1->cmb_densgrd, Form1->cmb_gridt1, Form1->CMB_gridCoord})
        EXPECT_EQ(list->Text(), "JTSK03 (x,y)") << list->Name();
    for (TComboBox* list : {Form1->cmb_formatt1, Form1->CMB_FormatT2, Form1->CMB_FormatT3i, Form1->CMB_FormatT3o})
        EXPECT_EQ(list->Text(), "Geosoft DOS") << list->Name();
    for (TComboBox* list : {Form1->cmb_inter1, Form1->cmb_inter2, Form1->cmb_inter3i, Form1->cmb_inter3o})
        EXPECT_EQ(list->Text(), "Bilinear interpolation") << list->Name();
    // The selected item is compared by its text, so a changed order of the items without a
    // matching change of the index is noticed.
    for (TRadioGroup* group : {Form1->rg_dens1, Form1->rg_dens2, Form1->rg_dens3i, Form1->rg_dens3o})
        EXPECT_EQ(group->Item(group->ItemIndex()), "Const density") << group->Name();
    for (TRadioGroup* group : {Form1->rg_calc2, Form1->rg_calc3i, Form1->rg_calc3o})
        EXPECT_EQ(group->Item(group->ItemIndex()), "Template method") << group->Name();

    EXPECT_EQ(Form1->TabSheet1->Caption(), "T1(0 - 250m)");
    EXPECT_EQ(Form1->TabSheet2->Caption(), "T2(250 - 5240m)");
    EXPECT_EQ(Form1->TabSheet3->Caption(), "T31(5240 - 28800m)");
    EXPECT_EQ(Form1->TabSheet4->Caption(), "T32(28800 - 166730m)");
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabSheet1);

    // T1 starts with the interpolated height and the other three zones without it.
    EXPECT_TRUE(Form1->chb_inter1->Checked());
    for (TCheckBox* box : {Form1->chb_inter2, Form1->chb_inter3i, Form1->chb_inter3o, Form1->chb_check,
                           Form1->chb_fix1, Form1->chb_increment1})
        EXPECT_FALSE(box->Checked()) << box->Name();
    for (TCheckBox* box : {Form1->CHB_T1, Form1->CHB_T2, Form1->CHB_T3, Form1->CHB_T3o})
        EXPECT_TRUE(box->Checked()) << box->Name();

    // Run parameters.
    EXPECT_EQ(Form1->Dist0, 0.0);
    EXPECT_EQ(Form1->Dist1, 250.0);
    EXPECT_EQ(Form1->Dist2, 5240.0);
    EXPECT_EQ(Form1->Dist3, 28800.0);
    EXPECT_EQ(Form1->Dist4, 166730.0);
    EXPECT_EQ(Form1->ConstDensity, 1.0);
    EXPECT_EQ(Form1->UseDensityGrid, 0);
    // The run parameters do not mirror the controls at the start: this one is 0 although
    // chb_inter1 is checked, and SegmentSize is 0 although seg shows 30.
    EXPECT_EQ(Form1->UseInterpolatedHeight, 0);
    EXPECT_EQ(Form1->SegmentSize, 0.0);
    EXPECT_EQ(Form1->Increment, 0.0);
    EXPECT_EQ(Form1->PointsAround, 0);
    // No density grid is held at the start, so code that reads DensityGrid has to allow for null.
    EXPECT_EQ(Form1->DensityGrid, nullptr);
    EXPECT_TRUE(Form1->SubzonesT1.empty() && Form1->SubzonesT32.empty());
}

// "Polyhedral body" is item 1. The group is disabled, so Click(0) has no effect and the index
// stays at 1, while a choice in rg_dens1 can still move it.
TEST(StartUp, T1MethodIsInformationOnly)
{
    TRadioGroup* method = Form1->rg_calc1;
    EXPECT_FALSE(method->Enabled());
    EXPECT_EQ(method->Item(method->ItemIndex()), "Polyhedral body");
    method->Click(0);  // the user cannot click it
    EXPECT_EQ(method->ItemIndex(), 1);
}

TEST(MainWindow, HoldsEveryControlOnceWithItsKindCaptionAndHint)
{
    // 128 controls and the open-file dialog.
    EXPECT_EQ(Form1->ComponentCount(), 128);
    EXPECT_NE(Form1->OpenDialog1, nullptr);
    std::set<std::string> names;
    // The set refuses a name it already holds and returns false in second, so two components of
    // the same name fail. Lookups by name through FindComponent rely on this.
    for (int i = 0; i < Form1->ComponentCount(); ++i) EXPECT_TRUE(names.insert(Form1->Component(i)->Name()).second);

    struct Case {
        const char* name;
        const char* caption;  // label, button, box or group caption
        const char* hint;
    };
    // The texts are compared character by character, with their spelling, the double blank in
    // "Open dialog for  data path" and the trailing blank in the hint of chb_inter1. A change to a
    // text in the form needs the same change here. The & in "&Calc" marks the access key and is
    // part of the caption.
    const Case cases[] = {
        {"Label1", "Data file (x,y,point,h)", ""},
        {"btn_path", "...", "Open dialog for  data path"},
        {"chb_check", "Don't check coordinates range", "If check than no check for Slovakia coordinate range."},
        {"Label44", "v. 05.10.2016", ""},
        {"Label33", "+- points above and below the point of calc", ""},
        {"Label58", "Increment parametres:", ""},
        {"Label6", "Segment size  (<= cell size) [m]", ""},
        {"Label15", "Template segment size (<=  cell size) [sec]", ""},
        {"Label9", "Elevation grid -ETRS89", ""},
        {"chb_fix2", "Fixed  inner distance forsubzone", "If checked, inner subzone distance is set to T2 inner distance"},
        {"chb_increment3o", "Calc only Increment",
         "If checked, don't calc topocorrections for point of calc height for points arounds = 0"},
        {"chb_inter1", "Use interpolated height",
         "If checked interpolated height is use instead of calculation point height "},
        {"rg_calc1", "Calculation method info",
         "Polyhedral body is used for constant density. Triangular prisms for density grid."},
        {"rg_calc2", "Calculation method",
         "Polyhedral body is a little bit more accurately than template method, but  by far slowly."},
        {"btn_gridT3o", "...", "Open dialog for T3o grid path"},
        {"CHB_T3", "Calc T31", "Uncheck for not calc T3i topocorrection"},
        {"btn_Calc", "&Calc", "Start topocorrection calculations."},
        {"btn_Exit", "&Exit", "End program."},
    };
    for (const Case& c : cases) {
        TControl* control = Form1->FindComponent(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        std::string caption;
        // The caption is read through the control's own kind. A control that is none of these four
        // leaves the string empty, which fails because each case expects a caption.
        if (auto* l = dynamic_cast<TLabel*>(control)) caption = l->Caption();
        else if (auto* b = dynamic_cast<TButton*>(control)) caption = b->Caption();
        else if (auto* x = dynamic_cast<TCheckBox*>(control)) caption = x->Caption();
        else if (auto* r = dynamic_cast<TRadioGroup*>(control)) caption = r->Caption();
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(control->Hint(), c.hint) << c.name;
    }

    // The lists.
    ASSERT_EQ(Form1->CMB_dataCoord->ItemCount(), 12);
    EXPECT_EQ(Form1->CMB_dataCoord->Item(0), "JTSK(x,y)");
    EXPECT_EQ(Form1->CMB_dataCoord->Item(10), "ETRS89 (lon, lat)");
    EXPECT_EQ(Form1->CMB_dataCoord->Item(11), "User X-easting, Y-northing");
    ASSERT_EQ(Form1->CMB_gridCoord->ItemCount(), 9);
    EXPECT_EQ(Form1->CMB_gridCoord->Item(7), "UTM-U-34(x,y)");
    EXPECT_EQ(Form1->CMB_gridCoord->Item(8), "User X-easting, Y-northing");
    EXPECT_EQ(Form1->cmb_formatt1->Item(1), "Surfer 6 binary");
    // Entry 1 lacks the blank that cmb_formatt1 has in "Surfer 6 binary", so a comparison by text
    // that fits one list misses in the other.
    EXPECT_EQ(Form1->CMB_FormatT3o->Item(1), "Surfer6 binary");
    EXPECT_EQ(Form1->cmb_inter2->Item(2), "Bicubic spline");
    EXPECT_EQ(Form1->rg_calc3o->Item(1), "Triangular prisms");

    // The ETRS89 tabs have no grid coordinate list; each edit sits on its tab.
    EXPECT_EQ(Form1->FindComponent("cmb_gridt3"), nullptr);
    EXPECT_EQ(Form1->txt_dist4->Parent(), Form1->TabSheet4);
    EXPECT_EQ(Form1->seg->Parent(), Form1->TabSheet2);
    EXPECT_EQ(Form1->txt_dens->Parent(), Form1->GroupBox1);
    EXPECT_EQ(Form1->CHB_T3o->Parent(), Form1->GroupBox3);
}

TEST(MainWindow, ScreenshotHasTheClientSize)
{
    Form1->Show();
    // Showing a window leaves layout and paint events in the queue; they are run before the
    // picture is taken.
    QApplication::processEvents();
    QPixmap shot = Form1->Widget()->grab();
    EXPECT_EQ(shot.width(), 1005);
    EXPECT_EQ(shot.height(), 548);
    EXPECT_TRUE(shot.save("main-window.png"));  // in the build folder, for anyone to look at
    // The Exit button sits at the bottom right, right of Calc.
    QWidget* exitButton = Form1->btn_Exit->Widget();
    QWidget* calcButton = Form1->btn_Calc->Widget();
    // Qt gives x() and y() relative to the parent widget, so these comparisons count on the
    // buttons and the page control having the same parent.
    EXPECT_GT(exitButton->x(), calcButton->x());
    EXPECT_LE(exitButton->geometry().right(), 1005);
    EXPECT_GT(exitButton->y(), Form1->PageControl1->Widget()->geometry().bottom());
    // The other tabs too, then back to the first.
    for (TTabSheet* sheet : {Form1->TabSheet2, Form1->TabSheet3, Form1->TabSheet4}) {
        // The picture holds what the window shows at that moment, so a tab has to be made active,
        // and the events run, before it is grabbed.
        Form1->PageControl1->SetActivePage(sheet);
        QApplication::processEvents();
        EXPECT_TRUE(Form1->Widget()->grab().save(QString::fromStdString("main-window-" + sheet->Name() + ".png")));
    }
    // The start-up test expects TabSheet1 to be active on this same form, so the tab is put back
    // in case that test runs later.
    Form1->PageControl1->SetActivePage(Form1->TabSheet1);
    Form1->Hide();
}

TEST(ProgressWindows, CreatedHiddenInOrderWithTheirCaptionsAndCancelButtons)
{
    struct Case {
        // A pointer to the common base lets one table hold the seven forms, which are separate
        // globals.
        TProgressForm* form;
        const char* caption;
        const char* cancel;
    };
    // "&Cancel" and "Cancel" are different expectations: with the & the button has an access key,
    // without it there is none.
    const Case cases[] = {
        {FormT1, "T1 (0 - 250 m)", "&Cancel"},       {Form2, "T2 (250 - 5240 m)", "Cancel"},
        {FormT2p, "T2 (250 - 5240 m)", "&Cancel"},   {Form3, "T31 (5240 - 28800 m)", "&Cancel"},
        {Form3p, "Calc progress", "Cancel"},        {Form4, "T32 (28000 - 166735 m)", "Cancel"},
        {Form4p, "Calc progress", "Cancel"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.form, nullptr);
        EXPECT_FALSE(c.form->Showing()) << c.caption;
        EXPECT_EQ(c.form->Caption(), c.caption);
        EXPECT_EQ(c.form->Button1->Caption(), c.cancel);
        EXPECT_EQ(c.form->CancelRequested, 0);
        EXPECT_EQ(c.form->ClientWidth(), 312);
        EXPECT_EQ(c.form->ClientHeight(), 70);
        // The click is made while the window is hidden and must still set the flag.
        c.form->Button1->Click();
        EXPECT_EQ(c.form->CancelRequested, 1) << c.caption;
        // A flag left at 1 would fail the check for 0 in the Escape test, which uses Form4 as
        // well.
        c.form->CancelRequested = 0;
    }
}

TEST(ProgressWindows, EscapeClicksCancelOnlyOnT31Template)
{
    // The casts give the braced list a single element type, which the loop needs.
    for (TProgressForm* form : {static_cast<TProgressForm*>(Form3), static_cast<TProgressForm*>(Form4)}) {
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
        // For a real key stroke Qt sends ShortcutOverride ahead of KeyPress. Both are sent here,
        // so the imitation holds whichever of the two the window reacts to.
        QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form->Widget(), &over);
        QApplication::sendEvent(form->Widget(), &press);
        QApplication::processEvents();
        // Form4 is the counterexample: the same two events must leave its flag at 0, while Form3
        // must end with 1.
        EXPECT_EQ(form->CancelRequested, form == Form3 ? 1 : 0) << form->Caption();
        form->CancelRequested = 0;
        // The test above expects the progress windows to be hidden, so they are hidden again here.
        form->Hide();
    }
}
