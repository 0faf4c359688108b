// Progress window of zone T31 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

class TForm3p : public TProgressForm {
public:
    explicit TForm3p(platform::TObject* AOwner);
};

extern TForm3p* Form3p;
