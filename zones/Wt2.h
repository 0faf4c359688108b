// Progress window of zone T2 by the template method.
#pragma once

#include "zones/ProgressForm.h"

#include <string>

class TForm2 : public TProgressForm {
public:
    explicit TForm2(platform::TObject* AOwner);

    // Not built yet: returns true without computing.
    bool CalcT2(const std::string& DataFile, int DataCoord, const std::string& GridFile, int GridCoord, double Segment,
                int Interp);
};

extern TForm2* Form2;
