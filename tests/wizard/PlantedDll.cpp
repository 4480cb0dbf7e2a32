// A DLL planted under the name of a system library (tests/support/
// PlantedLibraries.h). Should it ever be loaded, it leaves "<name>.loaded"
// beside itself, <name> being the file name it was loaded under.
#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
    std::string marker(path, length);
    const std::string::size_type dot = marker.rfind('.');
    if (dot != std::string::npos && dot > marker.rfind('\\'))
        marker.erase(dot);
    marker += ".loaded";
    HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return TRUE;
}
