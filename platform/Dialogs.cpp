#include "Dialogs.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {

void DefaultMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

bool DefaultConfirm(const std::string& text)
{
    std::fprintf(stderr, "%s [answered No]\n", text.c_str());
    return false;
}

MessageHandler& MessageSlot()
{
    static MessageHandler handler = DefaultMessage;
    return handler;
}

ConfirmHandler& ConfirmSlot()
{
    static ConfirmHandler handler = DefaultConfirm;
    return handler;
}

ExceptionHandler& ExceptionSlot()
{
    static ExceptionHandler handler = DefaultMessage;
    return handler;
}

TMessageOnceScope* ActiveOnceScope = nullptr;

template <class Handler, class Default>
Handler Swap(Handler& slot, Handler next, Default fallback)
{
    Handler previous = std::move(slot);
    slot = next ? std::move(next) : Handler(fallback);
    return previous;
}

}  // namespace

void ShowMessage(const std::string& text)
{
    if (ActiveOnceScope != nullptr && !ActiveOnceScope->FirstTime(text)) return;
    // A box may open in the middle of a computation that tests the flags
    // afterwards (a routine's message about a bad input).
    const TFloatingPointFlagsKept kept;
    MessageSlot()(text);
}

TMessageOnceScope::TMessageOnceScope() : Outer(ActiveOnceScope) { ActiveOnceScope = this; }

TMessageOnceScope::~TMessageOnceScope() { ActiveOnceScope = Outer; }

bool ConfirmYesNo(const std::string& text)
{
    const TFloatingPointFlagsKept kept;
    return ConfirmSlot()(text);
}
void ShowException(const std::string& message) { ExceptionSlot()(message); }

MessageHandler SetMessageHandler(MessageHandler handler) { return Swap(MessageSlot(), std::move(handler), DefaultMessage); }
ConfirmHandler SetConfirmHandler(ConfirmHandler handler) { return Swap(ConfirmSlot(), std::move(handler), DefaultConfirm); }
ExceptionHandler SetExceptionHandler(ExceptionHandler handler) { return Swap(ExceptionSlot(), std::move(handler), DefaultMessage); }

}  // namespace platform
