#include "app/Wmain.h"

#include "app/CfgRecord.h"
#include "app/DataCoordRange.h"
#include "app/Logo.h"
#include "grids/Gridimport.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "zones/CalcHeights.h"
#include "zones/Wt1.h"
#include "zones/Wt2.h"
#include "zones/Wt2p.h"
#include "zones/Wt3i.h"
#include "zones/Wt3ip.h"
#include "zones/Wt3o.h"
#include "zones/Wt3op.h"

#include <algorithm>
#include <functional>

using namespace platform;

TForm1* Form1 = nullptr;

namespace {

using Items = std::vector<std::string>;

const Items kCoordinateTypes = {"JTSK(x,y)",       "JTSK03 (x,y)",        "G-K 15 (x,y)",      "G-K 15/03 (x,y)",
                                "G-K 21 (x,y)",    "G-K 21/03 (x,y)",     "UTM-U-33(x,y)",     "UTM-U-34(x,y)",
                                "BESSEL(lon,lat)", "KRASSOVSKY(lon,lat)", "ETRS89 (lon, lat)", "User X-easting, Y-northing"};
const Items kGridCoordinateTypes = {"JTSK(x,y)",    "JTSK03 (x,y)",    "G-K 15 (x,y)",  "G-K 15/03 (x,y)",
                                    "G-K 21 (x,y)", "G-K 21/03 (x,y)", "UTM-U-33(x,y)", "UTM-U-34(x,y)",
                                    "User X-easting, Y-northing"};
const Items kFormatsT1T2 = {"Geosoft DOS", "Surfer 6 binary"};
const Items kFormatsT3 = {"Geosoft DOS", "Surfer6 binary"};
const Items kInterpolationMethods = {"Bilinear interpolation", "Bicubic interpolation", "Bicubic spline"};
const Items kDensityTypes = {"Density grid", "Const density"};
const Items kT1Methods = {"Triangular prisms", "Polyhedral body"};
const Items kZoneMethods = {"Template method", "Triangular prisms"};

constexpr int kJtsk03 = 1;       // "JTSK03 (x,y)" in both coordinate lists
constexpr int kGeosoftDos = 0;   // "Geosoft DOS" in the format lists
constexpr int kDensityGrid = 0;  // "Density grid" in the density lists
constexpr int kConstDensity = 1; // "Const density" in the density lists
constexpr int kUserData = app::UserCoordinateType;  // "User X-easting, Y-northing" in the data list
constexpr int kUserGrid = 8;     // the same in the grid coordinate lists
constexpr int kTemplate = 0;     // "Template method" in the method lists
constexpr int kTrianglePrisms = 0, kPolyhedralBody = 1;  // T1's method list

// A control of the window: the member that holds it and its name.
template <class T>
struct Slot {
    T* TForm1::*Member;
    const char* Name;
};

struct LabelledEdit {
    Slot<TLabel> Label;
    const char* Caption;
    Slot<TEdit> Edit;
    const char* Text;
    const char* Hint;
};

// What one zone tab holds; the four tabs are laid out alike from this table.
struct ZoneTab {
    Slot<TTabSheet> Sheet;
    const char* SheetCaption;
    LabelledEdit Grid;
    Slot<TButton> GridButton;
    const char* GridButtonHint;
    Slot<TLabel> FormatLabel;
    Slot<TComboBox> Format;
    const Items* FormatItems;
    Slot<TLabel> CoordLabel;  // no grid coordinate list on the ETRS89 tabs
    Slot<TComboBox> Coord;
    Slot<TLabel> IncrementHeading;
    LabelledEdit Points;
    LabelledEdit Increment;
    Slot<TCheckBox> IncrementOnly;
    Slot<TLabel> BoundaryHeading;
    LabelledEdit First;  // inner distance (T1) or segment size
    LabelledEdit Outer;
    LabelledEdit Subzones;
    Slot<TCheckBox> Fixed;
    const char* FixedCaption;
    const char* FixedHint;
    Slot<TCheckBox> InterHeight;
    bool InterHeightChecked;
    Slot<TRadioGroup> Method;
    const char* MethodCaption;
    const Items* MethodItems;
    int MethodIndex;
    const char* MethodHint;
    Slot<TRadioGroup> Density;
    Slot<TLabel> InterLabel;
    Slot<TComboBox> Inter;
};

constexpr const char* kGridHint = "Full path for elevation grid.";
constexpr const char* kGridHintEtrs = "Full path for elevation grid with required WGS84 coordinate. ";
constexpr const char* kPointsLabel = "+- points above and below the point of calc";
constexpr const char* kIncrementHint = "Add increment to point of calc height";
constexpr const char* kIncrementOnlyHint =
    "If checked, don't calc topocorrections for point of calc height for points arounds = 0";
constexpr const char* kSubzonesLabel = "Subzone boundaries [m], semicolon delimited";
constexpr const char* kInterHeightHint = "If checked interpolated height is use instead of calculation point height ";
constexpr const char* kInterHint = "List of available interpolated method for point of calc.";
constexpr const char* kSegT3Hint = "Segment size for Template method. Recomended size is grid cell size.";
constexpr const char* kPrismsHint =
    "Triangular prisms is a little bit more accurately than template method, but  by far slowly.";

#define CTL(name) {&TForm1::name, #name}
#define NO_CTL {nullptr, nullptr}

const ZoneTab kZoneTabs[4] = {
    {CTL(TabSheet1), "T1(0 - 250m)",
     {CTL(Label8), "Elevation grid", CTL(txt_grdt1), "", kGridHint},
     CTL(btn_gridt1), "Open dialog for grid T0 path",
     CTL(Label13), CTL(cmb_formatt1), &kFormatsT1T2,
     CTL(Label11), CTL(cmb_gridt1),
     CTL(Label58),
     {CTL(Label33), kPointsLabel, CTL(txt_k1), "0", ""},
     {CTL(Label7), "for Increment [m]", CTL(txt_increment1), "0", kIncrementHint},
     CTL(chb_increment1),
     CTL(Label59),
     {CTL(Label18), "Inner distance [m]", CTL(txt_dist0), "0", "Start calculation distance from point of calc."},
     {CTL(Label10), "Outer distance [m]", CTL(txt_dist1), "250",
      "End calculation distance for T1 and start distance for T2."},
     {CTL(Label28), kSubzonesLabel, CTL(txt_subt1), "", ""},
     CTL(chb_fix1), "Fixed inner distance for subzone", "If checked, inner subzone distance is set to T1 inner distance",
     CTL(chb_inter1), true,
     CTL(rg_calc1), "Calculation method info", &kT1Methods, 1,
     "Polyhedral body is used for constant density. Triangular prisms for density grid.",
     CTL(rg_dens1),
     CTL(Label2), CTL(cmb_inter1)},
    {CTL(TabSheet2), "T2(250 - 5240m)",
     {CTL(Label4), "Elevation grid", CTL(gridT0), "", kGridHint},
     CTL(btn_gridT2), "Open dialog for grid T0 path",
     CTL(Label23), CTL(CMB_FormatT2), &kFormatsT1T2,
     CTL(Label5), CTL(CMB_gridCoord),
     CTL(Label60),
     {CTL(Label34), kPointsLabel, CTL(txt_k2), "0", ""},
     {CTL(Label35), "for Increment [m]", CTL(txt_increment2), "0", kIncrementHint},
     CTL(chb_increment2),
     CTL(Label61),
     {CTL(Label6), "Segment size  (<= cell size) [m]", CTL(seg), "30",
      "Best results are for segment size equal grid cell size"},
     {CTL(Label17), "Outer distance [m]", CTL(txt_dist2), "5240",
      "End calculation distance from point of calc for T2 and start distance for T31."},
     {CTL(Label29), kSubzonesLabel, CTL(txt_subt2), "", ""},
     CTL(chb_fix2), "Fixed  inner distance forsubzone", "If checked, inner subzone distance is set to T2 inner distance",
     CTL(chb_inter2), false,
     CTL(rg_calc2), "Calculation method", &kZoneMethods, 0,
     "Polyhedral body is a little bit more accurately than template method, but  by far slowly.",
     CTL(rg_dens2),
     CTL(Label19), CTL(cmb_inter2)},
    {CTL(TabSheet3), "T31(5240 - 28800m)",
     {CTL(Label9), "Elevation grid -ETRS89", CTL(gridT3), "", kGridHintEtrs},
     CTL(btn_gridT3), "Open dialog for T3i grid path",
     CTL(Label24), CTL(CMB_FormatT3i), &kFormatsT3,
     NO_CTL, NO_CTL,
     CTL(Label41),
     {CTL(Label36), kPointsLabel, CTL(txt_k3i), "0", ""},
     {CTL(Label37), "for Increment [m]", CTL(txt_increment3i), "0", kIncrementHint},
     CTL(chb_increment3i),
     CTL(Label40),
     {CTL(Label14), "Template segment size (<= cell size) [sec]", CTL(txt_segt3i), "3", kSegT3Hint},
     {CTL(Label12), "Outer distance [m]", CTL(txt_dist3), "28800",
      "End calculation distance from point of calc for T31 and start distance for T32."},
     {CTL(Label30), kSubzonesLabel, CTL(txt_subt31), "", ""},
     CTL(chb_fix3i), "Fixed inner distance for subzone", "If checked, inner subzone distance is set to T31 inner distance",
     CTL(chb_inter3i), false,
     CTL(rg_calc3i), "Calculation method", &kZoneMethods, 0, kPrismsHint,
     CTL(rg_dens3i),
     CTL(Label20), CTL(cmb_inter3i)},
    {CTL(TabSheet4), "T32(28800 - 166730m)",
     {CTL(Label21), "Elevation grid - ETRS89", CTL(gridT3o), "", kGridHintEtrs},
     CTL(btn_gridT3o), "Open dialog for T3o grid path",
     CTL(Label25), CTL(CMB_FormatT3o), &kFormatsT3,
     NO_CTL, NO_CTL,
     CTL(Label42),
     {CTL(Label38), kPointsLabel, CTL(txt_k3o), "0", ""},
     {CTL(Label39), "for Increment [m]", CTL(txt_increment3o), "0", kIncrementHint},
     CTL(chb_increment3o),
     CTL(Label43),
     {CTL(Label15), "Template segment size (<=  cell size) [sec]", CTL(txt_segt3o), "30", kSegT3Hint},
     {CTL(Label16), "Outer distance [m]", CTL(txt_dist4), "", "End calculation distance from point of calc for T32."},
     {CTL(Label31), kSubzonesLabel, CTL(txt_subt32), "", ""},
     CTL(chb_fix3o), "Fixed inner distance for subzone", "If checked, inner subzone distance is set to T32 inner distance",
     CTL(chb_inter3o), false,
     CTL(rg_calc3o), "Calculation method", &kZoneMethods, 0, kPrismsHint,
     CTL(rg_dens3o),
     CTL(Label22), CTL(cmb_inter3o)},
};

#undef CTL
#undef NO_CTL

// The control that a slot of the window names.
template <class T>
T* Ctl(const TForm1& f, Slot<T> s)
{
    return f.*s.Member;
}

// The zone computations on the progress windows created at start-up.
TForm1::TZoneCalls ProgressWindowCalls()
{
    TForm1::TZoneCalls calls;
    calls.CalcT1 = [](auto&&... a) { return FormT1->CalcT1(a...); };
    calls.CalcT2 = [](auto&&... a) { return Form2->CalcT2(a...); };
    calls.CalcT2Prisms = [](auto&&... a) { return FormT2p->CalcT2Prisms(a...); };
    calls.CalcT31 = [](auto&&... a) { return Form3->CalcT3(a...); };
    calls.CalcT31Prisms = [](auto&&... a) { return Form3p->CalcT3Prisms(a...); };
    calls.CalcT32 = [](auto&&... a) { return Form4->CalcT3(a...); };
    calls.CalcT32Prisms = [](auto&&... a) { return Form4p->CalcT3Prisms(a...); };
    return calls;
}

// Row positions inside a tab (pixels): caption line and control line.
constexpr int kRowGrid = 10, kRowIncrement = 62, kRowBounds = 112, kRowSubzones = 162, kRowMethods = 212;
constexpr int kLine = 16;   // from a caption to its control
constexpr int kEditH = 21;  // height of edits, lists and buttons

}  // namespace

