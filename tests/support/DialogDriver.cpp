/*
 * Implements the dialog-driving helpers on plain Win32 calls. Each wait function polls with Sleep
 * and measures elapsed time as an unsigned GetTickCount difference, which stays correct when the
 * counter wraps. Button presses are either sent and waited for, or posted and left. Key presses go
 * through SendInput to whichever window has the foreground, so pressKeys relies on
 * SetForegroundWindow taking effect.
 */
#include "tests/support/DialogDriver.h"

namespace testing_support {

HWND waitForWindow(const char* className, const char* caption, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // A hidden window with the same class and caption is skipped, so the caller gets the
        // window only once it is shown.
        HWND window = FindWindowA(className, caption);
        if (window != nullptr && IsWindowVisible(window))
            return window;
        if (GetTickCount() - start > timeoutMs)
            return nullptr;
        Sleep(20);
    }
}

// EnumChildWindows visits grandchildren as well, so Static controls inside nested child windows
// are collected too; returning TRUE keeps the enumeration going.
static BOOL CALLBACK collectStatic(HWND child, LPARAM param) {
    char className[64] = {};
    // Class names of 64 characters or more are cut off and so never equal "Static".
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0) {
        const int length = GetWindowTextLengthA(child);
        if (length > 0) {
            // One extra byte holds the terminator GetWindowTextA writes; the resize drops it,
            // along with any shortfall if the text shrank in between.
            std::string text(static_cast<size_t>(length) + 1, '\0');
            text.resize(static_cast<size_t>(GetWindowTextA(child, &text[0], length + 1)));
            reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
        }
    }
    return TRUE;
}

std::vector<std::string> staticTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(window, collectStatic, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::string itemText(HWND dialog, int id) {
    // The length can be larger than what the copy returns, so the text is cut to GetDlgItemTextA's
    // count, and it is empty when that count is 0.
    const int length = static_cast<int>(SendDlgItemMessageA(dialog, id, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetDlgItemTextA(dialog, id, &text[0], length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void clickButton(HWND dialog, int id) {
    // SendMessage returns only after the button and its owner have handled the click.
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void pressButton(HWND dialog, int id) {
    // The WM_COMMAND goes straight to the dialog in the form the button's own notification takes,
    // and PostMessage returns at once.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool waitUntilGone(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // IsWindow turns false once the handle has been destroyed.
    while (IsWindow(window)) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

namespace {

INPUT keyInput(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

int focusedId(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // The focus is read from the window's own GUI thread, so this works for windows of other
    // threads and processes; any failure gives 0.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
        info.hwndFocus == nullptr)
        return 0;
    return GetDlgCtrlID(info.hwndFocus);
}

} // namespace

void pressKeys(HWND window, const std::vector<WORD>& keys, const std::vector<WORD>& held) {
    SetForegroundWindow(window);
    for (WORD key : keys) {
        std::vector<INPUT> inputs;
        // Modifiers go down before the key and come up after it in reverse order, all in one
        // SendInput call, so other input cannot split the chord.
        for (WORD modifier : held)
            inputs.push_back(keyInput(modifier, false));
        inputs.push_back(keyInput(key, false));
        inputs.push_back(keyInput(key, true));
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
            inputs.push_back(keyInput(*modifier, true));
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        // Each key is handled before the next one comes, as a person types.
        Sleep(150);
    }
}

int waitForFocus(HWND window, int id, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    int focused = focusedId(window);
    // Returns whichever control has the focus at the end, which differs from `id` on time-out, so
    // callers compare the result.
    while (focused != id && GetTickCount() - start < timeoutMs) {
        Sleep(50);
        focused = focusedId(window);
    }
    return focused;
}

} // namespace testing_support
