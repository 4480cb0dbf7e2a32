/*
 * Exercises FileInstaller on file records of the form "x,member,destination,flags,mode,attributes"
 * and on folder records. Each test's fixture writes a setup.zip of five members plus one with a
 * wrong CRC, an application folder, a temporary directory whose leftover files can be counted, and
 * an uninstall log with an error log built over it. Results are read back from the disk, from the
 * log's sections, from the status window, and from the FileInstallFailure or FileException the
 * installer throws. The last test uses no fixture and checks that a missing or broken archive
 * fails in the constructor.
 */
#include "setup/config/SetupContext.h"
#include "setup/errors/FileException.h"
#include "setup/install/files/FileInstaller.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/install/InstallTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace install_tests;

// 24 seconds is even, so the two-second DOS form keeps it exactly and installed files can be
// compared with this time without rounding.
const std::uint32_t memberTime = dosDateTime(2003, 7, 14, 9, 30, 24);

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// An archive of text members and of DLLs with and without version records,
// an uninstall log and a file installer over them, and a temporary directory
// of the test's own so that left-over temporary files can be counted.
class FileInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        members_ = {
            {"text.txt", "new text"},
            {"a,b.txt", "escaped name"},
            {"v5.dll", readBesideProgram("version_2_0_0_5.dll")},
            {"v9.dll", readBesideProgram("version_2_0_0_9.dll")},
            {"none.dll", readBesideProgram("version_none.dll")},
        };
        // Stops the test when a DLL beside the test program could not be read, which
        // readBesideProgram reports with the text "<missing>".
        ASSERT_NE(members_["v5.dll"], "<missing>");
        ASSERT_NE(members_["none.dll"], "<missing>");
        archive_ = folder_.file("setup.zip");
        ArchiveWriter writer(archive_);
        for (const auto& member : members_)
            ASSERT_TRUE(writer.add(member.first, member.second, memberTime));
        // Its directory entry names CRC 1 rather than the CRC of "corrupt", which makes the
        // member's data read as damaged.
        ASSERT_TRUE(writer.addWithCrc("bad-crc.txt", "corrupt", memberTime, 1));
        // Checked here, before the installer opens the file, because only close writes the central
        // directory.
        ASSERT_TRUE(writer.close());

        app_ = folder_.file("app");
        CreateDirectoryA(app_.c_str(), nullptr);
        temporary_ = std::make_unique<TemporaryDirectory>(folder_.file("tmp"));
        log_ = std::make_unique<UninstallLog>(folder_.path(), "setup.log", 1, false);
        errors_ = std::make_unique<ErrorLog>(folder_.path(), *log_);
        // Given the archive path explicitly; the last test leaves it out and relies on a setup.zip
        // in the current directory.
        installer_ = std::make_unique<FileInstaller>(*log_, *errors_, status_.get(), nullptr,
                                                     context_, nullptr, archive_);
    }

    // Destroyed in reverse order of use: the installer holds both logs, and the error log is built
    // over *log_, so each goes before what it refers to.
    void TearDown() override {
        installer_.reset();
        errors_.reset();
        log_.reset();
        temporary_.reset();
    }

    // Example: record("text.txt", "C:\\a.txt") gives "x,text.txt,C:\\a.txt,0,0,0".
    std::string record(const std::string& member, const std::string& destination, int flags = 0,
                       int mode = 0, int attributes = 0) const {
        return "x," + member + "," + destination + "," + std::to_string(flags) + "," +
               std::to_string(mode) + "," + std::to_string(attributes);
    }

    // Compares both the bytes and the last-write time with memberTime taken as UTC, so a file left
    // over from earlier fails even when its bytes match.
    bool installedAsMember(const std::string& path, const std::string& member) {
        FileTimes times;
        return readFile(path) == members_[member] && readFileTimes(path, times) &&
               sameTime(times.lastWrite, dosTimeAsUtc(memberTime));
    }

    std::vector<std::string> logged(const char* section) const { return log_->entries(section); }

    // A directory below the application directory too long to be created,
    // in levels of six characters: "<app>\Long\level\level...".
    std::string tooLongDirectory() const {
        // Each "\\level" adds six characters while the length is at most 300, so the result is 301
        // to 306 characters long, beyond MAX_PATH.
        std::string path = app_ + "\\Long";
        while (path.size() <= 300)
            path += "\\level";
        return path;
    }

    ScratchFolder folder_;
    std::map<std::string, std::string> members_;
    std::string archive_;
    std::string app_;
    SetupContext context_;
    HiddenWindow status_{"STATIC"};
    std::unique_ptr<TemporaryDirectory> temporary_;
    std::unique_ptr<UninstallLog> log_;
    std::unique_ptr<ErrorLog> errors_;
    std::unique_ptr<FileInstaller> installer_;
};

