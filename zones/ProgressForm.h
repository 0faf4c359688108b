// The frame shared by the seven progress windows of the zone computations:
// a small fixed dialog with a progress bar and a Cancel button. The button
// only raises CancelRequested; a computation looks at the flag after letting
// pending messages through.
#pragma once

#include "platform/Form.h"

#include <string>

class TProgressForm : public platform::TForm {
public:
    // `caption` is the window's caption until its computation sets its own;
    // `cancelCaption` the button's; with `escCancels` the Esc key clicks it.
    TProgressForm(platform::TObject* AOwner, const std::string& caption, const std::string& cancelCaption,
                  bool escCancels = false);

    platform::TProgressBar* ProgressBar1;
    platform::TButton* Button1;

    unsigned char CancelRequested = 0;  // 1 once Cancel was clicked and not yet answered
    // 1 when the program is closing during a run: the computation ends at its
    // next look at the cancel flag without asking, as after a confirmed
    // cancel, and the run control ends the run. Cleared when a call starts.
    unsigned char AbortRequested = 0;
    std::string DataFileName;           // data file of the current call
    std::string OutFileName;            // result file of the current call

    void Button1Click(platform::TObject* Sender);
};