TForm1::TForm1(TObject* AOwner) : TForm(AOwner)
{
    SetCaption("Morvel");
    SetBorderStyle(TBorderStyle::bsSingle);
    SetPosition(TPosition::poScreenCenter);
    SetFont("MS Sans Serif", 8);
    SetClientSize(1005, 548);
    SetIcon(DrawLogo(64));

    BuildDataGroup();
    BuildZoneTabs();
    BuildCalcGroup();
    ConnectEvents();
    CfgFileName = ChangeFileExt(ExeName(), ".cfg");
    ZoneCalls = ProgressWindowCalls();

    // Defaults over those of the controls.
    SubzonesT1.clear();
    SubzonesT2.clear();
    SubzonesT31.clear();
    SubzonesT32.clear();
    for (TComboBox* list : {CMB_dataCoord, CMB_gridCoord, cmb_gridt1}) list->SetItemIndex(kJtsk03);
    for (TComboBox* list : {cmb_formatt1, CMB_FormatT2, CMB_FormatT3i, CMB_FormatT3o}) list->SetItemIndex(kGeosoftDos);
    ConstDensity = 1.0;
    txt_dens->SetText(FloatToStr(ConstDensity));
    for (TRadioGroup* group : {rg_dens1, rg_dens2, rg_dens3i, rg_dens3o}) group->SetItemIndex(kConstDensity);
    Dist0 = 0;
    Dist1 = 250;
    Dist2 = 5240;
    Dist3 = 28800;
    Dist4 = 166730;
    txt_dist0->SetText(FloatToStr(Dist0));
    txt_dist1->SetText(FloatToStr(Dist1));
    txt_dist2->SetText(FloatToStr(Dist2));
    txt_dist3->SetText(FloatToStr(Dist3));
    txt_dist4->SetText(FloatToStr(Dist4));
    UseDensityGrid = 0;
}

