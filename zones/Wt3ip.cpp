/*
 * Runs zone T31 by spherical prisms between two given distances, with the window as progress
 * state.
 */
#include "zones/Wt3ip.h"

#include "zones/PrismSphere.h"

TForm3p* Form3p = nullptr;

TForm3p::TForm3p(platform::TObject* AOwner) : TProgressForm(AOwner, "Calc progress", "Cancel")
{
}

bool TForm3p::CalcT3Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                           double Outer, int Interp)
{
    constexpr auto zone = zones::TZoneComputation::T31Prisms;
    // The zeros fill grid coordinate and segment: sphere rules fix the type to Etrs89Type.
    return zones::RunSphericalPrisms(zone, {DataFile, DataCoord, GridFile, 0, 0, Interp}, ReadRunSettings(zone), Inner,
                                     Outer, *this, ProgressHooks());
}
