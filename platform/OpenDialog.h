// The open-file dialog. Tests replace the dialog by a handler that picks the
// file (or cancels) and can read the options the program set.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace platform {

enum class TOpenOption {
    ofHideReadOnly,
    ofNoChangeDir,
    ofPathMustExist,
    ofFileMustExist,
    ofEnableSizing,
};

class TOpenDialog {
public:
    std::set<TOpenOption> Options{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
    std::string Title;
    std::string Filter;  // "text|pattern|text|pattern..."
    std::string DefaultExt;
    std::string FileName;
    std::string InitialDir;

    // Opens the dialog modally; true with FileName set to the chosen file's
    // full path when the user confirms one.
    bool Execute();
};

// Process-wide switch: a dialog without an initial folder starts in the
// current working folder. Off at start.
void SetForceCurrentDirectory(bool on);
bool ForceCurrentDirectory();

using OpenDialogHandler = std::function<bool(TOpenDialog& dialog)>;
// Replaces the real dialog (empty: the real one again); returns the previous.
OpenDialogHandler SetOpenDialogHandler(OpenDialogHandler handler);

// The folder a dialog opens in: InitialDir when set, else the working
// folder once the switch is on, else the folder of the last chosen file.
std::string DialogStartFolder(const TOpenDialog& dialog);

// "text|pattern" pairs into Qt's "text (pattern)" filter list.
std::string QtFilterFromPlatformFilter(const std::string& filter);

}  // namespace platform