// The first record names the member in upper case and still finds text.txt. Both files go below
// the new folder a, yet APPDIR is expected to hold only a\b and a\c, unlike createFolders, which
// logs every level.
TEST_F(FileInstallerTest, AbsentDestinationIsExtractedAndOnlyTheDeepestNewDirectoryIsLogged) {
    const std::string first = app_ + "\\a\\b\\text.txt";
    const std::string second = app_ + "\\a\\c\\text.txt";

    installer_->process(record("TEXT.TXT", first));
    installer_->process(record("text.txt", second));

    EXPECT_TRUE(installedAsMember(first, "text.txt"));
    EXPECT_TRUE(installedAsMember(second, "text.txt"));
    EXPECT_EQ(logged("APPDIR"), (std::vector<std::string>{app_ + "\\a\\b", app_ + "\\a\\c"}));
    EXPECT_TRUE(contains(logged("APPFILES"), first));
    EXPECT_TRUE(contains(logged("APPFILES"), second));
    // The status window keeps the destination of the last record processed.
    EXPECT_EQ(status_.text(), second);
    EXPECT_EQ(temporary_->fileCount(), 0) << "a direct install needs no temporary file";
}

// A member that setup.zip does not hold is passed over; one whose data is
// damaged fails the installation, naming the file and the reason. Neither
// leaves a file or an entry, and an existing file stays as it was.
TEST_F(FileInstallerTest, FailedExtractionLeavesNoFileAndNoEntry) {
    for (const char* member : {"missing.txt", "bad-crc.txt"}) {
        // A missing member is passed over with false; the damaged one must throw
        // FileInstallFailure instead.
        const bool damaged = std::string(member) == "bad-crc.txt";
        const std::string destination = app_ + "\\" + member;
        const auto install = [&](const std::string& line) {
            try {
                // Both expectations sit inside the try, so a damaged member that returns false
                // instead of throwing fails the second check.
                EXPECT_FALSE(installer_->process(line)) << member;
                EXPECT_FALSE(damaged) << member << ": the failure passed as a skipped record";
            } catch (const FileInstallFailure& failure) {
                EXPECT_TRUE(damaged) << failure.text();
                EXPECT_EQ(failure.text(),
                          "Cannot install " + destination + ": its data in the archive is damaged");
            }
        };
        install(record(member, destination));
        EXPECT_FALSE(fileExists(destination)) << member;
        EXPECT_FALSE(contains(logged("APPFILES"), destination)) << member;

        // Over an existing file nothing changes either.
        ASSERT_TRUE(writeFile(destination, "installed"));
        // Mode 0 replaces even a newer file in the table below, so an unchanged file here shows
        // that the failure aborted the replacement rather than the mode keeping the file.
        install(record(member, destination, 0, 0));
        EXPECT_EQ(readFile(destination), "installed") << member;
        EXPECT_FALSE(contains(logged("APPFILES"), destination)) << member;
        // Zero leftover temporary files means a failed extraction cleans up its own.
        EXPECT_EQ(temporary_->fileCount(), 0) << member;
    }
}

