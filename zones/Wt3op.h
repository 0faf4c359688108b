// Progress window of zone T32 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm4p : public TProgressForm {
public:
    explicit TForm4p(platform::TObject* AOwner);

    // Zone T32 by triangular prisms on the sphere for one subzone from Inner
    // to Outer [m] (the run control's Dist3 and Dist4): the interpolation list's
    // index. True lets the run go on; false after a failure and after a
    // cancel confirmed inside the grid-cell loop, which ends the run.
    bool CalcT3Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                      double Outer, int Interp);
};

extern TForm4p* Form4p;
