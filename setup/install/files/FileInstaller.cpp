/*
 * Installs one file record at a time from the package's archive. process() parses the record and
 * reports its outcome, and installFile() makes the folder, chooses among direct extraction,
 * unconditional replacement and a version or time comparison, then logs, counts, registers and
 * sets attributes. Replacing paths extract into a TemporaryFile and hand it to the
 * LockedFileCopier, which may defer the work to a restart and set pending_. decision_ and pending_
 * are per-record state that every step updates, and the journal is told of each change before it
 * is made.
 */
#include "setup/install/files/FileInstaller.h"

#include "setup/errors/FileException.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/DirectoryChain.h"
#include "setup/platform/FileVersionInfo.h"
#include "setup/platform/HeldFile.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/StatusText.h"
#include "setup/platform/SystemErrorText.h"
#include "setup/system/ReplaceAtRestart.h"
#include "setup/system/SharedDll.h"
#include "setup/text/FileRecord.h"
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"
#include "setup/thread/OwnedHandle.h"

#include <cstdint>

// A temporary file that is removed when it goes out of scope, at the next
// restart if a scanner keeps it open.
class TemporaryFile {
public:
    // makeTempFile may give an empty path; extractToTemporary treats that as a failure, and the
    // destructor then has nothing to remove.
    TemporaryFile() : path_(ZipReader::makeTempFile()) {}
    ~TemporaryFile() {
        if (!path_.empty())
            removeNowOrAtRestart(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

namespace {

// The file's last-write time, read with others free to read and write it.
// A program that holds the file for a moment is waited for: a time that
// cannot be read keeps the installed file.
bool lastWriteTime(const std::string& path, FILETIME& time) {
    OwnedHandle file;
    retryWhileHeld([&] {
        file.reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.isOpen();
    });
    FILETIME creation, lastAccess;
    return file.isOpen() && GetFileTime(file.get(), &creation, &lastAccess, &time);
}

std::uint64_t fileVersion(const FileVersionInfo& info) {
    return (static_cast<std::uint64_t>(info.fixed().dwFileVersionMS) << 32) |
           info.fixed().dwFileVersionLS;
}

bool comparesVersions(int mode) {
    // The VersionOrTime modes appear in both lists, so memberWins tries versions first and time
    // stamps after.
    return mode == FileRecord::VersionNotOlder || mode == FileRecord::VersionNewer ||
           mode == FileRecord::VersionOrTimeNotOlder || mode == FileRecord::VersionOrTimeNewer;
}

bool comparesTimes(int mode) {
    return mode == FileRecord::TimeNotOlder || mode == FileRecord::TimeNewer ||
           mode == FileRecord::VersionOrTimeNotOlder || mode == FileRecord::VersionOrTimeNewer;
}

// Whether an equal version or time is enough; otherwise a newer one is wanted.
bool acceptsEqual(int mode) {
    return mode == FileRecord::VersionNotOlder || mode == FileRecord::TimeNotOlder ||
           mode == FileRecord::VersionOrTimeNotOlder;
}

} // namespace

FileInstaller::FileInstaller(UninstallLog& log, ErrorLog& errors, HWND statusText, HWND itemBar,
                             SetupContext& context, InUseQuestion* question,
                             const std::string& archiveName)
    : log_(log), errors_(errors), statusText_(statusText), archive_(itemBar),
      copier_(context, errors, question) {
    if (!archive_.open(archiveName))
        throw FileException(archiveName, FileException::NotFound);
}

bool FileInstaller::process(const std::string& record) {
    FileRecord file;
    if (!parseFileRecord(record, file))
        return false;
    // This stands for any record that stops without a decision of its own. A record that fails to
    // parse returns earlier and is never reported.
    decision_ = "skipped";
    // Reports the decision on every way out of the record, an exception
    // included, which goes on unchanged.
    const struct Reported {
        FileInstaller& installer;
        const std::string& destination;
        // This runs after the catch below has written the failure, so the report sees it.
        // Exceptions from the report are swallowed, because a throw during unwinding would end the
        // program.
        ~Reported() {
            try {
                if (installer.report_)
                    installer.report_(destination, installer.decision_);
            } catch (...) {
            }
        }
    } reported{*this, file.destination};
    try {
        return installFile(file);
    } catch (const FileInstallFailure& failure) {
        decision_ = "failed: " + failure.text();
        throw;
    }
}

bool FileInstaller::installFile(const FileRecord& file) {
    // A relative destination would land wherever the current folder is, and
    // the uninstaller cannot read a log that names it.
    if (!isFullPath(file.destination)) {
        decision_ = "failed: the destination is not a full path";
        errors_.add("Destination is not a full path:" + file.destination);
        return false;
    }
    // A file record never moves, replaces or schedules anything over a folder.
    if (isDirectory(file.destination)) {
        decision_ = "failed: the destination is a folder";
        errors_.add("Destination is a folder, file not installed:" + file.destination);
        return false;
    }
    showStatus(statusText_, file.destination.c_str());

    // Of the levels the walk creates only the directory itself is recorded.
    const std::string directory = withoutTrailingBackslash(splitPath(file.destination).directory);
    journal().foldersCreating(directory);
    const DWORD result =
        createDirectoryChain(directory, directoryWalkStart(directory), [](const std::string&) {});
    // ERROR_ALREADY_EXISTS means the folder was there before and logs nothing; any other error
    // ends the record.
    if (result == NO_ERROR)
        log_.addEntry(UninstallLog::CreatedFolder, directory);
    else if (result != ERROR_ALREADY_EXISTS)
        throw FileInstallFailure::of(file.destination, systemErrorText(result));

    // This is reset per record so that an earlier record's restart wait cannot block this one's
    // self-registration.
    pending_ = false;
    bool installed;
    if (!exists(file.destination))
        installed = installDirect(file.member, file.destination);
    else if (file.mode == FileRecord::Always)
        installed = installReplacing(file.member, file.destination, file.flags);
    else if (comparesVersions(file.mode) || comparesTimes(file.mode))
        installed = installConditional(file.member, file.destination, file.flags, file.mode);
    else {
        decision_ = "kept: the record never replaces a file";
        // A kept file counts as installed, so it too is logged, counted, registered and given
        // attributes below.
        installed = true; // any other mode keeps the existing file
    }
    if (!installed)
        return false;

    const bool logged = !(file.flags & FileRecord::NotLogged);
    if (logged)
        log_.addEntry(UninstallLog::InstalledFile, file.destination);
    if ((file.flags & FileRecord::CountSharedDll) &&
        countedShared_.insert(file.destination).second) {
        journal().keyCreating(HKEY_LOCAL_MACHINE, sharedDllsKeyPath);
        journal().valueWriting(HKEY_LOCAL_MACHINE, sharedDllsKeyPath, file.destination);
        incrementSharedCount(file.destination);
    }
    // A file waiting for a restart, or kept after Abort, is not the member, so it is not
    // registered.
    if ((file.flags & FileRecord::SelfRegister) && !pending_) {
        journal().dllRegistering(file.destination);
        selfRegister(file.destination);
        if (logged)
            log_.addEntry(UninstallLog::RegisteredDll, file.destination);
    }
    if (file.flags & FileRecord::SetAttributes)
        SetFileAttributesA(file.destination.c_str(), static_cast<DWORD>(file.attributes));
    return true;
}

void FileInstaller::setJournal(ChangeJournal& journal) {
    // The copier gets the same journal, so the moves and restart replacements it makes are
    // recorded as well.
    RecordHandler::setJournal(journal);
    copier_.setJournal(journal);
}

bool FileInstaller::installDirect(const std::string& member, const std::string& destination) {
    if (!locateMember(member, destination))
        return false;
    journal().fileWriting(destination);
    if (archive_.extractCurrent(destination)) {
        decision_ = "created";
        return true;
    }
    // This is built before DeleteFileA, which would overwrite the last error that
    // extractionFailure reads.
    const FileInstallFailure failure = extractionFailure(destination);
    // The destination was absent: whatever is there now is a partial or
    // corrupt copy of the member, and must not pass for an installed file.
    // Its deletion is not left to a restart, which might come after a
    // successful installation of the same file.
    retryWhileHeld([&] { return DeleteFileA(destination.c_str()) != FALSE; });
    throw failure;
}

bool FileInstaller::installReplacing(const std::string& member, const std::string& destination,
                                     int flags) {
    TemporaryFile temporary;
    if (!extractToTemporary(member, destination, temporary.path()))
        return false;
    // copyIntoPlace overwrites this reason when the file is in use.
    decision_ = "replaced: the record always replaces";
    return copyIntoPlace(temporary.path(), destination, flags);
}

bool FileInstaller::installConditional(const std::string& member, const std::string& destination,
                                       int flags, int mode) {
    TemporaryFile temporary;
    if (!extractToTemporary(member, destination, temporary.path())) {
        return false;
    }
    // A member that loses keeps the existing file, and the record still counts as installed.
    return !memberWins(temporary.path(), destination, mode) ||
           copyIntoPlace(temporary.path(), destination, flags);
}

bool FileInstaller::extractToTemporary(const std::string& member, const std::string& destination,
                                       const std::string& temporary) {
    if (!locateMember(member, destination))
        return false;
    // This is checked only after the member is found, so a member the archive lacks is skipped
    // even when no temporary file could be made.
    if (temporary.empty())
        throw FileInstallFailure::of(destination, "no temporary file can be made: " +
                                                      systemErrorText(GetLastError()));
    if (!archive_.extractCurrent(temporary))
        throw extractionFailure(destination);
    return true;
}

bool FileInstaller::locateMember(const std::string& member, const std::string& destination) {
    if (archive_.locate(member))
        return true;
    // A name the archive does not hold (or could not hold) is the package's
    // own business; an archive that can no longer be read is a failure.
    if (archive_.lastError() == UNZ_END_OF_LIST_OF_FILE || archive_.lastError() == UNZ_PARAMERROR) {
        decision_ = "skipped: setup.zip holds no such member";
        return false;
    }
    throw extractionFailure(destination);
}

FileInstallFailure FileInstaller::extractionFailure(const std::string& destination) const {
    // This is read first, before any other call can change it.
    const DWORD systemError = GetLastError();
    // The archive's own error wins over the system's, and a bare zip error number is the last
    // resort.
    switch (archive_.lastError()) {
    case UNZ_CRCERROR:
    case UNZ_BADZIPFILE:
        return FileInstallFailure::of(destination, "its data in the archive is damaged");
    case ZipReader::kEncryptedMember:
        return FileInstallFailure::of(destination, "the archive holds it encrypted");
    case ZipReader::kUnsupportedMethod:
        return FileInstallFailure::of(destination,
                                      "the archive holds it compressed by an unknown method");
    default:
        break;
    }
    if (systemError != NO_ERROR)
        return FileInstallFailure::of(destination, systemErrorText(systemError));
    return FileInstallFailure::of(destination, "the archive cannot be read (error " +
                                                   std::to_string(archive_.lastError()) + ")");
}

bool FileInstaller::memberWins(const std::string& temporary, const std::string& destination,
                               int mode) {
    if (comparesVersions(mode)) {
        const FileVersionInfo installed(destination);
        const FileVersionInfo offered(temporary);
        // When either file lacks version data the versions do not decide, and only a time
        // comparison can replace the file.
        if (installed.valid() && offered.valid()) {
            const std::uint64_t have = fileVersion(installed);
            const std::uint64_t get = fileVersion(offered);
            if (acceptsEqual(mode) ? get >= have : get > have) {
                decision_ = "replaced: older version";
                return true;
            }
            // In the VersionOrTime modes a losing version does not settle it: the time stamps
            // below are compared next and decide. For example, 2.0 installed against 1.0 offered
            // with a later time is replaced.
            decision_ = "kept: newer version on the machine";
        }
    }
    if (comparesTimes(mode)) {
        FILETIME installed, offered;
        if (lastWriteTime(destination, installed) && lastWriteTime(temporary, offered)) {
            // CompareFileTime gives -1, 0 or 1, so a 0 (equal time) wins only in the NotOlder
            // modes.
            const LONG order = CompareFileTime(&offered, &installed);
            const bool wins = acceptsEqual(mode) ? order >= 0 : order > 0;
            decision_ =
                wins ? "replaced: older time stamp" : "kept: newer time stamp on the machine";
            return wins;
        }
    }
    // A "kept:" reason from the version comparison stays. Otherwise decision_ still holds
    // "skipped" from process() and is replaced.
    if (decision_.compare(0, 5, "kept:") != 0)
        decision_ = "kept: versions and time stamps cannot be compared";
    return false;
}

bool FileInstaller::copyIntoPlace(const std::string& temporary, const std::string& destination,
                                  int flags) {
    switch (copier_.copy(temporary, destination, flags)) {
    case LockedFileCopier::Result::Copied:
        return true;
    case LockedFileCopier::Result::ReplacedInUse:
        decision_ = "in use: replaced, the old file goes at restart";
        pending_ = true;
        return true;
    case LockedFileCopier::Result::AtRestart:
        decision_ = "in use: replaced at restart";
        pending_ = true;
        return true;
    case LockedFileCopier::Result::Aborted:
        decision_ = "in use: kept, the installation was aborted";
        // The old file stays and the record counts as installed, but setting pending_ keeps the
        // old file from being self-registered.
        pending_ = true;
        return true;
    case LockedFileCopier::Result::Failed:
        decision_ = "failed: in use, replaced neither now nor at restart";
        break;
    }
    // Only a Failed result reaches this point, and it carries the copier's system error.
    throw FileInstallFailure::of(destination, systemErrorText(copier_.lastError()));
}

bool FileInstaller::createFolders(const std::string& record) {
    const std::string path = folderRecordPath(record);
    if (!isFullPath(path)) {
        errors_.add("Folder is not a full path:" + path);
        return false;
    }
    // Every level the walk creates is recorded, so that the uninstaller
    // removes it.
    journal().foldersCreating(path);
    createDirectoryChain(path, directoryWalkStart(path), [this](const std::string& level) {
        log_.addEntry(UninstallLog::CreatedFolder, level);
    });
    // An already existing directory also gives true, with nothing logged.
    return isDirectory(path);
}
