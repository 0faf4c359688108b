// Progress window of zone T2 by the template method.
#pragma once

#include "zones/ProgressForm.h"

class TForm2 : public TProgressForm {
public:
    explicit TForm2(platform::TObject* AOwner);
};

extern TForm2* Form2;
