#pragma once

#include <string>

// Files that the system moves or deletes when the computer restarts: the
// pending file operations of NT, and the [Rename] section of WinInit.Ini that
// Windows 95, 98 and ME work through at start-up.

// How the running system replaces or deletes files at restart.
enum class RestartMechanism {
    PendingOperations, // NT: MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT
    WinInitIni,        // 95/98/ME: a line in [Rename] of WinInit.Ini
    None,              // neither: nothing can be scheduled
};

// The mechanism of the running system: the pending operations on NT,
// WinInit.Ini on 95/98/ME, None on any other system or when the version
// cannot be read.
RestartMechanism restartMechanism();

// The first free side name of `path` (path followed by 001 ... 998, the first
// one no file or directory has); empty when all are taken.
std::string findSideName(const std::string& path);

// Moves the file that was moved aside to `sideName` back to `path`, replacing
// whatever is there now (the part of a new file that could not be copied in
// whole). False when the file stays under its side name.
bool restoreFromSideName(const std::string& sideName, const std::string& path);

// Inserts "destination=source" as the first entry of [Rename] in the file
// `winInitPath`, creating the file and the section as needed, in place
// through a file mapping. Paths of existing files are written as their short
// names, which the system can resolve at start-up. An empty destination is
// written as NUL, which asks for the source to be deleted. False, with the
// file as it was, when it cannot be opened or mapped.
bool addWinInitRename(const std::string& winInitPath, const std::string& destination,
                      const std::string& source);

// WinInit.Ini in the Windows directory; empty when that directory cannot be had.
std::string winInitPath();

// Has the system replace `destination` by the bytes of `source` at the next
// restart. The replacement is scheduled from a copy of `source` made in the
// destination's folder, never from `source` itself: a move at restart cannot
// cross volumes, and a moved file keeps its own permissions, where the copy
// has those its folder gives to new files. `source` is not needed afterwards.
// False when the copy cannot be made or the replacement not scheduled; the
// copy is then removed (or its removal scheduled). When it is scheduled,
// `scheduledCopy` (when given) receives the copy's path.
bool replaceAtRestart(const std::string& source, const std::string& destination,
                      RestartMechanism mechanism, std::string* scheduledCopy = nullptr);

// Takes back every move or deletion at restart whose source is `source`, from
// the pending file operations (NT) or from [Rename] of WinInit.Ini (95/98/ME).
// A list left empty is removed, as the system had none before. False when an
// existing list could not be read or written back.
bool cancelAtRestart(const std::string& source);

// Deletes the file `path` now, waiting a moment for a program that holds it
// (see retryWhileHeld); when it still cannot go, has the system delete it at
// the next restart. True when the file is gone or its deletion is scheduled.
bool removeNowOrAtRestart(const std::string& path);

// Has the system delete the file or empty folder `path` at the next restart.
// Entries are carried out in the order they were made, so a folder scheduled
// after the files in it goes once they are gone. False when nothing could be
// scheduled.
bool deleteAtRestart(const std::string& path, RestartMechanism mechanism);
