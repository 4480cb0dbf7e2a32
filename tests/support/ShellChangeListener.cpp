/*
 * Makes a hidden message-only window and registers it with the shell for association-change
 * notices anywhere under the desktop. The window procedure finds its listener through the window's
 * user data and counts each notice. The window class is registered once per process; the
 * destructor drops the shell registration before it destroys the window.
 */
#include "tests/support/ShellChangeListener.h"

#include <shlobj.h>

namespace testing_support {

namespace {

const char kClassName[] = "TestAssociationChangeListener";
// A private message id in the WM_APP range, so it cannot collide with system messages.
constexpr UINT kNotice = WM_APP + 26;

} // namespace

AssociationChangeListener::AssociationChangeListener() {
    // A function-local static is set up only once, so a failure (0) is kept and every later
    // listener gives up at the next check.
    static const ATOM registered = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &AssociationChangeListener::windowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass);
    }();
    if (registered == 0)
        return;
    window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr)
        return;
    // Set before registering, so that any notice the window gets can already find this listener.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    LPITEMIDLIST desktop = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop)))
        return;
    // TRUE makes the watch cover the desktop and everything below it.
    SHChangeNotifyEntry entry = {desktop, TRUE};
    registration_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel,
                                           SHCNE_ASSOCCHANGED, kNotice, 1, &entry);
    CoTaskMemFree(desktop);
}

AssociationChangeListener::~AssociationChangeListener() {
    if (registration_ != 0)
        SHChangeNotifyDeregister(registration_);
    if (window_ != nullptr)
        DestroyWindow(window_);
}

LRESULT CALLBACK AssociationChangeListener::windowProc(HWND window, UINT message, WPARAM wParam,
                                                       LPARAM lParam) {
    // lParam holds the event bits, checked against SHCNE_ASSOCCHANGED; any other message goes to
    // the default procedure.
    if (message == kNotice && (static_cast<LONG>(lParam) & SHCNE_ASSOCCHANGED) != 0) {
        auto* listener =
            reinterpret_cast<AssociationChangeListener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (listener != nullptr)
            ++listener->heard_;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace testing_support
