#include "zones/Wt3o.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(platform::TObject* AOwner) : TProgressForm(AOwner, "T32 (28000 - 166735 m)", "Cancel")
{
}

bool TForm4::CalcT3(const std::string&, int, const std::string&, double, int) { return true; }
