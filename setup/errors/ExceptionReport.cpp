/*
 * Formats the two run-ending exception types as message text and wraps the program's main body.
 * Any exception that escapes it becomes a single warning box, and the result is -1.
 */
#include "setup/errors/ExceptionReport.h"

#include "setup/errors/MessageBoxes.h"

#include <windows.h>

std::string reportText(const WinException& e) {
    return std::string(e.message()) + ", Error " +
           std::to_string(static_cast<std::int32_t>(e.code()));
}

std::string reportText(const FileException& e) {
    return std::string(e.description()) + ": \"" + e.fileName() + "\"";
}

int runWithOuterHandler(const std::function<int()>& body) {
    try {
        return body();
    } catch (const WinException& e) {
        showMessageBox(nullptr, reportText(e), "Exception", MB_ICONWARNING);
    } catch (const FileException& e) {
        showMessageBox(nullptr, reportText(e), "Error", MB_ICONWARNING);
    } catch (...) {
        showMessageBox(nullptr, "Unknown", "Exception", MB_ICONWARNING);
    }
    return -1;
}
