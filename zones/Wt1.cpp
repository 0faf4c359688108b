#include "zones/Wt1.h"

TFormT1* FormT1 = nullptr;

TFormT1::TFormT1(platform::TObject* AOwner) : TProgressForm(AOwner, "T1 (0 - 250 m)", "&Cancel")
{
}

bool TFormT1::CalcT1(const std::string&, int, const std::string&, int, int) { return true; }
