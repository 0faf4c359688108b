// Progress window of zone T2 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

class TFormT2p : public TProgressForm {
public:
    explicit TFormT2p(platform::TObject* AOwner);
};

extern TFormT2p* FormT2p;
