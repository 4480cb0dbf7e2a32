#pragma once

// A window that hears the shell's change notifications, as Explorer's windows
// do. Wine delivers them only to windows of the process that sends them.

#include <windows.h>

namespace testing_support {

// A hidden message-only window of the calling thread, registered with the
// shell for association changes (SHCNE_ASSOCCHANGED) anywhere; it counts what
// it hears. A notice sent from another thread arrives while this thread
// handles its messages.
class AssociationChangeListener {
public:
    AssociationChangeListener();
    ~AssociationChangeListener();
    AssociationChangeListener(const AssociationChangeListener&) = delete;
    AssociationChangeListener& operator=(const AssociationChangeListener&) = delete;

    // False when the window or the registration could not be made.
    bool listening() const { return registration_ != 0; }
    int heard() const { return heard_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    ULONG registration_ = 0;
    int heard_ = 0;
};

} // namespace testing_support
