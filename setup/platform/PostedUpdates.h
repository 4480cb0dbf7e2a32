#pragma once

#include <windows.h>

#include <string>

// Updates that another thread gives a control of the interface thread (the
// progress page's bars and status line) without waiting for that thread to
// handle or draw them.
//
// A control that takes posted updates keeps those given to it, in order, and
// its thread applies all that wait every 25 ms, when its queue holds nothing
// else: the queue never fills with updates, and the thread still shows and
// draws its windows however fast the updates come.

// Lets the control, a window of the calling thread, take posted updates
// until it is destroyed. Without a free place for it (a few controls at
// once) the control keeps taking sent updates only.
void takePostedUpdates(HWND control);

// Keeps `message` with its numbers for the control; false when the control
// takes no posted updates, and the caller sends the message itself.
bool postUpdate(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Keeps `text` as the control's new text (a WM_SETTEXT that replaces one still
// waiting, since only the newest text is worth showing); false as above.
bool postText(HWND control, const std::string& text);
