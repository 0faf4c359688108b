// Progress window of zone T1 (polyhedral body or triangular prisms).
#pragma once

#include "zones/ProgressForm.h"

class TFormT1 : public TProgressForm {
public:
    explicit TFormT1(platform::TObject* AOwner);
};

extern TFormT1* FormT1;