TEST_F(FileInstallerTest, OverwriteModesDecideByVersionThenByTime) {
    // Times of the installed file relative to the member's.
    enum When { Older, Same, Newer };
    struct Case {
        int mode;
        const char* installed; // a member name: the installed file holds its bytes
        const char* member;
        When installedTime;
        bool replaced;
    };
    // Each mode is checked on both sides of its rule. Mode 1 keeps a file of higher or missing
    // version. Mode 2 replaces only with a higher version. Modes 5 and 6 let the time decide when
    // the version does not. Mode 3 replaces at an equal time but not over a newer one, mode 4 at
    // an older time but not at an equal one, and modes 7 and -1 never replace.
    const Case cases[] = {
        {0, "a,b.txt", "text.txt", Newer, true},
        {1, "v5.dll", "v5.dll", Newer, true},  // same version is enough
        {2, "v5.dll", "v5.dll", Older, false}, // not newer, and no time rule
        {1, "v9.dll", "v5.dll", Older, false}, // the low half decides
        {2, "v5.dll", "v9.dll", Newer, true},
        {1, "none.dll", "v5.dll", Older, false}, // no version: kept
        {5, "none.dll", "v5.dll", Older, true},  // ... unless the time wins
        {6, "v9.dll", "v5.dll", Older, true},
        {6, "v9.dll", "v5.dll", Newer, false},
        {3, "a,b.txt", "text.txt", Same, true},
        {4, "a,b.txt", "text.txt", Same, false},
        {4, "a,b.txt", "text.txt", Older, true},
        {3, "a,b.txt", "text.txt", Newer, false},
        {7, "a,b.txt", "text.txt", Older, false},
        {-1, "a,b.txt", "text.txt", Older, false},
    };
    const FILETIME member = dosTimeAsUtc(memberTime);
    int index = 0;
    for (const Case& c : cases) {
        const std::string description =
            "case " + std::to_string(index) + ", mode " + std::to_string(c.mode);
        // Every case gets its own destination, so no case sees a file left by the one before it.
        const std::string destination = app_ + "\\file" + std::to_string(index++) + ".dll";
        ASSERT_TRUE(writeFile(destination, members_[c.installed]));
        ULARGE_INTEGER time;
        time.LowPart = member.dwLowDateTime;
        time.HighPart = member.dwHighDateTime;
        // One day in FILETIME units of 100 ns: 24 * 3600 * 10,000,000 = 864,000,000,000.
        const ULONGLONG day = 24ull * 3600 * 10000000;
        // For Older, -day wraps around in the unsigned type, so adding it subtracts one day.
        time.QuadPart += c.installedTime == Older ? -day : c.installedTime == Newer ? day : 0;
        const FILETIME installed = {time.LowPart, time.HighPart};
        ASSERT_TRUE(setLastWriteTime(destination, installed));

        // true whether the file is replaced or kept, and the file is logged either way.
        EXPECT_TRUE(installer_->process(record(c.member, destination, 0, c.mode))) << description;

        EXPECT_EQ(installedAsMember(destination, c.member), c.replaced) << description;
        EXPECT_TRUE(contains(logged("APPFILES"), destination)) << description;
        EXPECT_EQ(temporary_->fileCount(), 0) << description;
    }
}

