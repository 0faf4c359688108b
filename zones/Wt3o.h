// Progress window of zone T32 by the template method.
#pragma once

#include "zones/ProgressForm.h"

class TForm4 : public TProgressForm {
public:
    explicit TForm4(platform::TObject* AOwner);
};

extern TForm4* Form4;
