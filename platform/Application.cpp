#include "Application.h"

#include "Dialogs.h"
#include "Messages.h"
#include "SysUtils.h"

#include <QApplication>
#include <QMessageBox>

#include <chrono>
#include <clocale>
#include <new>

namespace platform {

TApplication* Application = nullptr;

std::string ExceptionMessage(const std::exception& e)
{
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "Out of memory" : e.what();
}

std::string ExceptionMessage(const std::exception_ptr& error)
{
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    } catch (...) {
    }
    return std::string();
}

void ShowCurrentException() { ShowException(ExceptionMessage(std::current_exception())); }

namespace {

// Shortest time between two passes of the event loop for ProcessMessages.
constexpr std::chrono::milliseconds kMessagePassInterval{5};

// Qt's application object with a last net for the message loop: an exception
// that leaves the handling of an event is shown in the exception box and the
// loop goes on, as for the program's own event handlers.
class TQtApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ShowCurrentException();
            return false;
        }
    }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

void InstallQtHandlers()
{
    SetMessageHandler([](const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, Q(Application != nullptr ? Application->Title : "Morvel"), Q(text),
                        QMessageBox::Ok);
        box.exec();
    });
    SetConfirmHandler([](const std::string& text) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), Q(text), QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    });
    SetExceptionHandler([](const std::string& message) {
        QMessageBox box(QMessageBox::Critical, Q(Application != nullptr ? Application->Title : "Morvel"), Q(message),
                        QMessageBox::Ok);
        box.exec();
    });
    // The zone computations let messages through after every row, station or
    // grid cell, up to hundreds of thousands of times a station; one pass of
    // Qt's event loop costs about a microsecond and a half even when nothing
    // is pending. Passes closer together than a few milliseconds are skipped:
    // a click on Cancel or a repaint still comes through at once to the eye.
    SetProcessMessagesHandler([] {
        using Clock = std::chrono::steady_clock;
        static Clock::time_point last{};
        const Clock::time_point now = Clock::now();
        if (now - last < kMessagePassInterval) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        last = Clock::now();
    });
    SetCursorHandler([](TCursor cursor) {
        if (cursor == TCursor::crHourGlass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
{
    // Qt may be asked to take the user's locale; the decimal separator is
    // read from it first, then the C library's number locale goes back to
    // "C" so that the C formats of the result files always write '.'.
    LoadFormatSettingsFromLocale();
    Qt = std::make_unique<TQtApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    InstallQtHandlers();
}

TApplication::~TApplication()
{
    DestroyForms();
    SetMessageHandler(nullptr);
    SetConfirmHandler(nullptr);
    SetExceptionHandler(nullptr);
    SetProcessMessagesHandler(nullptr);
    SetCursorHandler(nullptr);
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::Run()
{
    if (MainForm == nullptr) return;
    MainForm->Show();
    InLoop = true;
    Qt->exec();
    InLoop = false;
}

void TApplication::ProcessMessages() { platform::ProcessMessages(); }

void TApplication::ShowException(const std::exception& e) { platform::ShowException(ExceptionMessage(e)); }

// Only the loop ends: Qt's quit() would first close every window that is
// still visible, and so raise the main form's close event a second time when
// the form asks for the end from inside its own close (TForm::Close). The
// forms go when they are destroyed after the loop, without close events.
// Outside the loop there is nothing to end: exit() would then make every
// later modal box return at once, until a loop runs again.
void TApplication::Terminate()
{
    if (InLoop) QCoreApplication::exit(0);
}

void TApplication::DestroyForms()
{
    while (!Forms.empty()) Forms.pop_back();
    MainForm = nullptr;
}

}  // namespace platform
