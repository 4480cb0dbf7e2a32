/*
 * Starts programs and documents either directly, with CreateProcessA or ShellExecuteExA, or, in an
 * elevated process, through the desktop's shell so that they run as the desktop's user. Both user
 * starts try the shell first and fall back to a direct start when the process is not elevated or
 * the shell refuses. ProgramCommandLine splits a command line into program, arguments and folder
 * for either path.
 */
#include "setup/system/ProgramStart.h"

#include "setup/system/DesktopShell.h"
#include "setup/text/ProgramCommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

bool startProgram(const std::string& commandLine) {
    const ProgramCommandLine command = ProgramCommandLine::parse(commandLine);
    // CreateProcessA may write into the command line: it gets its own buffer.
    const std::string line = command.safeLine(commandLine);
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    const std::string directory = command.directory(commandLine);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process))
        return false;
    // Both handles close on return, so the new process runs on unwatched.
    const OwnedHandle processHandle(process.hProcess);
    const OwnedHandle threadHandle(process.hThread);
    return true;
}

UserStart openForUser(const std::string& file, const std::string& directory) {
    UserStart start;
    if (runsAboveDesktopUser() && openThroughDesktopShell(file, "", directory)) {
        start.started = true;
        return start;
    }
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // This asks for the process handle, which stays null when the document went to an already
    // running program.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = file.c_str();
    info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    start.started = ShellExecuteExA(&info) != FALSE;
    if (start.started)
        start.process.reset(info.hProcess);
    return start;
}

bool startProgramForUser(const std::string& commandLine) {
    if (runsAboveDesktopUser()) {
        const ProgramCommandLine command = ProgramCommandLine::parse(commandLine);
        // Leading blanks are dropped before the shell sees the arguments; for example, " /s"
        // becomes "/s".
        const std::string::size_type first = command.arguments.find_first_not_of(" \t");
        const std::string parameters =
            first == std::string::npos ? std::string() : command.arguments.substr(first);
        if (!command.program.empty() &&
            openThroughDesktopShell(command.program, parameters, command.directory(commandLine)))
            return true;
    }
    // An unelevated process, an empty program name, or a refusing shell all end up here.
    return startProgram(commandLine);
}