TForm1::~TForm1()
{
    SubzonesT1.clear();
    SubzonesT2.clear();
    SubzonesT31.clear();
    SubzonesT32.clear();
}

void TForm1::BuildDataGroup()
{
    GroupBox1 = Add<TGroupBox>(this, "GroupBox1", "Data");
    GroupBox1->SetBounds(8, 4, 880, 102);
    TGroupBox* g = GroupBox1;

    Label1 = Add<TLabel>(g, "Label1", "Data file (x,y,point,h)");
    Label1->SetBounds(12, 18, 300, 14);
    dataPath = Add<TEdit>(g, "dataPath");
    dataPath->SetBounds(12, 34, 440, kEditH);
    dataPath->SetHint("Full path for input file (x/lon,y/lat,point,h)");
    btn_path = Add<TButton>(g, "btn_path", "...");
    btn_path->SetBounds(456, 34, 25, kEditH);
    btn_path->SetHint("Open dialog for  data path");

    Label3 = Add<TLabel>(g, "Label3", "Data coordinates");
    Label3->SetBounds(494, 18, 170, 14);
    CMB_dataCoord = Add<TComboBox>(g, "CMB_dataCoord", kCoordinateTypes);
    CMB_dataCoord->SetBounds(494, 34, 170, kEditH);
    CMB_dataCoord->SetDropDownCount(9);
    CMB_dataCoord->SetItemIndex(kJtsk03);
    CMB_dataCoord->SetHint("List of available data coordinate types.");

    chb_check = Add<TCheckBox>(g, "chb_check", "Don't check coordinates range");
    chb_check->SetBounds(676, 36, 200, 17);
    chb_check->SetHint("If check than no check for Slovakia coordinate range.");

    Label26 = Add<TLabel>(g, "Label26", "Density grid [g.cm-3]");
    Label26->SetBounds(12, 58, 300, 14);
    txt_densgrd = Add<TEdit>(g, "txt_densgrd");
    txt_densgrd->SetBounds(12, 74, 440, kEditH);
    btn_densgrd = Add<TButton>(g, "btn_densgrd", "...");
    btn_densgrd->SetBounds(456, 74, 25, kEditH);

    Label27 = Add<TLabel>(g, "Label27", "Grid coordinate");
    Label27->SetBounds(494, 58, 170, 14);
    cmb_densgrd = Add<TComboBox>(g, "cmb_densgrd", kCoordinateTypes);
    cmb_densgrd->SetBounds(494, 74, 170, kEditH);
    cmb_densgrd->SetItemIndex(kJtsk03);

    Label32 = Add<TLabel>(g, "Label32", "Const density [g.cm-3]");
    Label32->SetBounds(676, 58, 160, 14);
    txt_dens = Add<TEdit>(g, "txt_dens", "1");
    txt_dens->SetBounds(676, 74, 80, kEditH);

    Image1 = Add<TImage>(this, "Image1");
    Image1->SetBounds(912, 8, 76, 76);
    Image1->SetPicture(DrawLogo(76));
    Image1->SetHint("Morvel - gravimetric terrain corrections");
    Label44 = Add<TLabel>(this, "Label44", "v. 05.10.2016");
    Label44->SetBounds(912, 88, 80, 14);
}

