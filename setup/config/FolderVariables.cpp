/*
 * Fills the folder variables from the registry, the Windows directory queries and the shell's
 * special folders. systemText turns a query that writes into a buffer and returns a length into a
 * string, and the registry readers keep a fixed default when the value cannot be read. The three
 * entry points are separate so that the loader can call them at different points of its order.
 */
#include "setup/config/FolderVariables.h"

#include "setup/config/SetupContext.h"
#include "setup/platform/ProgramDirectory.h"
#include "setup/platform/RegistryKey.h"
#include "setup/platform/RegistryText.h"
#include "setup/platform/ShellFolder.h"
#include "setup/platform/WindowsVersion.h"
#include "setup/text/PathText.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

// Given to readRegistryText; setCommonFilesVariable opens the same key spelled out as
// Software\Microsoft\Windows\CurrentVersion under HKEY_LOCAL_MACHINE.
const char* const currentVersionKey = "Microsoft\\Windows\\CurrentVersion";

// query(buffer, size) returns the length written; 0 means failure and a value of MAX_PATH or more
// means the buffer was too small, and both give the empty text. A return of 10 keeps the first 10
// characters.
template <typename Query> std::string systemText(Query query) {
    char text[MAX_PATH + 1] = {};
    const UINT length = query(text, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(text, length) : std::string();
}

} // namespace

void setProgramFilesVariable(SetupContext& context) {
    std::string value;
    // Any failed read leaves the default; value is overwritten only on success.
    if (!readRegistryText(currentVersionKey, "ProgramFilesDir", value))
        value = "C:\\Program Files";
    context.setVariable("ProgramFiles", value);
}

void setFolderVariables(SetupContext& context) {
    context.setVariable("SetupDir", programDirectory());
    context.setVariable("WinDir", systemText(GetWindowsDirectoryA));
    context.setVariable("WinSysDir", systemText(GetSystemDirectoryA));
    context.setVariable("Desktop", shellFolder(CSIDL_DESKTOP));
    context.setVariable("StartUp", shellFolder(CSIDL_STARTUP));
    context.setVariable("StartMenu", shellFolder(CSIDL_STARTMENU));
    const std::string programs = shellFolder(CSIDL_PROGRAMS);
    context.setVariable("StartMenuPrograms", programs);
    context.setVariable("AppSCFolder", programs + "\\%OutputProgramGroup%");

    // The NT family gets the all-users folders; other versions reuse the per-user CSIDLs.
    const bool nt = WindowsVersion().isNT();
    context.setVariable("CommonDesktop",
                        shellFolder(nt ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP));
    context.setVariable("CommonStartUp", shellFolder(nt ? CSIDL_COMMON_STARTUP : CSIDL_STARTUP));
    context.setVariable("CommonStartMenu",
                        shellFolder(nt ? CSIDL_COMMON_STARTMENU : CSIDL_STARTMENU));
    const std::string applicationData = shellFolder(CSIDL_APPDATA);
    context.setVariable("ApplicationData", applicationData);
    context.setVariable("ControlPanel", shellFolder(CSIDL_CONTROLS));
    context.setVariable("Favorites", shellFolder(CSIDL_FAVORITES));
    context.setVariable("MyDocuments", shellFolder(CSIDL_PERSONAL));
    const std::string commonPrograms = shellFolder(nt ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
    context.setVariable("CommonStartMenuPrograms", commonPrograms);
    context.setVariable("CommonAppSCFolder", commonPrograms + "\\%OutputProgramGroup%");
    context.setVariable("QuickLaunchBar",
                        applicationData + "\\Microsoft\\Internet Explorer\\Quick Launch");
    // GetTempPathA takes the size first and returns a DWORD, so the lambda reorders the arguments
    // and narrows the result to fit systemText.
    context.setVariable("TempDir", systemText([](char* text, UINT size) {
                            return static_cast<UINT>(GetTempPathA(size, text));
                        }));
}

void setCommonFilesVariable(SetupContext& context) {
    std::string value = "C:\\Program Files\\Common Files";
    RegistryKey key;
    if (key.open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", KEY_READ)) {
        // The type is not tested; one spare zero byte ends a value stored
        // without its terminator.
        char text[MAX_PATH + 1] = {};
        DWORD size = MAX_PATH;
        // On failure value keeps the default; on success it becomes text up to its first zero
        // byte.
        if (RegQueryValueExA(key.get(), "CommonFilesDir", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS)
            value = text;
    }
    context.setVariable("CommonFiles", value);
}
