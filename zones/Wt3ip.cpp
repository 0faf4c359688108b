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
    zones::TRunSettings settings = ReadRunSettings(zone);
    settings.Inner = Inner;
    settings.Outer = Outer;
    return zones::RunSphericalPrisms(zone, {DataFile, DataCoord, GridFile, 0, 0, Interp}, settings, *this,
                                     ProgressHooks());
}
