// Progress window of zone T31 by the template method.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm3 : public TProgressForm {
public:
    explicit TForm3(platform::TObject* AOwner);

    // Zone T31 by the template method on the sphere for one subzone (Dist2 to Dist3
    // of the main window): the segment in arc seconds, the interpolation
    // list's index. True lets the run go on; false after a failure.
    bool CalcT3(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Segment, int Interp);
};

extern TForm3* Form3;
