/*
 * Helpers the wizard tests use to plant the probe program, read back what it recorded, wait for
 * files and run setup.exe as a child process. SetupRun copies setup.exe into the package folder
 * and starts it there with each argument quoted, optionally under the limited token linked to the
 * test's own. It keeps the process handle: exitCode and whatItShows read it, and the destructor
 * kills a process that still runs. probeRun splits the probe's CRLF-separated record, accepting a
 * record whose second and third lines are absent.
 */
#include "tests/wizard/WizardTestSupport.h"

#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <cstring>

namespace wizard_tests {

using testing_support::programDirectory;
using testing_support::readFile;

// CopyFileA with FALSE overwrites an existing file at `path`, so a probe can be planted again over
// an earlier one.
void installProbe(const std::string& path) {
    CopyFileA((programDirectory() + "\\wizard_probe.exe").c_str(), path.c_str(), FALSE);
}

// Only the first line is required. "a\r\nC:\\p\r\n42\r\n" gives commandLine "a", directory "C:\\p"
// and starter 42; "a\r\nC:\\p" gives the same directory and leaves starter at 0.
std::optional<ProbeRun> probeRun(const std::string& path) {
    const std::string record = readFile(path + ".ran");
    // readFile's "<missing>" text counts as no record, so the probe is taken as not having run.
    if (record == "<missing>")
        return std::nullopt;
    const std::string::size_type end = record.find("\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    ProbeRun run;
    run.commandLine = record.substr(0, end);
    const std::string::size_type end2 = record.find("\r\n", end + 2);
    // The length end2 - end - 2 drops the CRLF on both sides; with no second CRLF the rest of the
    // record is taken.
    run.directory =
        record.substr(end + 2, end2 == std::string::npos ? std::string::npos : end2 - end - 2);
    if (end2 != std::string::npos) {
        const std::string::size_type end3 = record.find("\r\n", end2 + 2);
        // strtoul gives 0 for empty or non-numeric text, the same as the default starter.
        run.starter = static_cast<DWORD>(std::strtoul(
            record.substr(end2 + 2, end3 == std::string::npos ? std::string::npos : end3 - end2 - 2)
                .c_str(),
            nullptr, 10));
    }
    return run;
}

bool waitForFile(const std::string& path, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The unsigned subtraction keeps the elapsed time right even when GetTickCount wraps
        // around.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

namespace {

// A primary token of the limited user linked to this process's elevated one;
// null when there is none.
HANDLE limitedToken() {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own))
        return nullptr;
    TOKEN_LINKED_TOKEN linked = {};
    DWORD size = 0;
    // This fails when the process has no linked token, and null is then returned.
    const BOOL found = GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size);
    CloseHandle(own);
    if (!found)
        return nullptr;
    HANDLE primary = nullptr;
    // CreateProcessAsUserA needs a primary token, so the linked token is duplicated as one; the
    // linked handle is closed either way.
    if (!DuplicateTokenEx(linked.LinkedToken, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                          TokenPrimary, &primary))
        primary = nullptr;
    CloseHandle(linked.LinkedToken);
    return primary;
}

} // namespace

SetupRun::SetupRun(const std::string& packageFolder, const std::vector<std::string>& arguments,
                   const std::string& program, Rights rights) {
    const std::string setup = packageFolder + "\\setup.exe";
    // An empty `program` means this build's setup.exe, one folder above the test program's
    // directory.
    const std::string source = program.empty() ? programDirectory() + "\\..\\setup.exe" : program;
    CopyFileA(source.c_str(), setup.c_str(), FALSE);
    // For arguments {"/S", "a b"} the line becomes "<folder>\setup.exe" "/S" "a b", each part in
    // quotes.
    std::string commandLine = "\"" + setup + "\"";
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    BOOL started = FALSE;
    if (rights == Rights::Limited) {
        const HANDLE token = limitedToken();
        // Without a limited token nothing is started, so started() stays false.
        if (token == nullptr)
            return;
        // The command line is passed as a writable buffer, as CreateProcess*A requires; the
        // package folder becomes the current folder.
        started = CreateProcessAsUserA(token, nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0,
                                       nullptr, packageFolder.c_str(), &startup, &info);
        CloseHandle(token);
    } else {
        started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                 packageFolder.c_str(), &startup, &info);
    }
    if (started) {
        // Only the process handle is kept, so the thread handle is closed at once.
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
    }
}

SetupRun::~SetupRun() {
    if (process_ == nullptr)
        return;
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        // Exit code 254 marks a kill by the test; up to 5 s is then allowed for the process to end
        // before its handle is closed.
        TerminateProcess(process_, 254);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

namespace {

struct ShownWindows {
    DWORD processId;
    std::string list;
};

BOOL CALLBACK collectShown(HWND window, LPARAM param) {
    auto shown = reinterpret_cast<ShownWindows*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Returning TRUE keeps the enumeration going past windows of other processes and hidden ones.
    if (owner != shown->processId || !IsWindowVisible(window))
        return TRUE;
    char className[64] = {};
    char caption[256] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    // Each window adds text such as [#32770 "Caption"].
    shown->list += std::string(" [") + className + " \"" + caption + "\"]";
    return TRUE;
}

} // namespace

std::string SetupRun::whatItShows() {
    // A zero time-out only checks for an ended process and does not wait.
    if (const std::optional<DWORD> code = exitCode(0))
        return "setup.exe has ended with code " + std::to_string(*code);
    ShownWindows shown{processId_, std::string()};
    EnumWindows(collectShown, reinterpret_cast<LPARAM>(&shown));
    return "setup.exe shows" + (shown.list.empty() ? std::string(" no window") : shown.list);
}

std::optional<DWORD> SetupRun::exitCode(DWORD timeoutMs) {
    // A run that never started gives nothing, the same as one still running.
    if (process_ == nullptr || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

} // namespace wizard_tests
