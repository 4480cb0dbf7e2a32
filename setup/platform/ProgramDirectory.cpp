/*
 * Gets the running program's path and directory and makes a unique temporary file, giving empty
 * text on any failure.
 */
#include "setup/platform/ProgramDirectory.h"

#include "setup/text/PathText.h"

#include <windows.h>

std::string programPath() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // The buffer holds MAX_PATH + 1 characters; a length of MAX_PATH or more may be cut short and
    // is refused.
    if (length == 0 || length >= sizeof path - 1)
        return std::string();
    return std::string(path, length);
}

std::string programDirectory() {
    const std::string path = programPath();
    return path.empty() ? path : splitPath(path).directory;
}

std::string temporaryFileName(const char* prefix) {
    char directory[MAX_PATH] = {};
    const DWORD length = GetTempPathA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory)
        return std::string();
    char path[MAX_PATH] = {};
    // The 0 lets the system choose a unique number and create the file.
    if (GetTempFileNameA(directory, prefix, 0, path) == 0)
        return std::string();
    return path;
}
