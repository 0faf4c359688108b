// Progress window of zone T2 by the template method.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm2 : public TProgressForm {
public:
    explicit TForm2(platform::TObject* AOwner);

    // Zone T2 by the template method for one subzone (Dist1 to Dist2 of the
    // main window): the segment in metres, the interpolation list's index.
    // True lets the run go on; false after a failure and its message.
    bool CalcT2(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord, double Segment,
                int Interp);
};

extern TForm2* Form2;
