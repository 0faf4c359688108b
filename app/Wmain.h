// The main window: every setting of a run, and the run parameters that the
// zone computations read through Form1.
#pragma once

#include "app/CfgRecord.h"
#include "platform/Form.h"
#include "platform/OpenDialog.h"

#include <cstdint>
#include <functional>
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

    // The settings as read from the configuration file at creation and
    // refilled from the controls at every close.
    app::TCfgRecord CfgRecord;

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

    // Event handlers.
    void btn_CalcClick(platform::TObject* Sender);
    void btn_ExitClick(platform::TObject* Sender);
    void btn_densgrdClick(platform::TObject* Sender);
    void btn_gridt1Click(platform::TObject* Sender);
    void btn_gridT2Click(platform::TObject* Sender);
    void btn_gridT3Click(platform::TObject* Sender);
    void btn_gridT3oClick(platform::TObject* Sender);
    void btn_pathClick(platform::TObject* Sender);
    void CheckForNumber(platform::TObject* Sender);
    void UpdateTabCaptions();
    void CMB_dataCoordChange(platform::TObject* Sender);
    void rg_dens1Click(platform::TObject* Sender);
    void rg_calc2Click(platform::TObject* Sender);
    void rg_calc3iClick(platform::TObject* Sender);
    void rg_calc3oClick(platform::TObject* Sender);
    void chb_increment1Click(platform::TObject* Sender);
    void chb_increment2Click(platform::TObject* Sender);
    void chb_increment3iClick(platform::TObject* Sender);
    void chb_increment3oClick(platform::TObject* Sender);
    void ReadCfgFile(platform::TObject* Sender);
    void SaveCfgFile(platform::TObject* Sender, platform::TCloseAction& Action);

    // Pieces of a run.
    bool CheckSubzoneText();
    std::vector<double> BuildSubzones(const std::string& Text, int Zone);
    bool CheckDataCoordRange(const std::string& DataPath, int DataCoord);

    // The seven zone computations as the run calls them; each member starts
    // as the call of the computation on its progress window (FormT1->CalcT1,
    // Form2->CalcT2, FormT2p->CalcT2Prisms, Form3->CalcT3, Form3p->CalcT3Prisms,
    // Form4->CalcT3, Form4p->CalcT3Prisms). Tests put recording fakes here.
    struct TZoneCalls {
        std::function<bool(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                           int Interp)>
            CalcT1;
        std::function<bool(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                           double Segment, int Interp)>
            CalcT2;
        std::function<bool(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                           int Interp)>
            CalcT2Prisms;
        std::function<bool(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Segment,
                           int Interp)>
            CalcT31, CalcT32;
        std::function<bool(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                           double Outer, int Interp)>
            CalcT31Prisms, CalcT32Prisms;
    };
    TZoneCalls ZoneCalls;

    // The control whose state a field of the configuration record holds: the
    // control of the field's name when it is of the kind the field stores
    // (an edit for a text or a number, a list or radio group for an item, a
    // check box for a flag); nullptr otherwise and for the reserved byte.
    platform::TControl* CfgControl(const app::TCfgField& Field) const;

    // The configuration file: the executable's path with ".cfg".
    std::string CfgFileName;

    // True from the start of a run to its end step.
    bool RunActive() const { return Running; }

private:
    struct TRunScope;
    // What the run takes from the window for one zone, in zone order.
    struct TZoneRun;
    static const TZoneRun ZoneRuns[4];

    void BuildDataGroup();
    void BuildZoneTabs();
    void BuildCalcGroup();
    void ConnectEvents();

    void Run();
    bool RunZone(const TZoneRun& zone);
    bool CallZone(const TZoneRun& zone);
    bool TemplateMethod(const TZoneRun& zone) const;
    void SetDensity(const TZoneRun& zone);
    void FormClose(platform::TObject* Sender, platform::TCloseAction& Action);

    void OpenPathDialog(platform::TEdit* target, const char* title, const char* filter, const char* ext);
    void EnableSegment(int zoneIndex);
    void IncrementOnlyClick(int zoneIndex);
    bool ApplyCfgRecord();

    std::unique_ptr<TGridImport> DensityGridOwner;  // owns DensityGrid for the length of a run
    bool Running = false;
    bool CloseAfterRun = false;  // the window was closed during the run
};

extern TForm1* Form1;
