// uninstall.exe: removes what setup.log says the installation made. See the
// uninstaller section of README.md for the switches and exit codes.
#include "setup/log/DiagnosticLog.h"
#include "setup/platform/AnsiCodePage.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/ProgramDirectory.h"
#include "setup/platform/SystemLibrary.h"
#include "setup/system/ReplaceAtRestart.h"
#include "setup/text/PathText.h"
#include "uninstall/CommandLine.h"
#include "uninstall/ExitCodes.h"
#include "uninstall/LogFile.h"
#include "uninstall/RemovalLimits.h"
#include "uninstall/SelfRemoval.h"
#include "uninstall/UninstallWindows.h"
#include "uninstall/Uninstaller.h"

#include <windows.h>

#include <string>

namespace {

// Returns an empty string when the call fails or when the full path would not fit in MAX_PATH; in
// that case the call reports the size it needs rather than a length it wrote.
std::string fullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : std::string();
}

// The registration program beside the uninstaller when the package put one
// there, as setup uses the one beside itself; the system's otherwise.
std::string registrationProgram(const std::string& directory) {
    const std::string beside = directory + "\\Regsvr32.exe";
    if (exists(beside))
        return beside;
    char system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(system, sizeof system);
    // Falls back to the bare name, left to the system's search, when the system folder cannot be
    // read.
    return length > 0 && length < sizeof system ? std::string(system) + "\\regsvr32.exe"
                                                : std::string("regsvr32.exe");
}

int uninstall(const UninstallCommandLine& command) {
    const UninstallTexts builtInTexts;
    const bool interactive = !command.silent;
    // A bad command line is reported before any log is read, so nothing is touched, and the usage
    // line shows the accepted switches.
    if (!command.problem.empty()) {
        diagnosticLog().write("The command line is not understood: " + command.problem);
        if (interactive)
            showProblem(builtInTexts,
                        "The command line is not understood: " + command.problem +
                            ".\r\nUse: uninstall [/S | /VERYSILENT] [/LOG[=file]] [log file]");
        return ExitBadCommandLine;
    }

    const std::string directory = programDirectory();
    // A log named on the command line is made absolute; with none given, setup.log beside the
    // uninstaller is used.
    const std::string logPath =
        command.logPath.empty() ? directory + "\\setup.log" : fullPath(command.logPath);
    diagnosticLog().write("Uninstall log: " + logPath);
    const LogReading reading = readLogFile(logPath);
    if (reading.status == LogReading::Missing) {
        diagnosticLog().write("There is no uninstall log");
        if (interactive)
            showProblem(builtInTexts,
                        "There is no uninstall log " + logPath + ".\r\nNothing was removed.");
        return ExitNoLog;
    }
    if (reading.status == LogReading::Unusable) {
        diagnosticLog().write("The uninstall log cannot be used: " + reading.problem);
        if (interactive)
            showProblem(builtInTexts, "The uninstall log " + logPath + " cannot be used: " +
                                          reading.problem + ".\r\nNothing was removed.");
        return ExitUnusableLog;
    }

    // What the limits refuse stays, and is listed with the reason.
    UninstallPlan plan = reading.plan;
    // The limits act on a copy of the read plan before the texts and the Uninstaller are built
    // from it, so both see only what may be removed.
    const std::vector<RefusedItem> refused =
        applyRemovalLimits(plan, ProtectedPlaces::ofThisSystem(splitPath(logPath).directory));

    for (const RefusedItem& item : refused)
        diagnosticLog().write("Kept, not removed: " + item.item + " (" + item.reason + ")");

    const UninstallTexts texts(plan);
    if (interactive && !confirmRemoval(texts))
        return ExitCancelled;

    const RestartMechanism mechanism = restartMechanism();
    Uninstaller uninstaller(plan, logPath, programPath(), registrationProgram(directory),
                            mechanism);
    SharedFileDialog question(texts);
    // In a silent run no dialog is passed, so decideSharedFiles settles the shared files without
    // one to ask with.
    uninstaller.decideSharedFiles(interactive ? &question : nullptr);
    RemovalReport report = interactive ? removeWithProgress(uninstaller, texts)
                                       : uninstaller.run(Uninstaller::Progress());
    for (const RefusedItem& item : refused)
        report.itemsLeft.push_back(item.item + " (not removed: " + item.reason + ")");

    // The running program file cannot delete itself. removeAfterExit hands it and its folders to a
    // later step, and when that fails, a deletion at restart still counts as done.
    if (!uninstaller.programFileToRemove().empty()) {
        bool scheduled = false;
        if (!removeAfterExit(uninstaller.programFileToRemove(), uninstaller.foldersAfterProgram(),
                             mechanism, scheduled)) {
            if (scheduled)
                report.restartNeeded = true;
            else
                report.itemsLeft.push_back(uninstaller.programFileToRemove());
        }
    }

    for (const std::string& item : report.itemsLeft)
        diagnosticLog().write("Left: " + item);
    if (report.restartNeeded)
        diagnosticLog().write("Files in use go at the next restart");
    if (interactive)
        showFinished(texts, report);
    // Items left outrank a needed restart, so a run with both returns ExitItemsLeft (3).
    if (!report.itemsLeft.empty())
        return ExitItemsLeft;
    return report.restartNeeded ? ExitRestartNeeded : ExitRemoved;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Narrowed before anything else can load a library.
    restrictDllSearchPath();
    // The log's paths are read by characters of the system's code page.
    useAnsiCodePageLeadBytes();
    const UninstallCommandLine command =
        UninstallCommandLine::parse(argumentsOf(GetCommandLineA()));
    // The finishing copy returns before the diagnostic log is opened, and its codes are never
    // turned into deployment codes.
    if (command.finishing) {
        if (!command.problem.empty())
            return ExitBadCommandLine;
        // The handle arrived as a decimal number; widening it through ULONG_PTR turns it back into
        // a pointer-sized handle.
        return finishRemoval(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(command.waitHandle)),
                             command.finishPaths, restartMechanism());
    }
    if (command.diagnosticLogRequested) {
        diagnosticLog().open(command.diagnosticLogPath.empty()
                                 ? defaultDiagnosticLogPath("Uninstall")
                                 : fullPath(command.diagnosticLogPath));
        diagnosticLog().write(std::string("Command line: ") + GetCommandLineA());
        diagnosticLog().write("Program folder: " + programDirectory());
    }
    // Starts as ExitItemsLeft so that an exception from uninstall returns items left, which is
    // 1603 under /VERYSILENT.
    int code = ExitItemsLeft;
    try {
        code = uninstall(command);
    } catch (...) {
        // Only an exhausted memory ends up here; what was removed stays removed.
        diagnosticLog().write("Out of memory");
    }
    // Mapped last so that every result of uninstall, a bad command line included, is translated;
    // ExitRestartNeeded (4) becomes 3010, for example.
    if (command.deploymentCodes)
        code = deploymentExitCode(code);
    diagnosticLog().write("Exit code " + std::to_string(code));
    diagnosticLog().close(false);
    return code;
}
