#include "zones/Wt2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(platform::TObject* AOwner) : TProgressForm(AOwner, "T2 (250 - 5240 m)", "Cancel")
{
}

bool TForm2::CalcT2(const std::string&, int, const std::string&, int, double, int) { return true; }
