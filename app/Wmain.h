// The main window: every setting of a run, and the run parameters that the
// zone computations read through Form1.
#pragma once

#include "platform/Form.h"
#include "platform/OpenDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGridImport;

class TForm1 : public platform::TForm {
public:
    explicit TForm1(platform::TObject* AOwner);
    ~TForm1() override;

    // Group "Data".
    platform::TGroupBox* GroupBox1;
    platform::TLabel* Label1;
    platform::TEdit* dataPath;
    platform::TButton* btn_path;
    platform::TLabel* Label3;
    platform::TComboBox* CMB_dataCoord;
    platform::TLabel* Label26;
    platform::TEdit* txt_densgrd;
    platform::TButton* btn_densgrd;
    platform::TLabel* Label27;
    platform::TComboBox* cmb_densgrd;
    platform::TLabel* Label32;
    platform::TEdit* txt_dens;
    platform::TCheckBox* chb_check;

    platform::TImage* Image1;
    platform::TLabel* Label44;

    platform::TPageControl* PageControl1;
    platform::TTabSheet* TabSheet1;
    platform::TTabSheet* TabSheet2;
    platform::TTabSheet* TabSheet3;
    platform::TTabSheet* TabSheet4;

    // Tab T1.
    platform::TLabel* Label8;
    platform::TEdit* txt_grdt1;
    platform::TButton* btn_gridt1;
    platform::TLabel* Label13;
    platform::TComboBox* cmb_formatt1;
    platform::TLabel* Label11;
    platform::TComboBox* cmb_gridt1;
    platform::TLabel* Label58;
    platform::TLabel* Label33;
    platform::TEdit* txt_k1;
    platform::TLabel* Label7;
    platform::TEdit* txt_increment1;
    platform::TCheckBox* chb_increment1;
    platform::TLabel* Label59;
    platform::TLabel* Label18;
    platform::TEdit* txt_dist0;
    platform::TLabel* Label10;
    platform::TEdit* txt_dist1;
    platform::TLabel* Label28;
    platform::TEdit* txt_subt1;
    platform::TCheckBox* chb_fix1;
    platform::TCheckBox* chb_inter1;
    platform::TRadioGroup* rg_calc1;
    platform::TRadioGroup* rg_dens1;
    platform::TLabel* Label2;
    platform::TComboBox* cmb_inter1;

    // Tab T2.
    platform::TLabel* Label4;
    platform::TEdit* gridT0;
    platform::TButton* btn_gridT2;
    platform::TLabel* Label23;
    platform::TComboBox* CMB_FormatT2;
    platform::TLabel* Label5;
    platform::TComboBox* CMB_gridCoord;
    platform::TLabel* Label60;
    platform::TLabel* Label34;
    platform::TEdit* txt_k2;
    platform::TLabel* Label35;
    platform::TEdit* txt_increment2;
    platform::TCheckBox* chb_increment2;
    platform::TLabel* Label61;
    platform::TLabel* Label6;
    platform::TEdit* seg;
    platform::TLabel* Label17;
    platform::TEdit* txt_dist2;
    platform::TLabel* Label29;
    platform::TEdit* txt_subt2;
    platform::TCheckBox* chb_fix2;
    platform::TCheckBox* chb_inter2;
    platform::TRadioGroup* rg_calc2;
    platform::TRadioGroup* rg_dens2;
    platform::TLabel* Label19;
    platform::TComboBox* cmb_inter2;

    // Tab T31.
    platform::TLabel* Label9;
    platform::TEdit* gridT3;
    platform::TButton* btn_gridT3;
    platform::TLabel* Label24;
    platform::TComboBox* CMB_FormatT3i;
    platform::TLabel* Label41;
    platform::TLabel* Label36;
    platform::TEdit* txt_k3i;
    platform::TLabel* Label37;
    platform::TEdit* txt_increment3i;
    platform::TCheckBox* chb_increment3i;
    platform::TLabel* Label40;
    platform::TLabel* Label14;
    platform::TEdit* txt_segt3i;
    platform::TLabel* Label12;
    platform::TEdit* txt_dist3;
    platform::TLabel* Label30;
    platform::TEdit* txt_subt31;
    platform::TCheckBox* chb_fix3i;
    platform::TCheckBox* chb_inter3i;
    platform::TRadioGroup* rg_calc3i;
    platform::TRadioGroup* rg_dens3i;
    platform::TLabel* Label20;
    platform::TComboBox* cmb_inter3i;

    // Tab T32.
    platform::TLabel* Label21;
    platform::TEdit* gridT3o;
    platform::TButton* btn_gridT3o;
    platform::TLabel* Label25;
    platform::TComboBox* CMB_FormatT3o;
    platform::TLabel* Label42;
    platform::TLabel* Label38;
    platform::TEdit* txt_k3o;
    platform::TLabel* Label39;
    platform::TEdit* txt_increment3o;
    platform::TCheckBox* chb_increment3o;
    platform::TLabel* Label43;
    platform::TLabel* Label15;
    platform::TEdit* txt_segt3o;
    platform::TLabel* Label16;
    platform::TEdit* txt_dist4;
    platform::TLabel* Label31;
    platform::TEdit* txt_subt32;
    platform::TCheckBox* chb_fix3o;
    platform::TCheckBox* chb_inter3o;
    platform::TRadioGroup* rg_calc3o;
    platform::TRadioGroup* rg_dens3o;
    platform::TLabel* Label22;
    platform::TComboBox* cmb_inter3o;

    // Group "Calc" and the buttons.
    platform::TGroupBox* GroupBox3;
    platform::TCheckBox* CHB_T1;
    platform::TCheckBox* CHB_T2;
    platform::TCheckBox* CHB_T3;
    platform::TCheckBox* CHB_T3o;
    platform::TButton* btn_Calc;
    platform::TButton* btn_Exit;
    std::unique_ptr<platform::TOpenDialog> OpenDialog1;

    // Run parameters, read by the zone computations.
    double SegmentSize = 0;  // m for T2, arc seconds for T31 and T32
    std::vector<double> SubzonesT1;
    std::vector<double> SubzonesT2;
    std::vector<double> SubzonesT31;
    std::vector<double> SubzonesT32;
    unsigned char UseInterpolatedHeight = 0;
    unsigned char UseDensityGrid = 0;
    double ConstDensity = 0;  // g.cm-3
    double Dist0 = 0;         // zone distances [m]
    double Dist1 = 0;
    double Dist2 = 0;
    double Dist3 = 0;
    double Dist4 = 0;
    double Increment = 0;          // m
    std::int32_t PointsAround = 0;  // computation heights above and below the station
    TGridImport* DensityGrid = nullptr;  // the run's density grid, or none

private:
    void BuildDataGroup();
    void BuildZoneTabs();
    void BuildCalcGroup();
};

extern TForm1* Form1;
