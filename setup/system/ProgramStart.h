#pragma once

#include "setup/thread/OwnedHandle.h"

#include <string>

// Starts the program a command line names and lets it run on its own: the
// program part in quotes (see ProgramCommandLine), the arguments as written,
// the program's folder as its current folder, the caller's environment, no
// waiting. True when the process started.
bool startProgram(const std::string& commandLine);

// The two starts below are for what the user asked for at the end of the
// installation (the application, the readme). They start it as the user
// signed in at the desktop: a setup that user account control raised above
// that user asks the desktop's shell (see DesktopShell.h), so that the
// program does not run as the administrator. Without elevation, or without a
// desktop shell to ask, they start it here, which gives the same user.

// How a start went. Only a start made here can give the process; one that the
// desktop's shell made, or that a viewer handed to a window it had open
// already, gives none.
struct UserStart {
    bool started = false;
    OwnedHandle process;
};

// Opens a document (or program) with its default action, in `directory`
// unless that is empty.
UserStart openForUser(const std::string& file, const std::string& directory);

// Starts the program a command line names, as startProgram does. True when it
// started.
bool startProgramForUser(const std::string& commandLine);
