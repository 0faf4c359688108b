#include "zones/Wt3op.h"

TForm4p* Form4p = nullptr;

TForm4p::TForm4p(platform::TObject* AOwner) : TProgressForm(AOwner, "Calc progress", "Cancel")
{
}
