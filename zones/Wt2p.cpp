/*
 * Runs zone T2 by triangular prisms, with the window as the run's progress state.
 */
#include "zones/Wt2p.h"

#include "zones/T2Prisms.h"

TFormT2p* FormT2p = nullptr;

TFormT2p::TFormT2p(platform::TObject* AOwner) : TProgressForm(AOwner, "T2 (250 - 5240 m)", "&Cancel")
{
}

bool TFormT2p::CalcT2Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                            int Interp)
{
    constexpr auto zone = zones::TZoneComputation::T2Prisms;
    // The prism rules confirm a cancel after a station; the T2 template rules end without asking.
    return zones::RunT2Prisms({DataFile, DataCoord, GridFile, GridCoord, 0, Interp}, ReadRunSettings(zone), *this,
                              ProgressHooks());
}