void TForm1::BuildZoneTabs()
{
    PageControl1 = Add<TPageControl>(this, "PageControl1");
    PageControl1->SetBounds(8, 112, 989, 330);

    auto label = [this](TWinControl* parent, Slot<TLabel> s, const char* caption, int x, int y, int w) {
        TLabel* l = Add<TLabel>(parent, s.Name, caption);
        l->SetBounds(x, y, w, 14);
        this->*s.Member = l;
        return l;
    };
    auto edit = [this, &label](TWinControl* parent, const LabelledEdit& e, int x, int row, int w) {
        label(parent, e.Label, e.Caption, x, row, w < 260 ? 260 : w);
        TEdit* ed = Add<TEdit>(parent, e.Edit.Name, e.Text);
        ed->SetBounds(x, row + kLine, w, kEditH);
        ed->SetHint(e.Hint);
        this->*e.Edit.Member = ed;
    };

    for (const ZoneTab& z : kZoneTabs) {
        TTabSheet* sheet = Add<TTabSheet>(PageControl1, z.Sheet.Name, z.SheetCaption);
        this->*z.Sheet.Member = sheet;

        // Elevation grid path, format and grid coordinates.
        edit(sheet, z.Grid, 12, kRowGrid, 520);
        TButton* button = Add<TButton>(sheet, z.GridButton.Name, "...");
        button->SetBounds(536, kRowGrid + kLine, 25, kEditH);
        button->SetHint(z.GridButtonHint);
        this->*z.GridButton.Member = button;
        label(sheet, z.FormatLabel, "Grid format", 580, kRowGrid, 140);
        TComboBox* format = Add<TComboBox>(sheet, z.Format.Name, *z.FormatItems);
        format->SetBounds(580, kRowGrid + kLine, 140, kEditH);
        format->SetItemIndex(kGeosoftDos);
        format->SetHint("List of available grid formats.");
        this->*z.Format.Member = format;
        if (z.Coord.Member != nullptr) {
            label(sheet, z.CoordLabel, "Grid coordinates", 740, kRowGrid, 200);
            TComboBox* coord = Add<TComboBox>(sheet, z.Coord.Name, kGridCoordinateTypes);
            coord->SetBounds(740, kRowGrid + kLine, 200, kEditH);
            coord->SetDropDownCount(6);
            coord->SetItemIndex(kJtsk03);
            coord->SetHint("List of available coordinate types for elevation grid.");
            this->*z.Coord.Member = coord;
        }

        // Increment parameters.
        label(sheet, z.IncrementHeading, "Increment parametres:", 12, kRowIncrement + kLine + 3, 130);
        edit(sheet, z.Points, 150, kRowIncrement, 80);
        edit(sheet, z.Increment, 420, kRowIncrement, 80);
        TCheckBox* only = Add<TCheckBox>(sheet, z.IncrementOnly.Name, "Calc only Increment");
        only->SetBounds(520, kRowIncrement + kLine + 2, 160, 17);
        only->SetHint(kIncrementOnlyHint);
        this->*z.IncrementOnly.Member = only;

        // Zone boundaries.
        label(sheet, z.BoundaryHeading, "Zone boundaries:", 12, kRowBounds + kLine + 3, 130);
        edit(sheet, z.First, 150, kRowBounds, 80);
        edit(sheet, z.Outer, 420, kRowBounds, 80);

        // Subzone boundaries and the fixed-inner-distance box.
        edit(sheet, z.Subzones, 150, kRowSubzones, 470);
        TCheckBox* fixed = Add<TCheckBox>(sheet, z.Fixed.Name, z.FixedCaption, true);
        fixed->SetBounds(640, kRowSubzones + kLine + 2, 230, 17);
        fixed->SetHint(z.FixedHint);
        this->*z.Fixed.Member = fixed;

        // Interpolated height, method, density type and interpolation method.
        TCheckBox* inter = Add<TCheckBox>(sheet, z.InterHeight.Name, "Use interpolated height", true);
        inter->SetBounds(12, kRowMethods + 20, 160, 17);
        inter->SetChecked(z.InterHeightChecked);
        inter->SetHint(kInterHeightHint);
        this->*z.InterHeight.Member = inter;
        TRadioGroup* method = Add<TRadioGroup>(sheet, z.Method.Name, z.MethodCaption, *z.MethodItems, 2);
        method->SetBounds(190, kRowMethods, 270, 48);
        method->SetItemIndex(z.MethodIndex);
        method->SetHint(z.MethodHint);
        this->*z.Method.Member = method;
        TRadioGroup* density = Add<TRadioGroup>(sheet, z.Density.Name, "Density type", kDensityTypes, 2);
        density->SetBounds(475, kRowMethods, 220, 48);
        density->SetItemIndex(kConstDensity);
        this->*z.Density.Member = density;
        label(sheet, z.InterLabel, "Interpolation method", 715, kRowMethods, 190);
        TComboBox* interp = Add<TComboBox>(sheet, z.Inter.Name, kInterpolationMethods);
        interp->SetBounds(715, kRowMethods + kLine, 190, kEditH);
        interp->SetItemIndex(0);
        interp->SetHint(kInterHint);
        this->*z.Inter.Member = interp;
    }
    // T1's method only tells which method its density type implies.
    rg_calc1->SetEnabled(false);
    PageControl1->SetActivePage(TabSheet1);
}

void TForm1::BuildCalcGroup()
{
    GroupBox3 = Add<TGroupBox>(this, "GroupBox3", "Calc");
    GroupBox3->SetBounds(8, 450, 500, 48);
    struct Box {
        TCheckBox* TForm1::*Member;
        const char* Name;
        const char* Caption;
        const char* Hint;
    };
    const Box boxes[] = {
        {&TForm1::CHB_T1, "CHB_T1", "Calc T1", "Uncheck for not calc T1 topocorrection"},
        {&TForm1::CHB_T2, "CHB_T2", "Calc T2", "Uncheck for not calc T2 topocorrection"},
        {&TForm1::CHB_T3, "CHB_T3", "Calc T31", "Uncheck for not calc T3i topocorrection"},
        {&TForm1::CHB_T3o, "CHB_T3o", "Calc T32", "Uncheck for not calc T3o topocorrection"},
    };
    int x = 14;
    for (const Box& b : boxes) {
        TCheckBox* box = Add<TCheckBox>(GroupBox3, b.Name, b.Caption);
        box->SetBounds(x, 20, 100, 17);
        box->SetChecked(true);
        box->SetHint(b.Hint);
        this->*b.Member = box;
        x += 120;
    }

    btn_Calc = Add<TButton>(this, "btn_Calc", "&Calc");
    btn_Calc->SetBounds(832, 512, 75, 25);
    btn_Calc->SetHint("Start topocorrection calculations.");
    btn_Exit = Add<TButton>(this, "btn_Exit", "&Exit");
    btn_Exit->SetBounds(919, 512, 75, 25);
    btn_Exit->SetHint("End program.");

    OpenDialog1 = std::make_unique<TOpenDialog>();
}

// ---------------------------------------------------------------- zones of a run

namespace {

// Where the segment edit of a zone is read and checked.
enum class TSegmentRule {
    None,              // no segment
    TemplateEachCall,  // before each call of the template method (T2, metres)
    EveryMethod,       // once before the zone, for either method (T31, T32, arc seconds)
};

}  // namespace

