#include "setup/records/IniFileRecordHandler.h"

#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/PathExists.h"
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"

#include <windows.h>

namespace {

// Whether `folder` is the Windows folder or the system folder, where a bare
// file name lands and where the uninstaller takes no application file from.
bool isWindowsFolder(const std::string& folder) {
    char windows[MAX_PATH] = {};
    char system[MAX_PATH] = {};
    const UINT windowsLength = GetWindowsDirectoryA(windows, MAX_PATH);
    const UINT systemLength = GetSystemDirectoryA(system, MAX_PATH);
    return (windowsLength > 0 && windowsLength < MAX_PATH &&
            lstrcmpiA(folder.c_str(), windows) == 0) ||
           (systemLength > 0 && systemLength < MAX_PATH && lstrcmpiA(folder.c_str(), system) == 0);
}

// The Windows folder, where the platform puts an INI file named without one.
std::string windowsFolder() {
    char windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(windows, length) : std::string();
}

} // namespace

IniFileRecordHandler::IniFileRecordHandler(UninstallLog& uninstallLog, ErrorLog& errorLog)
    : uninstallLog_(uninstallLog), errorLog_(errorLog) {}

bool IniFileRecordHandler::process(const std::string& record) {
    const std::string file = cursor_.first(record);
    const std::string section = cursor_.next();
    const std::string key = cursor_.next();
    const std::string value = cursor_.next();
    if (file.empty())
        return false;
    // A bare name is the platform's: a file of the Windows folder. A name
    // with a folder must say where that folder is, or the platform would
    // look for it below the Windows folder.
    if (lastSeparator(file) != std::string::npos && !isFullPath(file)) {
        errorLog_.add("INI file is not a full path:" + file);
        return false;
    }
    const bool loggable = isFullPath(file) && !isWindowsFolder(splitPath(file).directory);
    const bool existed = !loggable || exists(file);
    journal().iniEntryWriting(isFullPath(file) ? file : joinPath(windowsFolder(), file), section,
                              key);
    // Never null pointers: a null key or value would delete entries instead.
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()))
        return false;
    if (!existed && exists(file))
        uninstallLog_.addEntryAs(UninstallLog::ApplicationFiles, UninstallLog::InstalledFile, file);
    return true;
}
