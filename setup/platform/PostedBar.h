#pragma once

#include "setup/platform/PostedUpdates.h"

#include <windows.h>

// Gives a progress bar a message that holds numbers only (PBM_SETRANGE32,
// PBM_SETPOS, PBM_SETSTEP, PBM_STEPIT). A bar of another thread that takes
// posted updates (takePostedUpdates) has it kept, so that the caller never
// waits for the bar to be drawn; any other bar takes it at once. Either way
// the bar takes the messages of one thread in the order they were given. A
// null bar is left alone.
inline void postToBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (bar == nullptr)
        return;
    if (GetWindowThreadProcessId(bar, nullptr) != GetCurrentThreadId() &&
        postUpdate(bar, message, wParam, lParam))
        return;
    SendMessageA(bar, message, wParam, lParam);
}
