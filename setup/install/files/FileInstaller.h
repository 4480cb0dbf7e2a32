#pragma once

#include "setup/install/files/FileInstallFailure.h"
#include "setup/install/files/LockedFileCopier.h"
#include "setup/install/files/SetupArchive.h"
#include "setup/records/RecordHandler.h"

#include <windows.h>

#include <functional>
#include <set>
#include <string>

class ErrorLog;
struct FileRecord;
class InUseQuestion;
class SetupContext;
class UninstallLog;

// Installs the records of the file sections and, for FolderInstaller, of the
// folder sections. A file record names a member of the package's archive and
// a destination; its flags and overwrite mode decide whether an existing file
// is replaced (always, by version, by time stamp, or never), whether it is
// counted as a shared DLL, self-registered, logged for uninstallation and
// given attributes. What is created is recorded in the uninstall log under its
// current file class.
//
// Some records are passed over by the rules: a member that setup.zip does
// not hold, and, named in the error log, a destination (of a file or a
// folder) that is not a full path and a file whose destination is a folder.
// A file record that should have installed its file but could not (its
// member cannot be extracted, its folder cannot be made, the file cannot be
// written now nor replaced at restart) throws FileInstallFailure, naming the
// file and the system's reason. None of them is recorded in the uninstall
// log.
//
// The journal set with setJournal hears of every folder, file, shared count
// and registration before it is made.
class FileInstaller : public RecordHandler {
public:
    // Opens the archive (the relative name setup.zip unless another is given)
    // and shows each extraction's bytes on `itemBar`; `statusText` shows the
    // file being installed. Either control may be null. `question` is asked
    // about files in use (null: nobody is asked); `errors` hears of files that
    // could not be replaced. None of them is owned.
    // Throws FileException(archive name, 1) when the archive cannot be opened.
    FileInstaller(UninstallLog& log, ErrorLog& errors, HWND statusText, HWND itemBar,
                  SetupContext& context, InUseQuestion* question,
                  const std::string& archiveName = "setup.zip");
    FileInstaller(const FileInstaller&) = delete;
    FileInstaller& operator=(const FileInstaller&) = delete;

    // Installs one file record "unused,member,destination,flags,mode,attributes"
    // whose variables are already expanded. True when the file is installed:
    // in place now, waiting for a restart, or kept by the overwrite mode (or
    // by an Abort answer). Every temporary file it made is gone afterwards, or
    // its deletion is scheduled for the next restart. Throws
    // FileInstallFailure as said above.
    bool process(const std::string& record) override;

    void setJournal(ChangeJournal& journal) override;

    // Creates the directory named by a folder record with its missing levels,
    // recording every level it creates. True when the directory exists now.
    bool createFolders(const std::string& record);

    // Whether a file was handed to replacement at restart during this run.
    bool restartNeeded() const { return copier_.restartNeeded(); }

    // Hears what became of each file record once it is done: its destination
    // and "created", "replaced: <why>", "kept: <why>", "in use: replaced at
    // restart" or "failed: <why>" (a record that is not a file record is not
    // reported). Called on the installing thread.
    using DecisionReport =
        std::function<void(const std::string& destination, const std::string& decision)>;
    void setDecisionReport(DecisionReport report) { report_ = std::move(report); }

private:
    // The record's work once it is parsed: process() without the report.
    bool installFile(const FileRecord& file);
    bool installDirect(const std::string& member, const std::string& destination);
    bool installReplacing(const std::string& member, const std::string& destination, int flags);
    bool installConditional(const std::string& member, const std::string& destination, int flags,
                            int mode);
    bool memberWins(const std::string& temporary, const std::string& destination, int mode);
    // Makes the member current; false when the archive does not hold it.
    // Throws FileInstallFailure when the archive cannot be read.
    bool locateMember(const std::string& member, const std::string& destination);
    // Extracts the member into a fresh temporary file; false when the archive
    // does not hold it. Throws FileInstallFailure when it cannot be extracted.
    bool extractToTemporary(const std::string& member, const std::string& destination,
                            const std::string& temporary);
    // The failure of the extraction that just failed, for `destination`.
    FileInstallFailure extractionFailure(const std::string& destination) const;
    // False when the file could be replaced neither now nor at restart.
    bool copyIntoPlace(const std::string& temporary, const std::string& destination, int flags);

    UninstallLog& log_;
    ErrorLog& errors_;
    HWND statusText_;
    SetupArchive archive_;
    LockedFileCopier copier_;
    // Set when the current record's file waits for a restart.
    bool pending_ = false;
    DecisionReport report_;
    // What the current record's file came to, for report_.
    std::string decision_;

    // Paths compared as the file system compares them: without regard to case.
    struct PathLess {
        bool operator()(const std::string& a, const std::string& b) const {
            return lstrcmpiA(a.c_str(), b.c_str()) < 0;
        }
    };
    // The shared files this installation has counted: a file that several
    // records install is counted once, as the uninstaller counts it down once.
    std::set<std::string, PathLess> countedShared_;
};

// The handler of the folder sections: each record goes to the file
// installer's folder operation, which records through the same log.
class FolderInstaller : public RecordHandler {
public:
    explicit FolderInstaller(FileInstaller& files) : files_(files) {}
    bool process(const std::string& record) override { return files_.createFolders(record); }

private:
    FileInstaller& files_;
};
