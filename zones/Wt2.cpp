/*
 * Runs zone T2 by templates, the window itself serving as the run's progress and cancel state.
 */
#include "zones/Wt2.h"

#include "zones/TemplatePlane.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(platform::TObject* AOwner) : TProgressForm(AOwner, "T2 (250 - 5240 m)", "Cancel")
{
}

bool TForm2::CalcT2(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                    double Segment, int Interp)
{
    constexpr auto zone = zones::TZoneComputation::T2Template;
    // Interp stays a list index here; the frame adds 2 for its method code.
    return zones::RunTemplatePlane({DataFile, DataCoord, GridFile, GridCoord, Segment, Interp}, ReadRunSettings(zone),
                                   *this, ProgressHooks());
}
