#include "Messages.h"

#include <utility>

namespace platform {

namespace {

ProcessMessagesHandler& ProcessSlot()
{
    static ProcessMessagesHandler handler = [] {};
    return handler;
}

CursorHandler& CursorSlot()
{
    static CursorHandler handler = [](TCursor) {};
    return handler;
}

TCursor CurrentCursor = TCursor::crDefault;

}  // namespace

void ProcessMessages() { ProcessSlot()(); }

ProcessMessagesHandler SetProcessMessagesHandler(ProcessMessagesHandler handler)
{
    ProcessMessagesHandler previous = std::move(ProcessSlot());
    ProcessSlot() = handler ? std::move(handler) : ProcessMessagesHandler([] {});
    return previous;
}

void SetScreenCursor(TCursor cursor)
{
    if (cursor == CurrentCursor) return;
    CurrentCursor = cursor;
    CursorSlot()(cursor);
}

TCursor ScreenCursor() { return CurrentCursor; }

CursorHandler SetCursorHandler(CursorHandler handler)
{
    CursorHandler previous = std::move(CursorSlot());
    CursorSlot() = handler ? std::move(handler) : CursorHandler([](TCursor) {});
    return previous;
}

}  // namespace platform
