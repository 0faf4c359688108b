/*
 * Builds the progress dialog and links a zone computation to its two windows, this dialog and the
 * main form. Constant tables of member pointers tell which main-form values and controls belong to
 * each zone; ReadRunSettings gets the right table from ControlsOf and gathers their state into one
 * settings record. ProgressHooks works the other way, wrapping the dialog's caption, visibility
 * and bar in callbacks.
 */
#include "zones/ProgressForm.h"

#include "app/Wmain.h"
#include "platform/SysUtils.h"

namespace {

using platform::TCheckBox;
using platform::TComboBox;
using platform::TRadioGroup;

// The controls and run parameters of the main window that belong to a zone.
struct TZoneControls {
    // Pointers to members hold no object address, so the tables do not depend on Form1 existing;
    // each is resolved against a form only when used.
    double TForm1::*Inner;
    double TForm1::*Outer;
    TCheckBox* TForm1::*IncrementOnly;
    TRadioGroup* TForm1::*Density;
    TComboBox* TForm1::*GridCoord;  // none on the ETRS89 tabs
    TComboBox* TForm1::*Format;
    TComboBox* TForm1::*Interp;
};

// Neighbouring zones share a distance: Dist1 is the outer limit here and the inner one of T2, so
// changing it moves both rings.
const TZoneControls T1Controls{&TForm1::Dist0,          &TForm1::Dist1,      &TForm1::chb_increment1,
                               &TForm1::rg_dens1,       &TForm1::cmb_gridt1, &TForm1::cmb_formatt1,
                               &TForm1::cmb_inter1};
const TZoneControls T2Controls{&TForm1::Dist1,         &TForm1::Dist2,         &TForm1::chb_increment2,
                               &TForm1::rg_dens2,      &TForm1::CMB_gridCoord, &TForm1::CMB_FormatT2,
                               &TForm1::cmb_inter2};
const TZoneControls T31Controls{&TForm1::Dist2,    &TForm1::Dist3, &TForm1::chb_increment3i, &TForm1::rg_dens3i,
                                nullptr,           &TForm1::CMB_FormatT3i, &TForm1::cmb_inter3i};
const TZoneControls T32Controls{&TForm1::Dist3,    &TForm1::Dist4, &TForm1::chb_increment3o, &TForm1::rg_dens3o,
                                nullptr,           &TForm1::CMB_FormatT3o, &TForm1::cmb_inter3o};

const TZoneControls& ControlsOf(zones::TZoneComputation computation)
{
    using C = zones::TZoneComputation;
    // The T32 cases leave the switch for the final return, so a value matching no case would get
    // the T32 table too.
    switch (computation) {
    case C::T1Prisms:
    case C::T1Polyhedral: return T1Controls;
    case C::T2Template:
    case C::T2Prisms: return T2Controls;
    case C::T31Template:
    case C::T31Prisms: return T31Controls;
    case C::T32Template:
    case C::T32Prisms: break;
    }
    return T32Controls;
}

constexpr int ConstDensityItem = 1;  // "Const density" in the density lists

}  // namespace

TProgressForm::TProgressForm(platform::TObject* AOwner, const std::string& caption, const std::string& cancelCaption,
                             bool escCancels)
    : platform::TForm(AOwner)
{
    SetCaption(caption);
    SetBorderStyle(platform::TBorderStyle::bsDialog);
    SetPosition(platform::TPosition::poMainFormCenter);
    SetFont("MS Sans Serif", 8);
    // The margins are 8 all round: bar and button both end at 304 of 312 (8 + 296, 229 + 75), and
    // the button's bottom is 37 + 25 = 62 of 70.
    SetClientSize(312, 70);

    ProgressBar1 = Add<platform::TProgressBar>(this, "ProgressBar1");
    ProgressBar1->SetBounds(8, 8, 296, 17);

    Button1 = Add<platform::TButton>(this, "Button1", cancelCaption);
    Button1->SetBounds(229, 37, 75, 25);
    Button1->SetCancel(escCancels);
    Button1->OnClick = [this](platform::TObject* sender) { Button1Click(sender); };
}

// The window stays open after the click; closing it is left to the Close hook.
void TProgressForm::Button1Click(platform::TObject*) { CancelRequested = 1; }

bool TProgressForm::ScanDataFile() { return zones::ScanDataFile(*this); }

zones::TProgressHooks TProgressForm::ProgressHooks()
{
    // Each callback captures this form's pointer, so the hooks must not be called once the form is
    // destroyed.
    zones::TProgressHooks hooks;
    hooks.SetCaption = [this](const std::string& caption) { SetCaption(caption); };
    hooks.Show = [this] { Show(); };
    hooks.Close = [this] { Close(); };
    hooks.SetMax = [this](int max) { ProgressBar1->SetMax(max); };
    hooks.SetPosition = [this](int position) { ProgressBar1->SetPosition(position); };
    return hooks;
}

zones::TRunSettings TProgressForm::ReadRunSettings(zones::TZoneComputation computation)
{
    const TZoneControls& zone = ControlsOf(computation);
    // Form1 must be set before any call, as it is dereferenced here.
    const TForm1& f = *Form1;
    zones::TRunSettings s;
    s.Inner = f.*zone.Inner;
    s.Outer = f.*zone.Outer;
    s.UseInterpolatedHeight = f.UseInterpolatedHeight != 0;
    s.UseDensityGrid = f.UseDensityGrid != 0;
    s.ConstDensity = f.ConstDensity;
    s.Increment = f.Increment;
    s.PointsAround = f.PointsAround;
    s.IncrementOnly = (f.*zone.IncrementOnly)->Checked();
    s.DensityGrid = f.DensityGrid;
    s.DensityGridType = f.cmb_densgrd->ItemIndex();
    s.CalcMethodT1 = f.rg_calc1->ItemIndex();
    s.DataCoordText = f.CMB_dataCoord->Text();
    s.DensityGridText = f.txt_densgrd->Text();
    // The T31 and T32 tables hold a null pointer here, which must not be applied to the form;
    // GridCoordText then keeps its initial value.
    if (zone.GridCoord != nullptr) s.GridCoordText = (f.*zone.GridCoord)->Text();
    s.FormatText = (f.*zone.Format)->Text();
    s.InterpText = (f.*zone.Interp)->Text();
    // Any other index, including one for no selection, gives false.
    s.ConstDensityType = (f.*zone.Density)->ItemIndex() == ConstDensityItem;
    return s;
}