TEST_F(FileInstallerTest, FlagsLeaveTheFileOutOfTheLogAndSetItsAttributes) {
    const std::string hidden = app_ + "\\hidden.txt";
    // The 16 flag alone still logs the file below, so leaving hidden.txt out of the log goes with
    // flag 8.
    installer_->process(record("text.txt", hidden, 8 | 16, 0, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(installedAsMember(hidden, "text.txt"));
    EXPECT_FALSE(contains(logged("APPFILES"), hidden));
    EXPECT_EQ(GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);

    // Mode 7 keeps an existing file but still records it and sets its attributes.
    const std::string kept = app_ + "\\kept.txt";
    ASSERT_TRUE(writeFile(kept, "installed"));
    installer_->process(record("text.txt", kept, 16, 7, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(readFile(kept), "installed");
    EXPECT_TRUE(contains(logged("APPFILES"), kept));
    EXPECT_EQ(GetFileAttributesA(kept.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
}

// Records that are no file record, or name no full path, are passed over;
// a folder the system cannot make fails the installation with its reason.
TEST_F(FileInstallerTest, RecordsThatCannotBeCarriedOutArePassedOverOrFail) {
    // Snapshot, so that nothing these records do can add an APPFILES entry unnoticed.
    const std::vector<std::string> before = logged("APPFILES");
    // Three records passed over with false: a record with no destination field, an empty line, and
    // a destination with no drive or folder.
    EXPECT_FALSE(installer_->process("x,text.txt"));
    EXPECT_FALSE(installer_->process(""));
    EXPECT_FALSE(installer_->process(record("text.txt", "text.txt")));
    // '<' is a character no file name may hold, and the long path exceeds MAX_PATH; both must
    // throw, with the system error code in the text.
    for (const std::string& destination :
         {app_ + "\\bad<name\\text.txt", tooLongDirectory() + "\\text.txt"}) {
        try {
            installer_->process(record("text.txt", destination));
            ADD_FAILURE() << destination << " passed";
        } catch (const FileInstallFailure& failure) {
            // rfind with position 0 tests only whether the text starts with the prefix.
            EXPECT_EQ(failure.text().rfind("Cannot install " + destination + ": ", 0), 0u)
                << failure.text();
            EXPECT_NE(failure.text().find("(error "), std::string::npos) << failure.text();
        }
    }
    EXPECT_EQ(logged("APPFILES"), before);
    // No APPDIR entry shows that the failing records created no folders on the way.
    EXPECT_TRUE(logged("APPDIR").empty());
    EXPECT_FALSE(fileExists(app_ + "\\bad<name"));
    EXPECT_FALSE(directoryExists(app_ + "\\Long"));
}

TEST_F(FileInstallerTest, CommaEscapesAreDecodedInMemberAndDestination) {
    // &comma; is decoded to a comma in both fields: the member a,b.txt lands at c,d.txt.
    installer_->process("x,a&comma;b.txt," + app_ + "\\c&comma;d.txt");
    EXPECT_TRUE(installedAsMember(app_ + "\\c,d.txt", "a,b.txt"));
}

TEST_F(FileInstallerTest, FolderRecordsLogEveryLevelTheyCreate) {
    // Text after a comma is dropped, a trailing backslash is allowed, an existing folder records
    // nothing, and every level created (A, A\B, A\B\C) is logged.
    EXPECT_TRUE(installer_->createFolders(app_ + "\\A\\B\\C,ignored"));
    EXPECT_TRUE(installer_->createFolders(app_ + "\\X\\"));
    EXPECT_TRUE(installer_->createFolders(app_)); // exists: nothing to record
    EXPECT_FALSE(installer_->createFolders(app_ + "\\bad<name"));
    // Too long to create: refused whole, quickly, not one level made.
    EXPECT_FALSE(installer_->createFolders(tooLongDirectory()));
    // 32,768 backslashes must be refused without creating anything.
    EXPECT_FALSE(installer_->createFolders(std::string(32768, '\\')));
    EXPECT_FALSE(directoryExists(app_ + "\\Long"));
    // After setFileClass(SharedFiles), the folder record made below is expected in APPFOLDERS
    // rather than APPDIR.
    log_->setFileClass(UninstallLog::SharedFiles);
    FolderInstaller folders(*installer_);
    // Called through the RecordHandler base, so the record reaches FolderInstaller's override of
    // process.
    RecordHandler& handler = folders;
    EXPECT_TRUE(handler.process(app_ + "\\S&comma;T"));

    EXPECT_EQ(logged("APPDIR"), (std::vector<std::string>{app_ + "\\A", app_ + "\\A\\B",
                                                          app_ + "\\A\\B\\C", app_ + "\\X"}));
    EXPECT_EQ(logged("APPFOLDERS"), std::vector<std::string>{app_ + "\\S,T"});
    EXPECT_TRUE(directoryExists(app_ + "\\A\\B\\C"));
    EXPECT_TRUE(directoryExists(app_ + "\\S,T"));
}

TEST(FileInstallerArchive, MissingOrBrokenSetupZipThrowsFileNotFound) {
    ScratchFolder folder;
    SetupContext context;
    UninstallLog log(folder.path(), "setup.log", 1, true);
    ErrorLog errors(folder.path(), log);
    // Kept so that the current directory can be restored after the loop.
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    // With no archive path given, the installer opens setup.zip in the current directory, which is
    // the scratch folder here.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));

    // The null case runs first, while no setup.zip exists; the second case writes one that is not
    // a zip.
    for (const char* contents : {static_cast<const char*>(nullptr), "not a zip"}) {
        if (contents) {
            ASSERT_TRUE(writeFile(folder.file("setup.zip"), contents));
        }
        try {
            // The constructor itself must throw; both a missing file and a broken one are reported
            // as NotFound naming "setup.zip".
            FileInstaller installer(log, errors, nullptr, nullptr, context, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const FileException& failure) {
            EXPECT_EQ(failure.fileName(), "setup.zip");
            EXPECT_EQ(failure.code(), FileException::NotFound);
        }
    }
    SetCurrentDirectoryA(previous);
}

} // namespace
