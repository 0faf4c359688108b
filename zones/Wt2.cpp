#include "zones/Wt2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(platform::TObject* AOwner) : TProgressForm(AOwner, "T2 (250 - 5240 m)", "Cancel")
{
}