// What the run adds to a zone's tab (kZoneTabs[Zone - 1], whose controls it
// reads): the Calc box, the distances and how the zone's checks run.
struct TForm1::TZoneRun {
    int Zone;  // 1 T1, 2 T2, 3 T31, 4 T32
    const char* TabName;
    TCheckBox* TForm1::*Calc;
    TEdit* TForm1::*InnerEdit;  // T1's own; for the others the outer distance of the zone before
    double TForm1::*Inner;
    double TForm1::*Outer;
    std::vector<double> TForm1::*Subzones;
    const char* GridRequired;
    bool GridCheckedEachCall;
    TSegmentRule Segment;  // the segment edit is the tab's first boundary edit
    const char* SegmentTooSmall;
    bool ReadOuterAgain;  // the outer distance is read again once the zone has run

    const ZoneTab& Tab() const { return kZoneTabs[Zone - 1]; }
};

const TForm1::TZoneRun TForm1::ZoneRuns[4] = {
    {1, "T1", &TForm1::CHB_T1, &TForm1::txt_dist0, &TForm1::Dist0, &TForm1::Dist1, &TForm1::SubzonesT1,
     "Elevation grid for T1 is required field", false, TSegmentRule::None, nullptr, true},
    {2, "T2", &TForm1::CHB_T2, &TForm1::txt_dist1, &TForm1::Dist1, &TForm1::Dist2, &TForm1::SubzonesT2,
     "Elevation grid for T2 is required field", true, TSegmentRule::TemplateEachCall,
     "Minimum segment size for T2 is 1 m.", true},
    {3, "T31", &TForm1::CHB_T3, &TForm1::txt_dist2, &TForm1::Dist2, &TForm1::Dist3, &TForm1::SubzonesT31,
     "Elevation grid for T31 is required field", false, TSegmentRule::EveryMethod, "Segment size must be >= 1 sec",
     true},
    {4, "T32", &TForm1::CHB_T3o, &TForm1::txt_dist3, &TForm1::Dist3, &TForm1::Dist4, &TForm1::SubzonesT32,
     "Elevation grid for T32 is required field", false, TSegmentRule::EveryMethod, "Segment size must be >= 1 sec",
     false},
};

// ---------------------------------------------------------------- events

namespace {

// The 17 edits whose text must be a number when the focus leaves them.
std::vector<TEdit*> NumberEdits(TForm1& f)
{
    std::vector<TEdit*> edits{f.txt_dens};
    for (const ZoneTab& z : kZoneTabs)
        for (const LabelledEdit* e : {&z.Points, &z.Increment, &z.First, &z.Outer}) edits.push_back(f.*e->Edit.Member);
    return edits;
}

}  // namespace

