#pragma once

#include <windows.h>

#include <functional>

// Virus scanners, the search indexer and the preview pane open fresh files
// for a moment, often without sharing them. An operation on a file that fails
// only because another program holds it open is tried again a few times, with
// short pauses, before the failure counts: about four tenths of a second in
// all, long enough for such a look and short enough not to be noticed.
const int heldFileTries = 5;
const DWORD heldFilePauseMs = 100;

// Whether `error` says that another program holds the file: a sharing or lock
// violation, or a view of it mapped into a process. Access denied is not one
// of them: a protected or read-only file stays so however long one waits.
bool isHeldFileError(DWORD error);

// Runs `operation` (true: done; false: failed, with the reason in the
// thread's last error) until it succeeds, fails for any other reason than a
// held file, or has been tried heldFileTries times. Returns its last result;
// the thread's last error is then that of its last failure.
bool retryWhileHeld(const std::function<bool()>& operation);
