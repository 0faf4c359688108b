/*
 * Runs zone T32 through the same spherical template routine as T31, told apart by the zone value.
 */
#include "zones/Wt3o.h"

#include "zones/TemplateSphere.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(platform::TObject* AOwner) : TProgressForm(AOwner, "T32 (28000 - 166735 m)", "Cancel")
{
}

bool TForm4::CalcT3(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Segment, int Interp)
{
    constexpr auto zone = zones::TZoneComputation::T32Template;
    // T32's caption is set only after preparation, once the rings are laid out.
    return zones::RunTemplateSphere(zone, {DataFile, DataCoord, GridFile, 0, Segment, Interp}, ReadRunSettings(zone),
                                    *this, ProgressHooks());
}