void TForm1::ConnectEvents()
{
    auto handler = [this](void (TForm1::*h)(TObject*)) {
        return TNotifyEvent([this, h](TObject* sender) { (this->*h)(sender); });
    };
    btn_Calc->OnClick = handler(&TForm1::btn_CalcClick);
    btn_Exit->OnClick = handler(&TForm1::btn_ExitClick);
    btn_densgrd->OnClick = handler(&TForm1::btn_densgrdClick);
    btn_gridt1->OnClick = handler(&TForm1::btn_gridt1Click);
    btn_gridT2->OnClick = handler(&TForm1::btn_gridT2Click);
    btn_gridT3->OnClick = handler(&TForm1::btn_gridT3Click);
    btn_gridT3o->OnClick = handler(&TForm1::btn_gridT3oClick);
    btn_path->OnClick = handler(&TForm1::btn_pathClick);
    CMB_dataCoord->OnChange = handler(&TForm1::CMB_dataCoordChange);
    rg_dens1->OnClick = handler(&TForm1::rg_dens1Click);
    rg_calc2->OnClick = handler(&TForm1::rg_calc2Click);
    rg_calc3i->OnClick = handler(&TForm1::rg_calc3iClick);
    rg_calc3o->OnClick = handler(&TForm1::rg_calc3oClick);
    chb_increment1->OnClick = handler(&TForm1::chb_increment1Click);
    chb_increment2->OnClick = handler(&TForm1::chb_increment2Click);
    chb_increment3i->OnClick = handler(&TForm1::chb_increment3iClick);
    chb_increment3o->OnClick = handler(&TForm1::chb_increment3oClick);
    for (TEdit* edit : NumberEdits(*this)) edit->OnExit = handler(&TForm1::CheckForNumber);
    OnCreate = handler(&TForm1::ReadCfgFile);
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

// ---------------------------------------------------------------- handlers

namespace {

constexpr const char* kGridTitle = "Open Elevation Grid";
constexpr const char* kGridFilter = "Elevation Grid (*.grd)|*.grd";
constexpr const char* kGridExt = "grd";

}  // namespace

void TForm1::btn_ExitClick(TObject*) { Close(); }

void TForm1::OpenPathDialog(TEdit* target, const char* title, const char* filter, const char* ext)
{
    OpenDialog1->Options = {TOpenOption::ofHideReadOnly, TOpenOption::ofNoChangeDir, TOpenOption::ofPathMustExist,
                            TOpenOption::ofFileMustExist};
    OpenDialog1->Title = title;
    OpenDialog1->Filter = filter;
    OpenDialog1->DefaultExt = ext;
    OpenDialog1->FileName.clear();
    if (OpenDialog1->Execute()) target->SetText(OpenDialog1->FileName);
}

void TForm1::btn_densgrdClick(TObject*)
{
    OpenPathDialog(txt_densgrd, "Open density Grid", "Density Grid (*.grd)|*.grd", "grd");
}
void TForm1::btn_gridt1Click(TObject*) { OpenPathDialog(txt_grdt1, kGridTitle, kGridFilter, kGridExt); }
void TForm1::btn_gridT2Click(TObject*) { OpenPathDialog(gridT0, kGridTitle, kGridFilter, kGridExt); }
void TForm1::btn_gridT3Click(TObject*) { OpenPathDialog(gridT3, kGridTitle, kGridFilter, kGridExt); }
void TForm1::btn_gridT3oClick(TObject*) { OpenPathDialog(gridT3o, kGridTitle, kGridFilter, kGridExt); }

void TForm1::btn_pathClick(TObject*)
{
    // From now on every dialog without a folder of its own opens in the
    // working folder.
    SetForceCurrentDirectory(true);
    OpenPathDialog(dataPath, "Path for data file - select any *.xyz or *.dat file", "Data file - x,y,point,h (*.*)|*.*",
                   "dat");
}

void TForm1::CheckForNumber(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (edit == nullptr || edit->Text().empty()) return;
    try {
        const ZoneTab* points = nullptr;
        for (const ZoneTab& z : kZoneTabs)
            if (Ctl(*this, z.Points.Edit) == edit) points = &z;
        if (points != nullptr) {
            // A count of points: an integer. Its own "Calc only Increment"
            // box is hidden while it asks for points; the others show.
            const int k = StrToInt(edit->Text());
            for (const ZoneTab& z : kZoneTabs) Ctl(*this, z.IncrementOnly)->SetVisible(!(&z == points && k > 0));
            return;
        }
        StrToFloat(edit->Text());
        for (const TZoneRun& z : ZoneRuns)
            if (edit == this->*z.InnerEdit || edit == Ctl(*this, z.Tab().Outer.Edit)) {
                UpdateTabCaptions();
                break;
            }
    } catch (const EConvertError&) {
        ShowMessage(edit->Text() + " Is not a number");
        edit->SetFocus();
    }
}

void TForm1::UpdateTabCaptions()
{
    // The texts as typed, not the numbers they hold.
    for (const TZoneRun& z : ZoneRuns)
        Ctl(*this, z.Tab().Sheet)
            ->SetCaption(std::string(z.TabName) + "(" + (this->*z.InnerEdit)->Text() + " - " +
                         Ctl(*this, z.Tab().Outer.Edit)->Text() + "m)");
}

void TForm1::CMB_dataCoordChange(TObject*)
{
    // User coordinates convert into no other type: every grid must be of the
    // user type, the ETRS89 zones T31 and T32 cannot run, and there is no
    // range to check.
    const bool user = CMB_dataCoord->ItemIndex() == kUserData;
    cmb_densgrd->SetItemIndex(user ? kUserData : kJtsk03);
    cmb_gridt1->SetItemIndex(user ? kUserGrid : kJtsk03);
    CMB_gridCoord->SetItemIndex(user ? kUserGrid : kJtsk03);
    for (TControl* c : {static_cast<TControl*>(cmb_densgrd), static_cast<TControl*>(cmb_gridt1),
                        static_cast<TControl*>(CMB_gridCoord)})
        c->SetEnabled(!user);
    TabSheet3->SetSheetEnabled(!user);
    TabSheet4->SetSheetEnabled(!user);
    chb_check->SetChecked(user);
    for (TCheckBox* box : {CHB_T3, CHB_T3o}) {
        if (user) box->SetChecked(false);
        box->SetEnabled(!user);
    }
}

void TForm1::rg_dens1Click(TObject*)
{
    rg_calc1->SetItemIndex(rg_dens1->ItemIndex() == kDensityGrid ? kTrianglePrisms : kPolyhedralBody);
}

// The segment edit and its label serve the template method only.
void TForm1::EnableSegment(int zoneIndex)
{
    const ZoneTab& z = kZoneTabs[zoneIndex];
    const bool on = Ctl(*this, z.Method)->ItemIndex() == kTemplate;
    Ctl(*this, z.First.Edit)->SetEnabled(on);
    Ctl(*this, z.First.Label)->SetEnabled(on);
}

void TForm1::rg_calc2Click(TObject*) { EnableSegment(1); }
void TForm1::rg_calc3iClick(TObject*) { EnableSegment(2); }
void TForm1::rg_calc3oClick(TObject*) { EnableSegment(3); }

// "Calc only Increment" computes one height, so the points edit stands at 0.
void TForm1::IncrementOnlyClick(int zoneIndex)
{
    const ZoneTab& z = kZoneTabs[zoneIndex];
    const bool only = Ctl(*this, z.IncrementOnly)->Checked();
    if (only) Ctl(*this, z.Points.Edit)->SetText("0");
    Ctl(*this, z.Points.Edit)->SetEnabled(!only);
    Ctl(*this, z.Points.Label)->SetEnabled(!only);
}

void TForm1::chb_increment1Click(TObject*) { IncrementOnlyClick(0); }
void TForm1::chb_increment2Click(TObject*) { IncrementOnlyClick(1); }
void TForm1::chb_increment3iClick(TObject*) { IncrementOnlyClick(2); }
void TForm1::chb_increment3oClick(TObject*) { IncrementOnlyClick(3); }

// ---------------------------------------------------------------- configuration file

namespace {

app::TCfgValue ValueOf(const TControl* c)
{
    app::TCfgValue v;
    if (auto* e = dynamic_cast<const TEdit*>(c)) v.Text = e->Text();
    else if (auto* l = dynamic_cast<const TComboBox*>(c)) v.Index = l->ItemIndex();
    else if (auto* r = dynamic_cast<const TRadioGroup*>(c)) v.Index = r->ItemIndex();
    else if (auto* b = dynamic_cast<const TCheckBox*>(c)) v.Checked = b->Checked();
    return v;
}

void Apply(TControl* c, const app::TCfgValue& v)
{
    if (auto* e = dynamic_cast<TEdit*>(c)) e->SetText(v.Text);
    else if (auto* l = dynamic_cast<TComboBox*>(c)) l->SetItemIndex(v.Index);
    else if (auto* r = dynamic_cast<TRadioGroup*>(c)) r->SetItemIndex(v.Index);
    else if (auto* b = dynamic_cast<TCheckBox*>(c)) b->SetChecked(v.Checked);
}

}  // namespace

TControl* TForm1::CfgControl(const app::TCfgField& Field) const
{
    TControl* c = FindComponent(Field.Name);
    switch (Field.Kind) {
    case app::TCfgKind::Text:
    case app::TCfgKind::Points:
    case app::TCfgKind::Number:
    case app::TCfgKind::Segment:
        return dynamic_cast<TEdit*>(c);
    case app::TCfgKind::Index:
        return dynamic_cast<TComboBox*>(c) != nullptr || dynamic_cast<TRadioGroup*>(c) != nullptr ? c : nullptr;
    case app::TCfgKind::Flag:
        return dynamic_cast<TCheckBox*>(c);
    case app::TCfgKind::Reserved:
        break;
    }
    return nullptr;
}

namespace {

// The control of a field that holds a setting. A field whose control was
// renamed or is of another kind fails the load or the save, instead of
// keeping or storing a value that no control holds.
TControl* BoundControl(const TForm1& form, const app::TCfgField& field)
{
    TControl* c = form.CfgControl(field);
    if (c == nullptr) throw Exception(std::string("No control of its kind for the configuration field ") + field.Name);
    return c;
}

}  // namespace

void TForm1::ReadCfgFile(TObject*)
{
    SetCaption("Morvel32");
    if (!FileExists(CfgFileName)) return;
    if (!app::ReadCfgRecord(CfgFileName, CfgRecord) || !ApplyCfgRecord()) {
        ShowMessage("Error by read config file - use default");
        return;
    }
    UpdateTabCaptions();
    PageControl1->SetActivePage(TabSheet1);
}

// Applies the record's fields to their controls in record order. A radio
// group or check box set here raises its click event when its state changes,
// which keeps the dependent controls in step; the two segment edits of T31
// and T32 follow their methods at once.
bool TForm1::ApplyCfgRecord()
{
    try {
        for (const app::TCfgField& f : app::CfgFields) {
            if (f.Kind == app::TCfgKind::Reserved) continue;
            TControl* control = BoundControl(*this, f);
            Apply(control, app::DecodeCfgField(CfgRecord, f));
            if (control == rg_calc3i) rg_calc3iClick(rg_calc3i);
            if (control == rg_calc3o) rg_calc3oClick(rg_calc3o);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TForm1::SaveCfgFile(TObject*, TCloseAction&)
{
    // Everything is collected before the file is touched, so a value that
    // does not convert (or a field without its control) leaves the old file
    // as it was.
    app::TCfgRecord record = CfgRecord;
    try {
        for (const app::TCfgField& f : app::CfgFields)
            if (f.Kind != app::TCfgKind::Reserved) app::EncodeCfgField(record, f, ValueOf(BoundControl(*this, f)));
    } catch (const Exception&) {
        ShowMessage("Error by save config file");
        return;
    }
    CfgRecord = record;
    if (!app::WriteCfgRecord(CfgFileName, CfgRecord)) ShowMessage("Error by save config file");
}

void TForm1::FormClose(TObject* Sender, TCloseAction& Action)
{
    if (Running) {
        // The zones compute inside this window's click handler: the window
        // stays until the run's end step, which closes it; meanwhile every
        // computation ends at its next look at the cancel flag.
        for (TProgressForm* w : {static_cast<TProgressForm*>(FormT1), static_cast<TProgressForm*>(Form2),
                                 static_cast<TProgressForm*>(FormT2p), static_cast<TProgressForm*>(Form3),
                                 static_cast<TProgressForm*>(Form3p), static_cast<TProgressForm*>(Form4),
                                 static_cast<TProgressForm*>(Form4p)})
            if (w != nullptr) w->AbortRequested = 1;
        CloseAfterRun = true;
        Action = TCloseAction::caNone;
        return;
    }
    SaveCfgFile(Sender, Action);
}

// ---------------------------------------------------------------- run control

// The run's end step, on every way out of it: the density grid released and
// the window enabled again.
struct TForm1::TRunScope {
    explicit TRunScope(TForm1& form) : F(form)
    {
        F.Running = true;
        F.CloseAfterRun = false;
    }
    ~TRunScope()
    {
        F.DensityGridOwner.reset();
        F.DensityGrid = nullptr;
        F.SetEnabled(true);
        F.Running = false;
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;
    TForm1& F;
};

void TForm1::btn_CalcClick(TObject*)
{
    // The computations let pending messages through: a click or the
    // accelerator that arrives so is no second run.
    if (Running) return;
    try {
        TRunScope scope(*this);
        Run();
    } catch (...) {
        if (!CloseAfterRun) throw;  // shown by the exception box, as for any event
        // The window closes next, and with it the program: show it first.
        ShowCurrentException();
    }
    if (CloseAfterRun) {
        CloseAfterRun = false;
        Close();
    }
}

bool TForm1::CheckSubzoneText()
{
    for (const TZoneRun& z : ZoneRuns)
        for (const std::string& item : SplitDelimited(Trim(Ctl(*this, z.Tab().Subzones.Edit)->Text()), ';'))
            if (double value = 0; !TryStrToFloat(item, value)) return false;
    return true;
}

std::vector<double> TForm1::BuildSubzones(const std::string& Text, int Zone)
{
    const TZoneRun& z = ZoneRuns[Zone - 1];
    std::vector<double> bounds{this->*z.Inner};
    for (const std::string& item : SplitDelimited(Trim(Text), ';')) bounds.push_back(StrToFloat(item));
    bounds.push_back(this->*z.Outer);
    std::sort(bounds.begin(), bounds.end());
    return bounds;
}

bool TForm1::CheckDataCoordRange(const std::string& DataPath, int DataCoord)
{
    return app::CheckDataCoordRange(DataPath, DataCoord);
}

namespace {

// The sorted bounds run strictly upward from the zone's smaller to its larger
// distance: every typed bound lies strictly inside the zone, no two are
// equal, and the zone is not empty.
bool SubzonesInsideZone(const std::vector<double>& bounds, double inner, double outer)
{
    return bounds.front() == std::min(inner, outer) && bounds.back() == std::max(inner, outer) &&
           std::adjacent_find(bounds.begin(), bounds.end(), std::greater_equal<double>()) == bounds.end();
}

}  // namespace

void TForm1::Run()
{
    for (const TZoneRun& z : ZoneRuns) this->*z.Inner = StrToFloat((this->*z.InnerEdit)->Text());
    Dist4 = StrToFloat(txt_dist4->Text());

    if (!CheckSubzoneText()) {
        ShowMessage("Error in input subzones!");
        return;
    }
    for (const TZoneRun& z : ZoneRuns) {
        if (!(this->*z.Calc)->Checked()) continue;
        this->*z.Subzones = BuildSubzones(Ctl(*this, z.Tab().Subzones.Edit)->Text(), z.Zone);
        if (!SubzonesInsideZone(this->*z.Subzones, this->*z.Inner, this->*z.Outer)) {
            ShowMessage("Error in input subzones - must be inside zone boundaries!");
            return;
        }
    }

    if (!chb_check->Checked() && !CheckDataCoordRange(dataPath->Text(), CMB_dataCoord->ItemIndex())) {
        ShowMessage("Error in input coordinate range. Check coordinate type!");
        return;
    }

    // One density grid, loaded whole, serves every zone of the run.
    DensityGrid = nullptr;
    const bool densityGridUsed = std::any_of(std::begin(ZoneRuns), std::end(ZoneRuns), [this](const TZoneRun& z) {
        return (this->*z.Calc)->Checked() && Ctl(*this, z.Tab().Density)->ItemIndex() == kDensityGrid;
    });
    if (densityGridUsed) {
        DensityGridOwner = std::make_unique<TGridImport>();
        DensityGrid = DensityGridOwner.get();
        if (!DensityGrid->LoadGrid(txt_densgrd->Text(), 0, 0, 0, 0, 0)) return;  // the loader has said why
    }

    for (const TZoneRun& z : ZoneRuns)
        if ((this->*z.Calc)->Checked() && !RunZone(z)) return;
}

void TForm1::SetDensity(const TZoneRun& z)
{
    if (Ctl(*this, z.Tab().Density)->ItemIndex() == kDensityGrid) {
        UseDensityGrid = 1;
    } else {
        ConstDensity = StrToFloat(txt_dens->Text());
        UseDensityGrid = 0;
    }
}

// The zone's checks, its run parameters, then one computation per subzone.
// False stops the run.
bool TForm1::RunZone(const TZoneRun& z)
{
    const ZoneTab& tab = z.Tab();
    auto gridMissing = [&] {
        if (!Ctl(*this, tab.Grid.Edit)->Text().empty()) return false;
        ShowMessage(z.GridRequired);
        return true;
    };
    auto readSegment = [&] {
        SegmentSize = StrToFloat(Ctl(*this, tab.First.Edit)->Text());
        if (SegmentSize >= 1) return true;
        ShowMessage(z.SegmentTooSmall);
        return false;
    };

    if (!z.GridCheckedEachCall && gridMissing()) return false;
    SetDensity(z);
    UseInterpolatedHeight = Ctl(*this, tab.InterHeight)->Checked() ? 1 : 0;
    if (z.Segment == TSegmentRule::EveryMethod && !readSegment()) return false;
    Increment = StrToFloat(Ctl(*this, tab.Increment.Edit)->Text());
    PointsAround = StrToInt(Ctl(*this, tab.Points.Edit)->Text());
    if (PointsAround > 0 && Increment == 0) {
        ShowMessage("If number points around point of calc > 0 then Increment must not be zero");
        return false;
    }
    // A negative count would give a station no computation height at all; a
    // count above the limit a list of heights that cannot be made (2k + 1
    // past int near 2^30) or that no run could use.
    if (PointsAround < 0) {
        ShowMessage("Number of points around point of calc must not be negative");
        return false;
    }
    if (PointsAround > zones::MaxPointsAround) {
        ShowMessage(zones::PointsAroundTooLargeMessage());
        return false;
    }
    if (tab.Coord.Member != nullptr && Ctl(*this, tab.Coord)->ItemIndex() == kUserGrid &&
        CMB_dataCoord->ItemIndex() != kUserData) {
        ShowMessage("For User X-easting, Y-northing coordinate data and coordinate grid must be the same");
        return false;
    }

    SetEnabled(false);
    // Consecutive rings, or with the fixed inner distance rings that all
    // start at the zone's inner distance.
    const std::vector<double>& bounds = this->*z.Subzones;
    const bool fixed = Ctl(*this, tab.Fixed)->Checked();
    this->*z.Inner = bounds[0];
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        if (!fixed) this->*z.Inner = bounds[i];
        this->*z.Outer = bounds[i + 1];
        if (z.GridCheckedEachCall && gridMissing()) return false;
        if (z.Segment == TSegmentRule::TemplateEachCall && TemplateMethod(z) && !readSegment()) return false;
        if (!CallZone(z)) return false;
        // The window was closed meanwhile: nothing more runs.
        if (CloseAfterRun) return false;
    }
    if (z.ReadOuterAgain) this->*z.Outer = StrToFloat(Ctl(*this, tab.Outer.Edit)->Text());
    return true;
}

// T2, T31 and T32 run the template method on item 0 of their method group,
// the prisms otherwise; T1's one computation reads its method itself.
bool TForm1::TemplateMethod(const TZoneRun& z) const { return Ctl(*this, z.Tab().Method)->ItemIndex() == kTemplate; }

bool TForm1::CallZone(const TZoneRun& z)
{
    const ZoneTab& tab = z.Tab();
    const std::string data = dataPath->Text();
    const int coord = CMB_dataCoord->ItemIndex();
    const std::string grid = Ctl(*this, tab.Grid.Edit)->Text();
    const int gridCoord = tab.Coord.Member != nullptr ? Ctl(*this, tab.Coord)->ItemIndex() : 0;
    const int interp = Ctl(*this, tab.Inter)->ItemIndex();
    switch (z.Zone) {
    case 1:
        return ZoneCalls.CalcT1(data, coord, grid, gridCoord, interp);
    case 2:
        return TemplateMethod(z) ? ZoneCalls.CalcT2(data, coord, grid, gridCoord, SegmentSize, interp)
                                 : ZoneCalls.CalcT2Prisms(data, coord, grid, gridCoord, interp);
    case 3:
        return TemplateMethod(z) ? ZoneCalls.CalcT31(data, coord, grid, SegmentSize, interp)
                                 : ZoneCalls.CalcT31Prisms(data, coord, grid, Dist2, Dist3, interp);
    default:
        return TemplateMethod(z) ? ZoneCalls.CalcT32(data, coord, grid, SegmentSize, interp)
                                 : ZoneCalls.CalcT32Prisms(data, coord, grid, Dist3, Dist4, interp);
    }
}
