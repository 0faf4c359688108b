// "Process pending messages" and the screen cursor, behind replaceable
// handlers: the Qt part lets the event loop run; tests count the calls and
// can press a window's Cancel button at a chosen call.
#pragma once

#include <functional>

namespace platform {

using ProcessMessagesHandler = std::function<void()>;

// Lets pending window messages through (repaint, clicks on Cancel).
void ProcessMessages();
ProcessMessagesHandler SetProcessMessagesHandler(ProcessMessagesHandler handler);

enum class TCursor { crDefault, crHourGlass };
using CursorHandler = std::function<void(TCursor)>;

// The screen cursor: the hourglass while a long action runs, then back.
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();
CursorHandler SetCursorHandler(CursorHandler handler);

}  // namespace platform
