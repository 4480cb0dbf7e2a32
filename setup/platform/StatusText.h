#pragma once

#include <windows.h>

// Shows `text` on a status line, a control of the interface thread such as the
// progress page's. A null control shows nothing. On a control that takes
// posted updates (takePostedUpdates) a call from another thread does not wait
// for the interface thread, and texts given faster than it shows them are
// coalesced to the newest; otherwise the text is sent and shown before the
// call returns.
void showStatus(HWND statusText, const char* text);
