// Progress window of zone T2 by triangular prisms.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TFormT2p : public TProgressForm {
public:
    explicit TFormT2p(platform::TObject* AOwner);

    // Zone T2 by triangular prisms for one subzone (Dist1 to Dist2 of the
    // main window), with the interpolation list's index. True lets the run go
    // on; false after a failure and its message.
    bool CalcT2Prisms(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord,
                      int Interp);
};

extern TFormT2p* FormT2p;
