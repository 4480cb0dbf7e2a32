#pragma once

#include "setup/start/DeploymentRun.h"

#include <windows.h>

#include <string>
#include <vector>

// The whole run of setup.exe, from the package's configuration to the end of
// the wizard, inside the caller's outer handler: every failure is thrown from
// here once everything this run built is gone. Returns the exit code: the
// quit message's value after the wizard, 0 when the user chose at the
// reinstall question to end the setup, -1 when the message loop fails;
// deployment::BadCommandLine for a refused command line; in the silent modes
// the deployment exit codes.
//
// /VERYSILENT runs the installation without any window; /SILENT runs the
// wizard with the progress page only.
int runSetup(HINSTANCE instance, DeploymentRun& run);
