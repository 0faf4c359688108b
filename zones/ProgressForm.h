// The frame shared by the seven progress windows of the zone computations:
// a small fixed dialog with a progress bar and a Cancel button. The button
// only raises CancelRequested; a computation looks at the flag after letting
// pending messages through.
//
// The window side of a call is written here once for all seven: the fields
// of a call (zones::TProgressFields: CancelRequested, AbortRequested,
// DataFileName, OutFileName, the scan's extent), the progress operations on
// this window that the Qt-free frame (zones/ZoneFrame.h) calls, and the run
// parameters read from the main window when a call starts.
#pragma once

#include "platform/Form.h"
#include "zones/ZoneFrame.h"

#include <string>

class TProgressForm : public platform::TForm, public zones::TProgressFields {
public:
    // `caption` is the window's caption until its computation sets its own;
    // `cancelCaption` the button's; with `escCancels` the Esc key clicks it.
    TProgressForm(platform::TObject* AOwner, const std::string& caption, const std::string& cancelCaption,
                  bool escCancels = false);

    platform::TProgressBar* ProgressBar1;
    platform::TButton* Button1;

    void Button1Click(platform::TObject* Sender);

    // Reads DataFileName once and leaves the count and extent of its
    // stations, in the computation's target type, in Extent.
    bool ScanDataFile();

protected:
    // Show with a caption, caption, bar maximum and position, close: on this window.
    zones::TProgressHooks ProgressHooks();

    // The run parameters and controls of the main window that a call of
    // `computation` reads, as they are when the call starts.
    static zones::TRunSettings ReadRunSettings(zones::TZoneComputation computation);
};
