#pragma once

#include <string>

// Starting things as the user signed in at the desktop, from a process that
// user account control raised above that user. A program an elevated setup
// starts itself runs as the administrator: the files it makes belong to the
// administrator, and drag and drop from the user's desktop into it fails. The
// shell of the desktop runs as the user, so what it is asked to open runs as
// the user too.

// True when this process runs with the elevated half of a split token: user
// account control raised it above the desktop's user. False on systems
// without user account control, with it switched off, and for a process that
// was not elevated.
bool runsAboveDesktopUser();

// Asks the desktop's shell to open `file` (a program or a document) with its
// default action, the way a double click on the desktop would, with
// `parameters` and in `directory` (either may be empty). The shell gives no
// process. False when there is no desktop shell to ask (none runs, or it lacks
// the automation objects: a replaced shell, an old system) or it refused.
bool openThroughDesktopShell(const std::string& file, const std::string& parameters,
                             const std::string& directory);
