#include "setup/platform/StatusText.h"

#include "setup/thread/CritSect.h"

#include <string>

namespace {

// The message that tells a control that a text is waiting for it.
const UINT kShowKeptText = WM_APP + 0x51;

// A control that takes posted texts: its original window procedure, and the
// newest text not yet shown.
struct PostedStatus {
    HWND control = nullptr;
    WNDPROC original = nullptr;
    std::string text;
    bool posted = false;
};

// Few controls ever take posted texts at once: the progress page's status
// line. The places are found by window handle under the lock, never through a
// pointer that a destroyed control could leave dangling.
PostedStatus places[4];

thread::CritSect& placesLock() {
    static thread::CritSect lock;
    return lock;
}

class PlacesLock {
public:
    PlacesLock() { placesLock().lock(); }
    ~PlacesLock() { placesLock().unlock(); }
    PlacesLock(const PlacesLock&) = delete;
    PlacesLock& operator=(const PlacesLock&) = delete;
};

PostedStatus* placeOf(HWND control) {
    for (PostedStatus& place : places)
        if (place.control == control)
            return &place;
    return nullptr;
}

LRESULT CALLBACK postedStatusProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = nullptr;
    std::string text;
    bool show = false;
    {
        const PlacesLock lock;
        PostedStatus* place = placeOf(window);
        if (place == nullptr)
            return DefWindowProcA(window, message, wParam, lParam);
        original = place->original;
        if (message == kShowKeptText) {
            text.swap(place->text);
            place->posted = false;
            show = true;
        } else if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            *place = PostedStatus();
        }
    }
    if (show)
        return CallWindowProcA(original, window, WM_SETTEXT, 0,
                               reinterpret_cast<LPARAM>(text.c_str()));
    return CallWindowProcA(original, window, message, wParam, lParam);
}

} // namespace

void showStatus(HWND statusText, const char* text) {
    if (statusText == nullptr)
        return;
    if (GetWindowThreadProcessId(statusText, nullptr) != GetCurrentThreadId()) {
        const PlacesLock lock;
        if (PostedStatus* place = placeOf(statusText)) {
            place->text = text;
            if (!place->posted)
                place->posted = PostMessageA(statusText, kShowKeptText, 0, 0) != FALSE;
            if (place->posted)
                return;
        }
    }
    SendMessageA(statusText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void takePostedStatus(HWND statusText) {
    const PlacesLock lock;
    if (statusText == nullptr || placeOf(statusText) != nullptr)
        return;
    PostedStatus* place = placeOf(nullptr);
    if (place == nullptr)
        return;
    place->control = statusText;
    place->original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        statusText, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(postedStatusProcedure)));
    if (place->original == nullptr)
        *place = PostedStatus();
}
