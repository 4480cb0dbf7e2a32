#include "setup/platform/PostedUpdates.h"

#include "setup/thread/CritSect.h"

#include <utility>
#include <vector>

namespace {

// The timer of a control that takes posted updates, and how often it
// applies those that wait: often enough for the eye, and never in the way of
// the thread's other messages, since the system makes a timer's message only
// when the queue holds nothing else.
const UINT_PTR kApplyTimer = 0x5E51;
const UINT kApplyEveryMs = 25;

struct Update {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text; // WM_SETTEXT's text
};

// A control that takes posted updates: its original window procedure, and
// the updates not yet applied.
struct Place {
    HWND control = nullptr;
    WNDPROC original = nullptr;
    std::vector<Update> updates;
};

// Few controls ever take posted updates at once: the progress page's bars
// and status line. The places are found by window handle under the lock,
// never through a pointer that a destroyed control could leave dangling.
Place places[8];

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

Place* placeOf(HWND control) {
    for (Place& place : places)
        if (place.control == control)
            return &place;
    return nullptr;
}

LRESULT CALLBACK postedUpdatesProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool applying = message == WM_TIMER && wParam == kApplyTimer;
    WNDPROC original = nullptr;
    std::vector<Update> updates;
    {
        const PlacesLock lock;
        Place* place = placeOf(window);
        if (place == nullptr)
            return DefWindowProcA(window, message, wParam, lParam);
        original = place->original;
        if (applying) {
            updates.swap(place->updates);
        } else if (message == WM_NCDESTROY) {
            KillTimer(window, kApplyTimer);
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            *place = Place();
        }
    }
    if (!applying)
        return CallWindowProcA(original, window, message, wParam, lParam);
    for (const Update& update : updates) {
        const LPARAM parameter = update.message == WM_SETTEXT
                                     ? reinterpret_cast<LPARAM>(update.text.c_str())
                                     : update.lParam;
        CallWindowProcA(original, window, update.message, update.wParam, parameter);
    }
    return 0;
}

// Keeps `update` for the control, in place of a waiting text when
// `replacesText`; false when the control takes no posted updates.
bool keep(HWND control, Update update, bool replacesText) {
    const PlacesLock lock;
    Place* place = placeOf(control);
    if (place == nullptr)
        return false;
    if (replacesText) {
        for (Update& waiting : place->updates) {
            if (waiting.message == WM_SETTEXT) {
                waiting = std::move(update);
                return true;
            }
        }
    }
    place->updates.push_back(std::move(update));
    return true;
}

} // namespace

void takePostedUpdates(HWND control) {
    const PlacesLock lock;
    if (control == nullptr || placeOf(control) != nullptr)
        return;
    Place* place = placeOf(nullptr);
    if (place == nullptr)
        return;
    if (SetTimer(control, kApplyTimer, kApplyEveryMs, nullptr) == 0)
        return;
    place->control = control;
    place->original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(postedUpdatesProcedure)));
    if (place->original == nullptr) {
        KillTimer(control, kApplyTimer);
        *place = Place();
    }
}

bool postUpdate(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return keep(control, Update{message, wParam, lParam, std::string()}, false);
}

bool postText(HWND control, const std::string& text) {
    return keep(control, Update{WM_SETTEXT, 0, 0, text}, true);
}
