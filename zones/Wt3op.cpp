#include "zones/Wt3op.h"

TForm4p* Form4p = nullptr;

TForm4p::TForm4p(platform::TObject* AOwner) : TProgressForm(AOwner, "Calc progress", "Cancel")
{
}

bool TForm4p::CalcT3Prisms(const std::string&, int, const std::string&, double, double, int) { return true; }
