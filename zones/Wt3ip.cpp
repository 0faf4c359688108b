#include "zones/Wt3ip.h"

TForm3p* Form3p = nullptr;

TForm3p::TForm3p(platform::TObject* AOwner) : TProgressForm(AOwner, "Calc progress", "Cancel")
{
}

bool TForm3p::CalcT3Prisms(const std::string&, int, const std::string&, double, double, int) { return true; }
