// Progress window of zone T31 by the template method.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm3 : public TProgressForm {
public:
    explicit TForm3(platform::TObject* AOwner);

    // Not built yet: returns true without computing.
    bool CalcT3(const std::string& DataFile, int DataCoord, const std::string& GridFile, double Segment, int Interp);
};

extern TForm3* Form3;
