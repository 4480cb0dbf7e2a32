/*
 * Fills the version record by asking for the long form first and falling back to the short form.
 */
#include "setup/platform/WindowsVersion.h"

#include "setup/errors/WinException.h"

WindowsVersion::WindowsVersion() : info_() {
    info_.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info_)))
        return;
    // Zeroed again so the short query starts from an empty record.
    info_ = OSVERSIONINFOEXA();
    info_.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info_)))
        throw WinException("Couldn't check Windows version");
}
