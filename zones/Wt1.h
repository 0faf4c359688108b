// Progress window of zone T1 (polyhedral body or triangular prisms).
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TFormT1 : public TProgressForm {
public:
    explicit TFormT1(platform::TObject* AOwner);

    // Not built yet: returns true without computing.
    bool CalcT1(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord, int Interp);
};

extern TFormT1* FormT1;
