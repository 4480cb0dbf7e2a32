#pragma once

// What the wizard's tests share: the probe program that stands in for the
// programs setup starts, and runs of the real setup.exe.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace wizard_tests {

// Copies the probe program to `path` (an uninstaller, an application, ...).
void installProbe(const std::string& path);

// What a probe at `path` recorded when it ran: its command line, its current
// folder and the id of the process that started it; nothing when it has not
// run.
struct ProbeRun {
    std::string commandLine;
    std::string directory;
    DWORD starter = 0;
};
std::optional<ProbeRun> probeRun(const std::string& path);

// Waits until the file exists; false on time-out.
bool waitForFile(const std::string& path, DWORD timeoutMs = 10000);

// setup.exe copied into a package folder and started there, the folder being
// its current folder too. Killed if it still runs when the object goes.
// `program` names another setup.exe to copy than the one of this build.
class SetupRun {
public:
    // The rights setup runs with: the test's own (Wine gives every process an
    // elevated administrator's token), or the limited token linked to them,
    // as a user's programs have under user account control.
    enum class Rights { AsTheTest, Limited };

    SetupRun(const std::string& packageFolder, const std::vector<std::string>& arguments = {},
             const std::string& program = "", Rights rights = Rights::AsTheTest);
    ~SetupRun();
    SetupRun(const SetupRun&) = delete;
    SetupRun& operator=(const SetupRun&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD processId() const { return processId_; }
    // The full exit code, or nothing when the process has not ended in time.
    std::optional<DWORD> exitCode(DWORD timeoutMs = 20000);
    // For a failure's message: the class and caption of each visible window
    // of the run, or that the process has ended, and with which code.
    std::string whatItShows();

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

} // namespace wizard_tests
