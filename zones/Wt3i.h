// Progress window of zone T31 by the template method.
#pragma once

#include "zones/ProgressForm.h"

class TForm3 : public TProgressForm {
public:
    explicit TForm3(platform::TObject* AOwner);
};

extern TForm3* Form3;
