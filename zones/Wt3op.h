// Progress window of zone T32 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm4p : public TProgressForm {
public:
    explicit TForm4p(platform::TObject* AOwner);

    // Not built yet: returns true without computing.
    bool CalcT3Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                      double Outer, int Interp);
};

extern TForm4p* Form4p;
