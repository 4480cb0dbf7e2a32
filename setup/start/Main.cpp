#include "setup/errors/ExceptionReport.h"
#include "setup/platform/SystemLibrary.h"
#include "setup/start/SetupProgram.h"

#include <stdlib.h>
#include <windows.h>

// setup.exe: the whole run inside the one outer handler, which shows a failure
// in a single message box (only logged when silent) and makes the exit code
// -1 (deployment::Failed when silent).
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // A drive without a disk (a card reader, an empty drive) answers with an
    // error instead of the system's "insert a disk" box.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
    restrictDllSearchPath();
    const std::vector<std::string> arguments(__argv + (__argc > 0 ? 1 : 0), __argv + __argc);
    // Outside the handler: the log and the silent answers are there for the
    // handler's report too.
    DeploymentRun run(arguments);
    return run.finish(runWithOuterHandler([&] { return runSetup(instance, run); }));
}
