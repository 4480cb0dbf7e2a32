/*
 * Decides whether this setup goes on when the product appears to be installed already. Only when
 * the TestReinstall flag is set and the key named by TestReinstallRegKey under HKEY_LOCAL_MACHINE
 * holds a value "kwoAppDir" is the person asked. RemoveFirst starts the product's UninstallString,
 * and InstallOver takes the old folders from the marker key. True means this setup goes on and
 * false means it stops.
 */
#include "setup/install/ReinstallTest.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/install/ReinstallQuestion.h"
#include "setup/platform/RegistryKey.h"
#include "setup/system/ProgramStart.h"

#include <windows.h>

#include <cstring>

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A text value of at most 259 bytes; a longer or missing value counts as
// missing. An expandable value (REG_EXPAND_SZ) comes with its environment
// variables replaced, as the program start needs it; one that expands to
// more than 259 characters counts as missing too.
bool readValue(HKEY key, const char* name, std::string& text) {
    char buffer[260] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return false;
    // strnlen keeps the text within the bytes the registry returned, because a stored string need
    // not end in a null.
    text.assign(buffer, strnlen(buffer, size));
    if (type == REG_SZ)
        return true;
    char expanded[260] = {};
    const DWORD length = ExpandEnvironmentStringsA(text.c_str(), expanded, sizeof expanded);
    // The returned length counts the null, so 260 (259 characters plus the null) still fits. Zero
    // is a failure, and anything above 260 means the buffer was too small.
    if (length == 0 || length > sizeof expanded)
        return false;
    text = expanded;
    return true;
}

// False once the uninstall command has started. True after the warning when the key, the value or
// the start failed, so this setup carries on.
bool removeFirst(SetupContext& context) {
    RegistryKey uninstall;
    std::string command;
    if (uninstall.open(HKEY_LOCAL_MACHINE, kUninstallKey + context.getProductName(),
                       KEY_QUERY_VALUE) &&
        readValue(uninstall.get(), "UninstallString", command) && startProgram(command))
        return false;
    const std::string warning = context.getVariable("ReinstallDialogError1", true);
    showMessageBox(nullptr, warning, "Setup", MB_ICONWARNING);
    return true;
}

// Each value found becomes both the default the dialogs show and the context's own folder. A
// missing value leaves both untouched.
void installOver(SetupContext& context, HKEY marker) {
    std::string value;
    if (readValue(marker, "AppDir", value)) {
        context.setVariable("DefaultInstallationPath", value);
        context.setAppDir(value);
    }
    if (readValue(marker, "AppShortcutFolder", value)) {
        context.setVariable("DefaultShortcutFolderName", value);
        context.setOutputProgramGroup(value);
    }
}

} // namespace

bool testReinstall(SetupContext& context, ReinstallQuestion& question) {
    if (!context.getFlagVariable("TestReinstall"))
        return true;
    RegistryKey marker;
    if (!marker.open(HKEY_LOCAL_MACHINE, context.getVariable("TestReinstallRegKey", true),
                     KEY_QUERY_VALUE))
        return true;
    // Only the value's existence is tested, with no type and no buffer, so any data passes.
    if (RegQueryValueExA(marker.get(), "kwoAppDir", nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return true;
    switch (question.ask()) {
    case ReinstallQuestion::RemoveFirst:
        return removeFirst(context);
    case ReinstallQuestion::InstallOver:
        installOver(context, marker.get());
        return true;
    case ReinstallQuestion::Cancel:
    // An answer outside the three known ones is treated like Cancel.
    default:
        return false;
    }
}
