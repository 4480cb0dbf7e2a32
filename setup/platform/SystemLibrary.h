#pragma once

#include <windows.h>

// Keeps the DLLs that the program loads by name, and that system code loads
// on its behalf (the theme library on the way to the first window, say), to
// the system folder where the platform allows it, so that a DLL planted
// beside the program in a download folder, or in the folder it runs in, is
// never loaded. Every program calls it as its first act. Systems without the
// calls (Windows 95 to XP without the update that brought them) keep their
// search order, less the current folder where that can be taken out.
void restrictDllSearchPath();

// A DLL of the system folder, loaded by name (so that the program's manifest
// may still pick the side-by-side version of a library such as the common
// controls) but searched for in the system folder only; by its full path in
// the system folder where the platform cannot restrict the search. Null when
// it cannot be loaded. The library stays loaded for the rest of the run.
HMODULE loadSystemLibrary(const char* name);

// A function of a DLL loaded by loadSystemLibrary, as the pointer type `F`;
// null when the library or the function is missing.
template <typename F> F systemFunction(const char* library, const char* function) {
    const HMODULE module = loadSystemLibrary(library);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, function)));
}

// Registers the common-control window classes of `classes` (ICC_... flags)
// from the system's common-controls library; the first Windows 95 has only
// the older call, which registers them all. False when neither can be called.
bool initialiseCommonControls(DWORD classes);
