// The application object: creates the forms, runs the message loop until the
// main form closes, lets pending messages through and shows exceptions. Its
// construction installs the Qt dialogs and message processing behind the
// layer's replaceable handlers.
#pragma once

#include "platform/Form.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace platform {

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    bool MainFormOnTaskBar = false;
    std::string Title = "Morvel";

    // Creates a form of class T into `reference`, raises its create event;
    // the first form created becomes the main form.
    template <class T>
    void CreateForm(T*& reference)
    {
        auto form = std::make_unique<T>(nullptr);
        reference = form.get();
        Forms.push_back(std::move(form));
        if (MainForm == nullptr) MainForm = reference;
        reference->DoCreate();
    }

    // Shows the main form and runs the message loop until it has closed.
    void Run();
    void ProcessMessages();
    // The exception box: the exception's message in a stop box
    // (ExceptionMessage).
    void ShowException(const std::exception& e);
    // Ends the message loop once the event being handled is done; no window
    // is closed by it (and so no close event is raised). Nothing happens when
    // the loop is not running.
    void Terminate();

    TForm* MainForm = nullptr;

    // Destroys the forms, last created first.
    void DestroyForms();

private:
    std::unique_ptr<QApplication> Qt;
    std::vector<std::unique_ptr<TForm>> Forms;
    bool InLoop = false;  // Run's message loop is running
};

// The one application object of the program (set by its constructor).
extern TApplication* Application;

// The text of the exception box for an exception: its own message, "Out of
// memory" for a failed allocation (whose own message says nothing to a
// user), and an empty text for an exception of no known kind.
std::string ExceptionMessage(const std::exception& e);
std::string ExceptionMessage(const std::exception_ptr& error);

// Shows the exception being handled in the exception box; called inside a
// catch block by every place where an exception would otherwise leave the
// program's code: event handlers, the message loop and the entry point.
void ShowCurrentException();

}  // namespace platform
