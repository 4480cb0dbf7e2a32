// A versioned test DLL whose initialisation leaves a trace in the process
// that loads it: the environment variable VERSION_FIXTURE_INITIALISED.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        SetEnvironmentVariableA("VERSION_FIXTURE_INITIALISED", "yes");
    return TRUE;
}
