#pragma once

#include <windows.h>

#include <string>

class ChangeJournal;
class ErrorLog;
class InUseQuestion;
class SetupContext;

// Copies a freshly extracted file over an installed one. A destination that
// another program holds for a moment is tried again a few times. One that
// still cannot be written (held by a running program, typically) is in use:
// the copier may ask the user, and otherwise hands the file to the system's
// replacement at restart, on NT by moving the old file aside and deleting it
// at restart, or else (and on 95/98/ME always) by scheduling a copy of the
// new file to replace it. A destination that refuses access, or a replacement
// that cannot be scheduled, is reported to the error log: no question, no
// retry and no restart can help it.
//
// The journal hears of every change first: the installed file is put aside
// (to a backup) before each attempt to write over it, a file that cannot be
// put aside counts as in use, and a move aside or a replacement at restart
// is noted too.
class LockedFileCopier {
public:
    enum class Result {
        Copied,        // the destination holds the new file
        ReplacedInUse, // it holds the new file; the old one, still in use, is kept aside
        AtRestart,     // the new file replaces the destination at the next restart
        Aborted,       // the user chose Abort: nothing changed, the installation stops
        Failed,        // not replaced and reported; the destination is as it was
    };

    // `question` may be null: nobody is asked, as if the user chose Cancel.
    // None of the objects is owned.
    LockedFileCopier(SetupContext& context, ErrorLog& errors, InUseQuestion* question);
    LockedFileCopier(const LockedFileCopier&) = delete;
    LockedFileCopier& operator=(const LockedFileCopier&) = delete;

    // Copies `source` over `destination`. With the flag 32 (ask when in use)
    // the question comes first: Retry copies again, Abort sets the context's
    // abortRequested and schedules nothing. `source` stays where it is and is
    // not needed afterwards, whatever the result.
    Result copy(const std::string& source, const std::string& destination, int flags);

    // True once any replacement or deletion at restart has been scheduled;
    // never goes back to false.
    bool restartNeeded() const { return restartNeeded_; }

    // The system's reason for the last Failed result.
    DWORD lastError() const { return lastError_; }

    // Not owned; a journal that keeps nothing until one is set.
    void setJournal(ChangeJournal& journal) { journal_ = &journal; }

private:
    Result replaceInUse(const std::string& source, const std::string& destination);

    SetupContext& context_;
    ErrorLog& errors_;
    InUseQuestion* question_;
    ChangeJournal* journal_;
    bool restartNeeded_ = false;
    DWORD lastError_ = NO_ERROR;
};
