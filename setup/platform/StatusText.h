#pragma once

#include <windows.h>

// Shows `text` on a status line, a control of the interface thread such as the
// progress page's. A null control shows nothing.
//
// On a control that takes posted texts (takePostedStatus) a call from another
// thread does not wait for the interface thread: the text is kept, the
// control is told with a posted message, and its thread shows the newest text
// kept when it comes to that message, so that texts given faster than the
// interface draws them are coalesced. On any other control, or from the
// control's own thread, the text is sent and shown before the call returns.
void showStatus(HWND statusText, const char* text);

// Lets the control, a window of the calling thread, take posted texts until it
// is destroyed. Without a free place for it (a few controls at once) the
// control keeps taking sent texts.
void takePostedStatus(HWND statusText);
