#include "app/Wmain.h"

#include "app/Logo.h"
#include "platform/SysUtils.h"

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
constexpr int kConstDensity = 1; // "Const density" in the density lists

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
