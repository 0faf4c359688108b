// Progress window of zone T31 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm3p : public TProgressForm {
public:
    explicit TForm3p(platform::TObject* AOwner);

    // Zone T31 by triangular prisms on the sphere for one subzone from Inner
    // to Outer [m] (the run control's Dist2 and Dist3): the interpolation list's
    // index. True lets the run go on; false after a failure and after a
    // cancel confirmed inside the grid-cell loop, which ends the run.
    bool CalcT3Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Inner,
                      double Outer, int Interp);
};

extern TForm3p* Form3p;
