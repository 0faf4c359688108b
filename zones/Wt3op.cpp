/*
 * Runs zone T32 by spherical prisms, with the window as the run's progress state.
 */
#include "zones/Wt3op.h"

#include "zones/PrismSphere.h"

TForm4p* Form4p = nullptr;

TForm4p::TForm4p(platform::TObject* AOwner) : TProgressForm(AOwner, "Calc progress", "Cancel")
{
}

bool TForm4p::CalcT3Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                           double Outer, int Interp)
{
    constexpr auto zone = zones::TZoneComputation::T32Prisms;
    // The frame takes caption, grid window and file name from the settings' distances, so both
    // pairs must agree.
    return zones::RunSphericalPrisms(zone, {DataFile, DataCoord, GridFile, 0, 0, Interp}, ReadRunSettings(zone), Inner,
                                     Outer, *this, ProgressHooks());
}
