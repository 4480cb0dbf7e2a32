#pragma once

#include <windows.h>

#include <string>

class SetupContext;

// Which installation was undone.
enum class UndoneRun {
    Cancelled,   // this run, stopped by Exit or by Abort at a file in use
    Failed,      // this run, which failed
    Interrupted, // an earlier run of the product, ended from outside
};

// Tells the person in one message box that what an installation had changed
// on the machine was undone; `failure` (for a failed run) says why it failed
// and comes first. The texts are those of the language file's STRINGS 31
// (cancelled), 32 (failed) and 33 (an earlier run; "%1" is the product's
// name), with English ones where the file has none. The caption is
// `caption`, or the product's name when that is empty. A silent run shows
// no box (showMessageBox): the notice goes to its log.
void tellInstallationUndone(SetupContext& context, HWND owner, UndoneRun run,
                            const std::string& failure = std::string(),
                            const std::string& caption = std::string());
