#include "zones/Wt3i.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(platform::TObject* AOwner) : TProgressForm(AOwner, "T31 (5240 - 28800 m)", "&Cancel", true)
{
}

bool TForm3::CalcT3(const std::string&, int, const std::string&, double, int) { return true; }
