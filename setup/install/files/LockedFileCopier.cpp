#include "setup/install/files/LockedFileCopier.h"

#include "setup/config/SetupContext.h"
#include "setup/install/files/InUseQuestion.h"
#include "setup/log/ChangeJournal.h"
#include "setup/log/ErrorLog.h"
#include "setup/platform/HeldFile.h"
#include "setup/system/ReplaceAtRestart.h"
#include "setup/text/FileRecord.h"

#include <windows.h>

namespace {

const char accessDeniedText[] = "Access denied, file not replaced:";
const char notScheduledText[] = "Cannot replace file at restart:";
const char oldFileKeptText[] = "Cannot delete replaced file at restart:";

// Attributes with which the system refuses to overwrite a file.
const DWORD obstructingAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Copies `source` over `destination`, waiting a moment for a program that
// holds it. NO_ERROR, or the error of the last attempt.
DWORD copyOver(const std::string& source, const std::string& destination) {
    const auto copy = [&] {
        return CopyFileA(source.c_str(), destination.c_str(), FALSE) != FALSE;
    };
    if (retryWhileHeld(copy))
        return NO_ERROR;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED)
        return error;
    // A read-only, hidden or system file (an earlier installation may have
    // made it so) is refused as if access were denied. The new file replaces
    // those attributes anyway, so they are cleared for the copy; they come
    // back when it fails.
    const DWORD attributes = GetFileAttributesA(destination.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attributes & obstructingAttributes))
        return error;
    const DWORD cleared = attributes & ~obstructingAttributes;
    if (!SetFileAttributesA(destination.c_str(), cleared != 0 ? cleared : FILE_ATTRIBUTE_NORMAL))
        return error;
    if (retryWhileHeld(copy))
        return NO_ERROR;
    const DWORD secondError = GetLastError();
    SetFileAttributesA(destination.c_str(), attributes);
    return secondError;
}

} // namespace

LockedFileCopier::LockedFileCopier(SetupContext& context, ErrorLog& errors, InUseQuestion* question)
    : context_(context), errors_(errors), question_(question), journal_(&ChangeJournal::none()) {}

LockedFileCopier::Result LockedFileCopier::copy(const std::string& source,
                                                const std::string& destination, int flags) {
    for (;;) {
        // A file that cannot be put aside is not written over either, as
        // nothing could bring it back: most often another program holds it.
        DWORD error = NO_ERROR;
        if (journal_->fileWriting(destination)) {
            error = copyOver(source, destination);
        } else {
            error = GetLastError();
            if (error == NO_ERROR)
                error = ERROR_SHARING_VIOLATION;
        }
        if (error == NO_ERROR)
            return Result::Copied;
        // Only a file held by another program is in use; a refused access, a
        // full disk or a path that cannot be written is no question for the
        // user and waits for no restart.
        if (!isHeldFileError(error)) {
            if (error == ERROR_ACCESS_DENIED)
                errors_.add(accessDeniedText + destination);
            lastError_ = error;
            return Result::Failed;
        }
        if (!(flags & FileRecord::AskWhenInUse) || question_ == nullptr)
            break;
        context_.setVariable("InUseFilePathname", destination);
        const InUseQuestion::Answer answer = question_->ask(destination);
        if (answer == InUseQuestion::Retry)
            continue;
        if (answer == InUseQuestion::Abort) {
            context_.setAbortRequested(true);
            return Result::Aborted;
        }
        break;
    }
    return replaceInUse(source, destination);
}

LockedFileCopier::Result LockedFileCopier::replaceInUse(const std::string& source,
                                                        const std::string& destination) {
    const RestartMechanism mechanism = restartMechanism();
    if (mechanism == RestartMechanism::PendingOperations) {
        // Best: move the file in use aside (a running program keeps its
        // handle), put the new file in place now, and delete the old one at
        // restart.
        const std::string sideName = findSideName(destination);
        if (!sideName.empty())
            journal_->fileMovingAside(destination, sideName);
        const auto moveAside = [&] {
            return MoveFileExA(destination.c_str(), sideName.c_str(), MOVEFILE_COPY_ALLOWED) !=
                   FALSE;
        };
        if (!sideName.empty() && retryWhileHeld(moveAside)) {
            if (CopyFileA(source.c_str(), destination.c_str(), TRUE)) {
                // The new file is in place either way; an old one that cannot
                // be deleted at restart stays under its side name, and a
                // restart would change nothing.
                if (deleteAtRestart(sideName, mechanism))
                    restartNeeded_ = true;
                else
                    errors_.add(oldFileKeptText + sideName);
                return Result::ReplacedInUse;
            }
            // Without the new file the destination would be missing or partly
            // written until the restart: put the old one back over it.
            restoreFromSideName(sideName, destination);
        }
    }
    // Otherwise the system puts a copy of the new file over the old one at
    // restart.
    std::string copy;
    if (replaceAtRestart(source, destination, mechanism, &copy)) {
        journal_->replacementScheduled(copy, destination);
        restartNeeded_ = true;
        return Result::AtRestart;
    }
    lastError_ = GetLastError();
    errors_.add(notScheduledText + destination);
    return Result::Failed;
}
