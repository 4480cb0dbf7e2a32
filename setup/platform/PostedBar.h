#pragma once

#include <windows.h>

// Gives a progress bar a message that holds numbers only (PBM_SETRANGE32,
// PBM_SETPOS, PBM_SETSTEP, PBM_STEPIT) without waiting for another thread:
// a bar of another thread has it posted, so that the caller never waits for
// the bar to be drawn, and a bar of the calling thread takes it at once. A
// bar takes the messages of one thread in the order they were given, since
// every update from that thread goes the same way. A null bar is left alone.
inline void postToBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (bar == nullptr)
        return;
    if (GetWindowThreadProcessId(bar, nullptr) == GetCurrentThreadId())
        SendMessageA(bar, message, wParam, lParam);
    else
        PostMessageA(bar, message, wParam, lParam);
}
