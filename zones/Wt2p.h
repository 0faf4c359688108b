// Progress window of zone T2 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TFormT2p : public TProgressForm {
public:
    explicit TFormT2p(platform::TObject* AOwner);

    // Not built yet: returns true without computing.
    bool CalcT2Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                      int Interp);
};

extern TFormT2p* FormT2p;
