/*
 * Starts a run: the constructor parses the command line, opens the diagnostic log at a default
 * path or at the named file made full, writes a header describing the system, and in silent runs
 * hands a callback that logs each message answer. finish settles the exit code, notes failure and
 * closes the log with a flag that is true only when no log was requested and the run did not fail.
 */
#include "setup/start/DeploymentRun.h"

#include "setup/errors/MessageBoxes.h"
#include "setup/log/DiagnosticLog.h"
#include "setup/platform/ProgramDirectory.h"
#include "setup/platform/WindowsVersion.h"
#include "setup/text/PathText.h"
#include "setup/text/TextNumber.h"
#include "setup/thread/OwnedHandle.h"

#include <windows.h>

namespace {

const char kEngineVersion[] = "1.0";

std::string fullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // A path the system rejects, or one too long for the buffer, is kept as given.
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// "yes", "no", or "unknown" where the system has no elevation.
const char* elevation() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return "unknown";
    // Closes the token on every return below.
    const OwnedHandle owned(token);
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    // Systems without elevation fail this query, so the header says unknown.
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
        return "unknown";
    return elevation.TokenIsElevated ? "yes" : "no";
}

std::string windowsVersion() {
    try {
        const WindowsVersion version;
        const OSVERSIONINFOEXA& info = version.info();
        // Only the low word of the build number is shown, since 9x systems keep other data in the
        // high word.
        return decimalText(info.dwMajorVersion) + "." + decimalText(info.dwMinorVersion) +
               " build " + decimalText(info.dwBuildNumber & 0xFFFF) + ", platform " +
               decimalText(info.dwPlatformId) + " " + info.szCSDVersion;
    } catch (...) {
        // A failed version query only makes the header say unknown; it never stops the run.
        return "unknown";
    }
}

const char* quietnessName(Quietness quietness) {
    switch (quietness) {
    case Quietness::Silent:
        return "silent";
    case Quietness::VerySilent:
        return "very silent";
    case Quietness::Interactive:
        break;
    }
    // Interactive, and any value outside the enumeration, gives "interactive".
    return "interactive";
}

} // namespace

DeploymentRun::DeploymentRun(const std::vector<std::string>& arguments)
    : options_(parseCommandLine(arguments)) {
    const std::string path =
        options_.logFile.empty() ? defaultDiagnosticLogPath("Setup") : fullPath(options_.logFile);
    // A default log that fails to open is passed over; only a named log file that cannot be
    // created becomes the run's problem, and an earlier problem is kept.
    if (!diagnosticLog().open(path) && !options_.logFile.empty() && options_.problem.empty())
        options_.problem = "the log file cannot be created: " + path;
    writeHeader();
    if (silent()) {
        setSilentAnswers([](const std::string& caption, const std::string& text, int answer) {
            // Any answer other than Yes or No is written as OK.
            const char* said = answer == IDYES ? "Yes" : answer == IDNO ? "No" : "OK";
            diagnosticLog().write("Message \"" + caption + "\" answered " + said + ": " + text);
        });
    }
}

void DeploymentRun::writeHeader() {
    DiagnosticLog& log = diagnosticLog();
    log.write(std::string("Setup engine ") + kEngineVersion);
    log.write(std::string("Command line: ") + GetCommandLineA());
    log.write(std::string("Run: ") + quietnessName(options_.quietness));
    log.write("Windows " + windowsVersion());
    log.write("ANSI code page " + std::to_string(GetACP()) + ", OEM code page " +
              std::to_string(GetOEMCP()));
    log.write(std::string("Elevated: ") + elevation());
    log.write("Package folder: " + programDirectory());
}

int DeploymentRun::finish(int code) {
    // In a silent run -1 becomes Failed; an interactive -1 is returned as it is but still counts
    // as failure.
    if (code == -1 && silent())
        code = deployment::Failed;
    if (code == -1 || code == deployment::Failed || code == deployment::BadCommandLine)
        failed_ = true;
    DiagnosticLog& log = diagnosticLog();
    log.write("Exit code " + std::to_string(code));
    // A failed run, or one whose log was asked for, passes false here; only an unrequested log of
    // a run that did not fail passes true.
    log.close(!options_.logRequested && !failed_);
    return code;
}
