// Progress window of zone T31 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm3p : public TProgressForm {
public:
    explicit TForm3p(platform::TObject* AOwner);

    // Not built yet: returns true without computing.
    bool CalcT3Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                      double Outer, int Interp);
};

extern TForm3p* Form3p;
