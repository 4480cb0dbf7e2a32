/*
 * Retries an operation while its failures come from another program holding the file.
 */
#include "setup/platform/HeldFile.h"

#include "setup/thread/Sleep.h"

bool isHeldFileError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_USER_MAPPED_FILE;
}

bool retryWhileHeld(const std::function<bool()>& operation) {
    for (int attempt = 1;; ++attempt) {
        if (operation())
            return true;
        const DWORD error = GetLastError();
        // Checked before sleeping, so the last try returns at once: five tries take at most four
        // pauses of 100 ms.
        if (attempt == heldFileTries || !isHeldFileError(error))
            return false;
        thread::sleep(heldFilePauseMs);
    }
}
