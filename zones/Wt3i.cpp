/*
 * Runs zone T31 by spherical templates and reports through its own window.
 */
#include "zones/Wt3i.h"

#include "zones/TemplateSphere.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(platform::TObject* AOwner) : TProgressForm(AOwner, "T31 (5240 - 28800 m)", "&Cancel", true)
{
}

bool TForm3::CalcT3(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Segment, int Interp)
{
    constexpr auto zone = zones::TZoneComputation::T31Template;
    // Segment sets the ring count: from 5240 to 28800 m, 10 arc seconds give floor(762.8 / 10) =
    // 76.
    return zones::RunTemplateSphere(zone, {DataFile, DataCoord, GridFile, 0, Segment, Interp}, ReadRunSettings(zone),
                                    *this, ProgressHooks());
}
