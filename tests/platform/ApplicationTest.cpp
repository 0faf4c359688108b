// The application object's exception box: what it shows for each kind of
// exception, from event handlers, the close event and the message loop.
#include "platform/Application.h"
#include "platform/FloatingPoint.h"
#include "platform/Form.h"
#include "platform/SysUtils.h"
#include "tests/support/DialogScript.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace platform;

namespace {

template <class E>
std::string MessageOf(E e)
{
    return ExceptionMessage(std::make_exception_ptr(e));
}

// Throws out of the handling of any event of its own type.
class Thrower : public QObject {
public:
    static inline const QEvent::Type Kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    bool event(QEvent* e) override
    {
        if (e->type() == Kind) throw std::bad_alloc();
        return QObject::event(e);
    }
};

}  // namespace

TEST(ExceptionBox, ShowsTheMessageOfEachKindOfException)
{
    EXPECT_EQ(MessageOf(Exception("Required grid")), "Required grid");
    EXPECT_EQ(MessageOf(EConvertError("'x' is not a valid floating point value")),
              "'x' is not a valid floating point value");
    EXPECT_EQ(MessageOf(EZeroDivide()), "Floating point division by zero");
    EXPECT_EQ(MessageOf(std::runtime_error("disk")), "disk");
    EXPECT_EQ(MessageOf(std::bad_alloc()), "Out of memory");
    EXPECT_EQ(MessageOf(std::bad_array_new_length()), "Out of memory");
    EXPECT_EQ(MessageOf(42), "");
    EXPECT_EQ(ExceptionMessage(std::exception_ptr()), "");
    EXPECT_EQ(ExceptionMessage(std::bad_alloc()), "Out of memory");

    testsupport::DialogScript script;
    Application->ShowException(std::bad_alloc());
    Application->ShowException(Exception("shown"));
    try {
        throw 3.5;
    } catch (...) {
        ShowCurrentException();
    }
    EXPECT_EQ(script.Exceptions(), (std::vector<std::string>{"Out of memory", "shown", ""}));
}

TEST(ExceptionBox, ShowsWhatLeavesAnEventHandlerOrTheCloseEvent)
{
    testsupport::DialogScript script;
    TForm form;
    auto* button = form.Add<TButton>(&form, "btn", "&Calc");
    button->OnClick = [](TObject*) { throw std::bad_alloc(); };
    button->Click();
    form.Show();
    form.OnClose = [](TObject*, TCloseAction&) { throw EOverflow(); };
    form.Close();
    EXPECT_FALSE(form.Showing());  // the form closes all the same
    EXPECT_EQ(script.Exceptions(), (std::vector<std::string>{"Out of memory", "Floating point overflow"}));
}

TEST(ExceptionBox, ShowsWhatLeavesTheHandlingOfAnEventAndTheLoopGoesOn)
{
    testsupport::DialogScript script;
    Thrower thrower;
    QEvent sent(Thrower::Kind);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &sent));
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::Kind));
    QCoreApplication::processEvents();
    bool later = false;
    QMetaObject::invokeMethod(&thrower, [&] { later = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(later);
    EXPECT_EQ(script.Exceptions(), (std::vector<std::string>{"Out of memory", "Out of memory"}));
}

namespace {

// Counts the passes of the event loop that deliver its posted event, and
// posts the next one at once.
class PassCounter : public QObject {
public:
    static inline const QEvent::Type Kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    int Passes = 0;
    void Post() { QCoreApplication::postEvent(this, new QEvent(Kind)); }
    bool event(QEvent* e) override
    {
        if (e->type() != Kind) return QObject::event(e);
        ++Passes;
        Post();
        return true;
    }
};

}  // namespace

TEST(ProcessMessages, PassesOfTheEventLoopAreAtLeastAFewMillisecondsApart)
{
    PassCounter counter;
    // A pass that finds the posted event runs it; the first call after the
    // interval always makes a pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    counter.Post();
    platform::ProcessMessages();
    ASSERT_EQ(counter.Passes, 1);

    // Many calls in a row make one pass per interval at most.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200000; ++i) platform::ProcessMessages();
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(counter.Passes, 1 + static_cast<int>(elapsedMs / 5) + 1) << elapsedMs << " ms";

    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int before = counter.Passes;
    platform::ProcessMessages();
    EXPECT_EQ(counter.Passes, before + 1);
    QCoreApplication::removePostedEvents(&counter);
}

TEST(MessageLoop, ClosingTheMainFormRaisesItsCloseEventOnceAndEndsTheLoop)
{
    // Closed in code (as an Exit button does) or by the window frame, from
    // inside the running loop; another form that is still shown is left to
    // its destruction after the loop.
    const std::pair<const char*, std::function<void(TForm&)>> ways[] = {
        {"Close()", [](TForm& f) { f.Close(); }},
        {"the window frame", [](TForm& f) { f.Widget()->windowHandle()->close(); }},
    };
    for (const auto& [name, close] : ways) {
        TForm main, other;
        int mainCloses = 0, otherCloses = 0;
        main.OnClose = [&](TObject*, TCloseAction&) { ++mainCloses; };
        other.OnClose = [&](TObject*, TCloseAction&) { ++otherCloses; };
        TForm* const previous = Application->MainForm;
        Application->MainForm = &main;
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(20000);
        QTimer::singleShot(0, [&, close = close] {
            other.Show();
            close(main);
        });
        Application->Run();
        Application->MainForm = previous;
        ASSERT_FALSE(watchdogFired) << name << ": the loop did not end";
        EXPECT_EQ(mainCloses, 1) << name;
        EXPECT_FALSE(main.Showing()) << name;
        EXPECT_EQ(otherCloses, 0) << name;
        EXPECT_TRUE(other.Showing()) << name;
    }
}

TEST(MessageLoop, ClosingTheMainFormOutsideTheLoopLeavesLaterModalBoxesAlone)
{
    // No loop runs, so none ends; a modal box's own loop (here a plain one)
    // still runs until it is ended.
    TForm main;
    int mainCloses = 0;
    main.OnClose = [&](TObject*, TCloseAction&) { ++mainCloses; };
    main.Show();
    TForm* const previous = Application->MainForm;
    Application->MainForm = &main;
    main.Close();
    Application->MainForm = previous;
    EXPECT_EQ(mainCloses, 1);
    EXPECT_FALSE(main.Showing());

    QEventLoop modal;
    QTimer::singleShot(0, &modal, [&] { modal.exit(7); });
    const int result = modal.exec();
    EXPECT_EQ(result, 7) << "the box's loop returned at once";
    if (result != 7) {
        // Clears the pending end for the tests that follow.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}
