// The plain modal message box, the Yes/No confirmation box and the
// application's exception box, each behind a replaceable handler. The Qt part
// of the layer installs real dialogs; tests install their own answers.
#pragma once

#include "platform/FloatingPoint.h"

#include <functional>
#include <string>
#include <unordered_set>

namespace platform {

using MessageHandler = std::function<void(const std::string& text)>;
using ConfirmHandler = std::function<bool(const std::string& text)>;  // true = Yes
using ExceptionHandler = std::function<void(const std::string& message)>;

// Modal message box with an OK button; returns when the user closed it.
// Like the confirmation box, it leaves the floating-point flags of division
// by zero, invalid operation and overflow as it found them
// (TFloatingPointFlagsKept).
void ShowMessage(const std::string& text);

// Yes/No confirmation box; true when the user answered Yes.
bool ConfirmYesNo(const std::string& text);

// The application's exception box (the message in a stop box).
void ShowException(const std::string& message);

// Each setter installs a handler and returns the one it replaces. An empty
// handler restores the default, which writes the text to standard error
// (and answers No to a confirmation).
MessageHandler SetMessageHandler(MessageHandler handler);
ConfirmHandler SetConfirmHandler(ConfirmHandler handler);
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

// While an object of this class lives, ShowMessage lets each distinct text
// through once and drops its repeats. A computation holds one for the length
// of a call, so that a routine reporting a bad input per point (a spline, a
// grid cell) shows its box once per call, not once per station. Scopes nest:
// the innermost one decides, and the outer one is back when it ends.
class TMessageOnceScope {
public:
    TMessageOnceScope();
    ~TMessageOnceScope();
    TMessageOnceScope(const TMessageOnceScope&) = delete;
    TMessageOnceScope& operator=(const TMessageOnceScope&) = delete;

    // True the first time `text` is offered in this scope.
    bool FirstTime(const std::string& text) { return Shown.insert(text).second; }

private:
    std::unordered_set<std::string> Shown;
    TMessageOnceScope* Outer;
};

}  // namespace platform
