#include "setup/platform/ShellFolder.h"

#include "setup/platform/SystemLibrary.h"
#include "setup/text/PathText.h"

#include <windows.h>
#include <shlobj.h>

namespace {

using FolderPathQuery = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// The folder's path through its item list, as every shell has it.
bool itemListPath(int csidl, char (&path)[MAX_PATH]) {
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr)
        return false;
    const BOOL found = SHGetPathFromIDListA(items, path);
    CoTaskMemFree(items);
    return found != FALSE;
}

} // namespace

std::string shellFolder(int csidl) {
    // Straight from the shell's folder table where the shell has the call
    // (Windows 2000, ME and later, and earlier systems with a newer shell): it
    // asks nothing of the shell's namespace, which takes a few milliseconds a
    // folder. S_FALSE means the folder is known but does not exist.
    static const FolderPathQuery query =
        systemFunction<FolderPathQuery>("shell32.dll", "SHGetFolderPathA");
    char path[MAX_PATH] = {};
    const bool found = query != nullptr
                           ? query(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK
                           : itemListPath(csidl, path);
    if (!found)
        return std::string();
    std::string folder(path);
    if (folder.size() > 3 && endsWithSeparator(folder))
        folder.pop_back();
    return folder;
}
