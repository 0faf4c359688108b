/*
 * Runs zone T1 from its progress window, which hands itself to RunZoneT1 as the holder of the
 * run's progress and cancel state.
 */
#include "zones/Wt1.h"

#include "zones/ZoneT1.h"

TFormT1* FormT1 = nullptr;

TFormT1::TFormT1(platform::TObject* AOwner) : TProgressForm(AOwner, "T1 (0 - 250 m)", "&Cancel")
{
}

bool TFormT1::CalcT1(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                     int Interp)
{
    // Both methods read the same controls; the method itself is rg_calc1's.
    constexpr auto zone = zones::TZoneComputation::T1Polyhedral;
    // The 0 fills the segment's place: T1's rules have no segment format.
    return zones::RunZoneT1({DataFile, DataCoord, GridFile, GridCoord, 0, Interp}, ReadRunSettings(zone), *this,
                            ProgressHooks());
}
