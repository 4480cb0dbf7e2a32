#include "setup/install/files/LockedFileCopier.h"

#include "setup/config/SetupContext.h"
#include "setup/install/files/InUseQuestion.h"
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

LockedFileCopier::Result LockedFileCopier::copy(const std::string& source,
                                                const std::string& destination, int flags) {
    for (;;) {
        const DWORD error = copyOver(source, destination);
        if (error == NO_ERROR)
            return Result::Copied;
        if (error == ERROR_ACCESS_DENIED) {
            errors_.add(accessDeniedText + destination);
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
    if (replaceAtRestart(source, destination, mechanism)) {
        restartNeeded_ = true;
        return Result::AtRestart;
    }
    errors_.add(notScheduledText + destination);
    return Result::Failed;
}
