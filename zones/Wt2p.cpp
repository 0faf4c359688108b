#include "zones/Wt2p.h"

TFormT2p* FormT2p = nullptr;

TFormT2p::TFormT2p(platform::TObject* AOwner) : TProgressForm(AOwner, "T2 (250 - 5240 m)", "&Cancel")
{
}

bool TFormT2p::CalcT2Prisms(const std::string&, int, const std::string&, int, int) { return true; }
