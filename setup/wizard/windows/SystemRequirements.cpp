/*
 * Walks a fixed table of systems and asks WindowsVersion whether each one is running. For a
 * running system whose package flag is false, it either refuses the run or warns.
 * SysReqAbortInstallation, read once before the loop, decides which.
 */
#include "setup/wizard/windows/SystemRequirements.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/install/WizardCommands.h"
#include "setup/platform/WindowsVersion.h"

namespace {

// One system a package can exclude, in the order the check goes through them.
struct NamedSystem {
    // Pointer to the WindowsVersion test for this system, called on the object built in
    // checkSystemRequirements.
    bool (WindowsVersion::*isRunning)() const;
    const char* flag;
    const char* displayName;
};

const NamedSystem kSystems[] = {
    {&WindowsVersion::isWin95, "SysReqWindows95", "Windows 95"},
    {&WindowsVersion::isWin98, "SysReqWindows98", "Windows 98"},
    {&WindowsVersion::isWinME, "SysReqWindowsME", "Windows ME"},
    {&WindowsVersion::isNT4, "SysReqWindowsNT4", "Windows NT4"},
    {&WindowsVersion::isWin2000, "SysReqWindows2000", "Windows 2000"},
    {&WindowsVersion::isWinXP, "SysReqWindowsXP", "Windows XP"},
};

// String numbers of the language file.
constexpr int kCaption = 1;
constexpr int kRefusedText = 21;
constexpr int kWarningText = 22;

} // namespace

bool checkSystemRequirements(SetupContext& context, HWND setupWindow) {
    const WindowsVersion version;
    const bool abortInstallation = context.getFlagVariable("SysReqAbortInstallation");

    for (const NamedSystem& system : kSystems) {
        // A true flag means the package allows this system, so only a running system whose flag is
        // false goes further.
        if (!(version.*system.isRunning)() || context.getFlagVariable(system.flag))
            continue;
        const std::string caption = context.languageString(kCaption);
        if (abortInstallation) {
            const std::string text = context.formatLanguageString(kRefusedText, system.displayName);
            showMessageBox(nullptr, text, caption, MB_ICONERROR);
            // SendMessageA returns only after the window has handled WZ_EXIT, so the exit runs
            // before false comes back.
            SendMessageA(setupWindow, WZ_EXIT, 0, 0);
            return false;
        }
        const std::string text = context.formatLanguageString(kWarningText, system.displayName);
        // After a warning the loop goes on, so every later table entry is still checked.
        showMessageBox(nullptr, text, caption, MB_ICONWARNING);
    }
    return true;
}
