#pragma once

#include <windows.h>

#include <string>

// Updates that another thread gives a control of the interface thread (the
// progress page's bars and status line) without waiting for that thread to
// handle or draw them.
//
// A control that takes posted updates keeps those given to it in order and
// is woken by one posted message, whatever their number: its thread then
// applies all that wait, in the order given. The message queue thus never
// fills with updates, and the interface thread still finds it empty now and
// then to show and draw its windows.

// Lets the control, a window of the calling thread, take posted updates
// until it is destroyed. Without a free place for it (a few controls at
// once) the control keeps taking sent updates only.
void takePostedUpdates(HWND control);

// Keeps `message` with its numbers for the control and wakes it; false when
// the control takes no posted updates or cannot be woken, and the caller
// sends the message itself.
bool postUpdate(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Keeps `text` as the control's new text (a WM_SETTEXT that replaces one still
// waiting, since only the newest text is worth showing) and wakes it; false as
// above.
bool postText(HWND control, const std::string& text);
