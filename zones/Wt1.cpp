#include "zones/Wt1.h"

TFormT1* FormT1 = nullptr;

TFormT1::TFormT1(platform::TObject* AOwner) : TProgressForm(AOwner, "T1 (0 - 250 m)", "&Cancel")
{
}
