#include "setup/platform/PostedUpdates.h"

#include "setup/thread/CritSect.h"

#include <utility>
#include <vector>

namespace {

// The message that tells a control that updates wait for it.
const UINT kApplyKeptUpdates = WM_APP + 0x51;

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
    bool woken = false;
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
    WNDPROC original = nullptr;
    std::vector<Update> updates;
    {
        const PlacesLock lock;
        Place* place = placeOf(window);
        if (place == nullptr)
            return DefWindowProcA(window, message, wParam, lParam);
        original = place->original;
        if (message == kApplyKeptUpdates) {
            updates.swap(place->updates);
            place->woken = false;
        } else if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            *place = Place();
        }
    }
    if (message != kApplyKeptUpdates)
        return CallWindowProcA(original, window, message, wParam, lParam);
    for (const Update& update : updates) {
        const LPARAM parameter = update.message == WM_SETTEXT
                                     ? reinterpret_cast<LPARAM>(update.text.c_str())
                                     : update.lParam;
        CallWindowProcA(original, window, update.message, update.wParam, parameter);
    }
    return 0;
}

// Keeps `update` for the control (in place of a waiting text when
// `replacesText`) and wakes it unless it is woken already.
bool keep(HWND control, Update update, bool replacesText) {
    const PlacesLock lock;
    Place* place = placeOf(control);
    if (place == nullptr)
        return false;
    bool replaced = false;
    if (replacesText) {
        for (Update& waiting : place->updates) {
            if (waiting.message == WM_SETTEXT) {
                waiting = std::move(update);
                replaced = true;
                break;
            }
        }
    }
    if (!replaced)
        place->updates.push_back(std::move(update));
    if (!place->woken)
        place->woken = PostMessageA(control, kApplyKeptUpdates, 0, 0) != FALSE;
    if (place->woken)
        return true;
    // Not woken: nothing may wait unseen; the caller sends instead.
    place->updates.pop_back();
    return false;
}

} // namespace

void takePostedUpdates(HWND control) {
    const PlacesLock lock;
    if (control == nullptr || placeOf(control) != nullptr)
        return;
    Place* place = placeOf(nullptr);
    if (place == nullptr)
        return;
    place->control = control;
    place->original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(postedUpdatesProcedure)));
    if (place->original == nullptr)
        *place = Place();
}

bool postUpdate(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return keep(control, Update{message, wParam, lParam, std::string()}, false);
}

bool postText(HWND control, const std::string& text) {
    return keep(control, Update{WM_SETTEXT, 0, 0, text}, true);
}
