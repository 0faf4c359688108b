// The application object's exception box: what it shows for each kind of
// exception, from event handlers, the close event and the message loop.
#include "platform/Application.h"
#include "platform/FloatingPoint.h"
#include "platform/Form.h"
#include "platform/SysUtils.h"
#include "tests/support/DialogScript.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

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
