// Progress window of zone T32 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

class TForm4p : public TProgressForm {
public:
    explicit TForm4p(platform::TObject* AOwner);
};

extern TForm4p* Form4p;
