#include "setup/platform/SystemLibrary.h"

#include <commctrl.h>

#include <string>

namespace {

// LoadLibraryEx and SetDefaultDllDirectories flag: the system folder only.
constexpr DWORD kSearchSystemFolderOnly = 0x00000800;

// The search flags exist where the kernel exports AddDllDirectory (Windows 8
// and later, and Vista and 7 with the update that brought them).
bool searchFlagsSupported() {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel != nullptr && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

std::string systemFolder() {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

} // namespace

void restrictDllSearchPath() {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr)
        return;
    using SetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    using SetDllDirectory = BOOL(WINAPI*)(LPCSTR);
    if (auto setDefault = reinterpret_cast<SetDefaultDllDirectories>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories"))))
        setDefault(kSearchSystemFolderOnly);
    // Takes the current folder out of the search order where the default
    // directories cannot be set.
    if (auto setDirectory = reinterpret_cast<SetDllDirectory>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryA"))))
        setDirectory("");
}

HMODULE loadSystemLibrary(const char* name) {
    if (searchFlagsSupported())
        return LoadLibraryExA(name, nullptr, kSearchSystemFolderOnly);
    const std::string folder = systemFolder();
    if (folder.empty())
        return nullptr;
    return LoadLibraryA((folder + "\\" + name).c_str());
}

bool initialiseCommonControls(DWORD classes) {
    using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    if (auto initEx = systemFunction<InitEx>("comctl32.dll", "InitCommonControlsEx")) {
        INITCOMMONCONTROLSEX controls = {};
        controls.dwSize = sizeof controls;
        controls.dwICC = classes;
        if (initEx(&controls))
            return true;
    }
    using Init = void(WINAPI*)();
    if (auto init = systemFunction<Init>("comctl32.dll", "InitCommonControls")) {
        init();
        return true;
    }
    return false;
}
