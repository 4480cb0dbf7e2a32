/*
 * Windows helpers for the install tests: reading files and environment variables, getting and
 * setting file times, turning packed DOS timestamps into UTC FILETIMEs, and small scoped objects.
 * PageWindow keeps a pointer to its own command list in the window's user data, so the shared
 * static procedure can record each WM_COMMAND against the right object. TemporaryDirectory points
 * TMP and TEMP at a folder and restores the earlier values when it is destroyed. BriefHold opens a
 * file with no sharing, and a thread closes it once a delay has passed.
 */
#include "tests/install/InstallTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace install_tests {

namespace {

bool readVariable(const char* name, std::string& value) {
    char buffer[MAX_PATH * 2] = {};
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // Zero means the variable is unset, and a length of at least the buffer size means the value
    // did not fit, so a truncated value is never returned.
    if (length == 0 || length >= sizeof buffer)
        return false;
    value.assign(buffer, length);
    return true;
}

} // namespace

std::string readBesideProgram(const std::string& name) {
    return readFile(programDirectory() + "\\" + name);
}

bool readFileTimes(const std::string& path, FileTimes& times) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = GetFileTime(file, &times.creation, &times.lastAccess, &times.lastWrite);
    CloseHandle(file);
    return ok;
}

bool setLastWriteTime(const std::string& path, const FILETIME& time) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Passing null for creation and last-access times leaves them unchanged, so only the
    // last-write time changes.
    const bool ok = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return ok;
}

FILETIME dosTimeAsUtc(std::uint32_t dosDateTime) {
    FILETIME local = {}, universal = {};
    // The high word holds the date and the low word the time. DosDateTimeToFileTime treats them as
    // local time, so a second conversion to UTC is needed.
    DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local);
    LocalFileTimeToFileTime(&local, &universal);
    return universal;
}

bool sameTime(const FILETIME& a, const FILETIME& b) {
    return CompareFileTime(&a, &b) == 0;
}

HiddenWindow::HiddenWindow(const char* className) {
    // The progress-bar common control is registered first, so its class name can be passed to
    // CreateWindowA.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    window_ = CreateWindowA(className, "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
}

HiddenWindow::~HiddenWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

std::string HiddenWindow::text() const {
    char buffer[1024] = {};
    // Text longer than 1023 characters is cut off, and a window that failed to open yields an
    // empty string.
    GetWindowTextA(window_, buffer, sizeof buffer);
    return buffer;
}

PageWindow::PageWindow() {
    static const char* const className = "InstallTestPage";
    // A failed registration leaves this false, so the next construction tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        registered = RegisterClassA(&windowClass) != 0;
    }
    window_ = CreateWindowA(className, "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    // Until this call the user data is null, so the procedure drops any command that arrives
    // earlier.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&commands_));
}

PageWindow::~PageWindow() {
    DestroyWindow(window_);
}

LRESULT CALLBACK PageWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        auto* commands = reinterpret_cast<std::vector<std::pair<WPARAM, LPARAM>>*>(
            GetWindowLongPtrA(window, GWLP_USERDATA));
        if (commands != nullptr)
            commands->emplace_back(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TemporaryDirectory::TemporaryDirectory(const std::string& folder) : folder_(folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    hadTmp_ = readVariable("TMP", oldTmp_);
    hadTemp_ = readVariable("TEMP", oldTemp_);
    SetEnvironmentVariableA("TMP", folder.c_str());
    SetEnvironmentVariableA("TEMP", folder.c_str());
}

TemporaryDirectory::~TemporaryDirectory() {
    // Passing null deletes the variable, so one that was unset before is unset again.
    SetEnvironmentVariableA("TMP", hadTmp_ ? oldTmp_.c_str() : nullptr);
    SetEnvironmentVariableA("TEMP", hadTemp_ ? oldTemp_.c_str() : nullptr);
}

BriefHold::BriefHold(const std::string& path, DWORD milliseconds)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)),
      releaser_([this, milliseconds] {
          Sleep(milliseconds);
          if (held())
              CloseHandle(handle_);
      }) {}

BriefHold::~BriefHold() {
    // Waits for the release thread, so destruction blocks until the whole delay has passed.
    releaser_.join();
}

int TemporaryDirectory::fileCount() const {
    int count = 0;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // Subdirectories, including "." and "..", are skipped, so only plain files count.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

} // namespace install_tests
