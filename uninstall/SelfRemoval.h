#pragma once

#include "setup/system/ReplaceAtRestart.h"

#include <windows.h>

#include <string>
#include <vector>

// A running program cannot delete its own file. The uninstaller therefore
// starts a copy of itself from a new folder of its own in the temporary
// folder, which only this user can write into and whose name cannot be
// foreseen. The copy waits until the uninstaller has ended, deletes its file
// and then the folders that held only it, and then removes itself and its
// folder, at the next restart where the system keeps the running copy's file.

// Starts that copy for `programFile` and `folders` (innermost first). When it
// cannot be made or started (no folder of its own, no copy, no process), no
// copy or folder is left, and the file and the folders are handed to the
// deletion at restart instead; false then, and `scheduled` tells whether that
// worked.
bool removeAfterExit(const std::string& programFile, const std::vector<std::string>& folders,
                     RestartMechanism mechanism, bool& scheduled);

// The copy's work. Only when `waitFor` is the process that started this one
// and `paths[0]` its program file, and the other paths folders that hold it
// (else ExitBadCommandLine, and nothing is touched): waits for the process
// `waitFor` (at most a minute), deletes
// `paths[0]` (the program file) and removes the folders after it when they
// are empty; what cannot go now goes at restart, the copy itself and the
// folder it runs from included (that folder only once it is empty), and
// returns 0.
int finishRemoval(HANDLE waitFor, const std::vector<std::string>& paths,
                  RestartMechanism mechanism);
