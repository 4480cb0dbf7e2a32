/*
 * Posts the text from another thread where the control takes posted updates, and sends it
 * otherwise.
 */
#include "setup/platform/StatusText.h"

#include "setup/platform/PostedUpdates.h"

void showStatus(HWND statusText, const char* text) {
    if (statusText == nullptr)
        return;
    if (GetWindowThreadProcessId(statusText, nullptr) != GetCurrentThreadId() &&
        postText(statusText, text))
        return;
    SendMessageA(statusText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
