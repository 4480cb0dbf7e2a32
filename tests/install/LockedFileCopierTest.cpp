#include "setup/config/SetupContext.h"
#include "setup/install/files/FileInstaller.h"
#include "setup/install/files/InUseQuestion.h"
#include "setup/install/files/LockedFileCopier.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/system/ReplaceAtRestart.h"
#include "setup/text/PathText.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace install_tests;
using testing_support::SavedValue;
using testing_support::stored;
using testing_support::StoredValue;
using testing_support::storedValue;
using testing_support::storeValue;
using testing_support::WindowsVersionFor;

const char sessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char pendingValue[] = "PendingFileRenameOperations";

// The pending-rename list: pairs of texts, source then target.
std::vector<std::string> pendingRenames() {
    const std::string data = storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue).bytes;
    std::vector<std::string> texts;
    // Each text ends with a zero; the list ends with one more.
    std::size_t start = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\0') {
            texts.emplace_back(data.data() + start, i - start);
            start = i + 1;
        }
    }
    while (texts.size() % 2 != 0 && !texts.empty() && texts.back().empty())
        texts.pop_back();
    return texts;
}

// Whether the list asks to move `source` to `target` ("" deletes the source).
bool pendingPair(const std::string& source, const std::string& target) {
    const std::vector<std::string> texts = pendingRenames();
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2)
        if (lstrcmpiA(texts[i].c_str(), source.c_str()) == 0 &&
            lstrcmpiA(texts[i + 1].c_str(), target.c_str()) == 0)
            return true;
    return false;
}

// The file that the pending-rename list puts over `destination` at restart,
// without the list's "\??\"; empty when there is none.
std::string scheduledReplacementOf(const std::string& destination) {
    const std::vector<std::string> texts = pendingRenames();
    const std::string target = "!\\??\\" + destination;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2)
        if (lstrcmpiA(texts[i + 1].c_str(), target.c_str()) == 0 && texts[i].size() > 4)
            return texts[i].substr(4);
    return std::string();
}

// The names of the files (not folders) in `folder`, sorted.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// A file held open by the test, as a running program holds its files.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD share)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// A program may be renamed while it runs, but not written.
const DWORD renamable = FILE_SHARE_READ | FILE_SHARE_DELETE;
const DWORD exclusive = 0;

// Answers for the user from a script; `onAsk` runs before each answer.
class ScriptedQuestion : public InUseQuestion {
public:
    explicit ScriptedQuestion(std::deque<Answer> answers) : answers_(std::move(answers)) {}
    Answer ask(const std::string& path) override {
        asked.push_back(path);
        if (onAsk)
            onAsk();
        if (answers_.empty())
            return Cancel;
        const Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::vector<std::string> asked;
    std::function<void()> onAsk;

private:
    std::deque<Answer> answers_;
};

// The new file in a temporary folder of its own, the installed one in an
// application folder.
class LockedFileCopierTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = folder_.file("app");
        ASSERT_TRUE(CreateDirectoryA(app_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(folder_.file("tmp").c_str(), nullptr));
        source_ = folder_.file("tmp\\new.tmp");
        destination_ = app_ + "\\a.dll";
        ASSERT_TRUE(writeFile(source_, "new bytes"));
        ASSERT_TRUE(writeFile(destination_, "old bytes"));
    }

    ScratchFolder folder_;
    // The pending renames as the test found them, put back afterwards: the
    // tests schedule nothing that should outlive them.
    SavedValue pendingRenames_{HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue};
    SetupContext context_;
    UninstallLog log_{folder_.path(), "setup.log", 1, true};
    ErrorLog errors_{folder_.path(), log_};
    std::string app_;
    std::string source_;
    std::string destination_;
};

using Result = LockedFileCopier::Result;

TEST_F(LockedFileCopierTest, FreeDestinationIsSimplyCopied) {
    ScriptedQuestion question({});
    LockedFileCopier copier(context_, errors_, &question);
    EXPECT_EQ(copier.copy(source_, destination_, 32), Result::Copied);
    EXPECT_EQ(readFile(destination_), "new bytes");
    EXPECT_TRUE(question.asked.empty());
    EXPECT_FALSE(copier.restartNeeded());
}

TEST_F(LockedFileCopierTest, FileInUseIsMovedAsideReplacedNowAndTheOldOneDeletedAtRestart) {
    ScriptedQuestion question({});
    LockedFileCopier copier(context_, errors_, &question);
    HeldFile held(destination_, renamable);
    ASSERT_TRUE(held.held());

    EXPECT_EQ(copier.copy(source_, destination_, 0), Result::ReplacedInUse);

    EXPECT_TRUE(question.asked.empty()) << "flag 32 is clear: nobody is asked";
    EXPECT_TRUE(copier.restartNeeded());
    EXPECT_EQ(readFile(destination_), "new bytes");
    EXPECT_EQ(readFile(destination_ + "001"), "old bytes");
    EXPECT_TRUE(pendingPair("\\??\\" + destination_ + "001", ""));
}

// When the new file cannot be copied in whole after the old one went to its
// side name, the old one goes back over what the copy left, though the
// program using it still holds it.
TEST_F(LockedFileCopierTest, TheOldFileGoesBackOverAPartlyCopiedNewOne) {
    const std::string sideName = destination_ + "001";
    ASSERT_TRUE(MoveFileExA(destination_.c_str(), sideName.c_str(), 0));
    HeldFile held(sideName, renamable);
    ASSERT_TRUE(writeFile(destination_, "new b"));

    EXPECT_TRUE(restoreFromSideName(sideName, destination_));

    held.release();
    EXPECT_EQ(readFile(destination_), "old bytes");
    EXPECT_FALSE(fileExists(sideName));
}

TEST_F(LockedFileCopierTest, SideNameSkipsNamesThatAreTaken) {
    ASSERT_TRUE(writeFile(destination_ + "001", "someone else's"));
    EXPECT_EQ(findSideName(destination_), destination_ + "002");

    LockedFileCopier copier(context_, errors_, nullptr);
    HeldFile held(destination_, renamable);
    EXPECT_EQ(copier.copy(source_, destination_, 0), Result::ReplacedInUse);
    EXPECT_EQ(readFile(destination_ + "001"), "someone else's");
    EXPECT_EQ(readFile(destination_ + "002"), "old bytes");
}

// The delayed move starts from a copy in the destination's folder: on its
// volume, and with the permissions that folder gives new files, where the
// temporary folder may be on another drive and private to the installing user.
TEST_F(LockedFileCopierTest, FileThatCannotBeMovedIsReplacedAtRestartByACopyBesideIt) {
    LockedFileCopier copier(context_, errors_, nullptr);
    HeldFile held(destination_, exclusive);
    ASSERT_TRUE(held.held());

    EXPECT_EQ(copier.copy(source_, destination_, 0), Result::AtRestart);

    EXPECT_TRUE(copier.restartNeeded());
    EXPECT_TRUE(errors_.messages().empty());
    held.release();
    EXPECT_EQ(readFile(destination_), "old bytes");
    const std::string copy = scheduledReplacementOf(destination_);
    ASSERT_FALSE(copy.empty()) << "nothing replaces the destination at restart";
    EXPECT_EQ(splitPath(copy).directory, app_);
    EXPECT_EQ(readFile(copy), "new bytes");
    EXPECT_EQ(filesIn(app_), (std::vector<std::string>{"a.dll", splitPath(copy).name}));
    EXPECT_EQ(readFile(source_), "new bytes") << "the source is the caller's to remove";
}

// A destination that refuses access (here a folder in its place; on Windows
// also a file the system protects) cannot be helped by a question, a retry or
// a restart: the copier reports it and leaves it as it was.
TEST_F(LockedFileCopierTest, AccessDeniedIsReportedNeitherAskedNorScheduled) {
    ASSERT_TRUE(DeleteFileA(destination_.c_str()));
    ASSERT_TRUE(CreateDirectoryA(destination_.c_str(), nullptr));
    const StoredValue before = storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue);
    ScriptedQuestion question({InUseQuestion::Retry});
    LockedFileCopier copier(context_, errors_, &question);

    EXPECT_EQ(copier.copy(source_, destination_, 32), Result::Failed);

    EXPECT_TRUE(question.asked.empty());
    EXPECT_FALSE(copier.restartNeeded());
    EXPECT_EQ(errors_.messages(),
              std::vector<std::string>{"Access denied, file not replaced:" + destination_});
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue), before);
    EXPECT_TRUE(testing_support::directoryExists(destination_));
}

TEST_F(LockedFileCopierTest, RetryAfterTheProgramLetGoCopies) {
    ScriptedQuestion question({InUseQuestion::Retry});
    LockedFileCopier copier(context_, errors_, &question);
    HeldFile held(destination_, exclusive);
    question.onAsk = [&held] { held.release(); };

    EXPECT_EQ(copier.copy(source_, destination_, 32), Result::Copied);

    EXPECT_EQ(question.asked, std::vector<std::string>{destination_});
    EXPECT_EQ(context_.getVariable("InUseFilePathname", false), destination_);
    EXPECT_EQ(readFile(destination_), "new bytes");
    EXPECT_FALSE(copier.restartNeeded());
}

TEST_F(LockedFileCopierTest, AbortSchedulesNothingAndAsksTheInstallationToStop) {
    const std::vector<std::string> before = pendingRenames();
    ScriptedQuestion question({InUseQuestion::Retry, InUseQuestion::Abort});
    LockedFileCopier copier(context_, errors_, &question);
    HeldFile held(destination_, renamable);

    EXPECT_EQ(copier.copy(source_, destination_, 32), Result::Aborted);

    EXPECT_EQ(question.asked.size(), 2u);
    EXPECT_TRUE(context_.abortRequested());
    EXPECT_FALSE(copier.restartNeeded());
    EXPECT_EQ(pendingRenames(), before);
    EXPECT_FALSE(fileExists(destination_ + "001"));
}

TEST_F(LockedFileCopierTest, CancelReplacesAtRestart) {
    ScriptedQuestion question({InUseQuestion::Cancel});
    LockedFileCopier copier(context_, errors_, &question);
    HeldFile held(destination_, renamable);

    EXPECT_EQ(copier.copy(source_, destination_, 32), Result::ReplacedInUse);

    EXPECT_FALSE(context_.abortRequested());
    EXPECT_TRUE(copier.restartNeeded());
    EXPECT_EQ(readFile(destination_), "new bytes");
}

TEST(WinInitRename, NewEntriesComeFirstInTheRenameSection) {
    ScratchFolder folder;
    const std::string entry = "C:\\App\\a.dll=C:\\Temp\\tmp1A.tmp\r\n";
    struct Case {
        const char* before; // null: no file
        std::string after;
    };
    const Case cases[] = {
        {nullptr, "[Rename]\r\n" + entry},
        {"", "[Rename]\r\n" + entry},
        {"[Rename]\r\nC:\\old.dll=C:\\old.tmp\r\n",
         "[Rename]\r\n" + entry + "C:\\old.dll=C:\\old.tmp\r\n"},
        {"[boot]\r\nx=1\r\n[Rename]\r\nNUL=C:\\gone.tmp\r\n[last]\r\n",
         "[boot]\r\nx=1\r\n[Rename]\r\n" + entry + "NUL=C:\\gone.tmp\r\n[last]\r\n"},
        {"[boot]\r\nx=1\r\n", "[boot]\r\nx=1\r\n[Rename]\r\n" + entry},
        // An unfinished last line is finished before the section is added.
        {"[boot]\r\nx=1", "[boot]\r\nx=1\r\n[Rename]\r\n" + entry},
        // The header is matched exactly.
        {"[rename]\r\n", "[rename]\r\n[Rename]\r\n" + entry},
        // Only at a line start: inside a line, the '[' may be the second byte
        // of a double-byte character ending a path.
        {"[boot]\r\nx=C:\\\x81[Rename]\r\n",
         "[boot]\r\nx=C:\\\x81[Rename]\r\n[Rename]\r\n" + entry},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = folder.file("WinInit" + std::to_string(index++) + ".Ini");
        if (c.before) {
            ASSERT_TRUE(writeFile(path, c.before));
        }
        EXPECT_TRUE(addWinInitRename(path, "C:\\App\\a.dll", "C:\\Temp\\tmp1A.tmp"));
        EXPECT_EQ(readFile(path), c.after) << (c.before ? c.before : "(no file)");
    }
}

TEST(WinInitRename, NoDestinationIsWrittenAsNulAndALockedFileIsLeftAlone) {
    ScratchFolder folder;
    const std::string path = folder.file("WinInit.Ini");
    EXPECT_TRUE(addWinInitRename(path, "", "C:\\Temp\\x.tmp"));
    EXPECT_EQ(readFile(path), "[Rename]\r\nNUL=C:\\Temp\\x.tmp\r\n");

    HeldFile held(path, FILE_SHARE_READ);
    EXPECT_FALSE(addWinInitRename(path, "C:\\a", "C:\\b"));
    held.release();
    EXPECT_EQ(readFile(path), "[Rename]\r\nNUL=C:\\Temp\\x.tmp\r\n");
}

// WinInit.Ini of the prefix's Windows directory, put back as it was.
class WinInitGuard {
public:
    WinInitGuard() {
        char directory[MAX_PATH] = {};
        GetWindowsDirectoryA(directory, sizeof directory);
        path_ = std::string(directory) + "\\WinInit.Ini";
        present_ = fileExists(path_);
        if (present_)
            saved_ = readFile(path_);
    }
    ~WinInitGuard() {
        if (present_)
            writeFile(path_, saved_);
        else
            DeleteFileA(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool present_ = false;
    std::string saved_;
};

// Whether every name of the path is a short (8.3) name.
bool isShortPath(const std::string& path) {
    std::size_t start = path.find('\\');
    while (start != std::string::npos) {
        const std::size_t end = path.find('\\', start + 1);
        const std::string name =
            path.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        const std::size_t dot = name.find('.');
        const std::size_t stem = dot == std::string::npos ? name.size() : dot;
        if (name.find(' ') != std::string::npos || stem > 8 ||
            (dot != std::string::npos &&
             (name.size() - dot - 1 > 3 || name.find('.', dot + 1) != std::string::npos)))
            return false;
        start = end;
    }
    return true;
}

// A path of a WinInit.Ini entry as the long path it names, or "<long: path>"
// when it was not written in its short form: Windows 9x works through the
// list before long names can be resolved.
std::string namedPath(const std::string& path) {
    if (path == "NUL")
        return path;
    if (!isShortPath(path))
        return "<long: " + path + ">";
    char longPath[MAX_PATH] = {};
    const DWORD length = GetLongPathNameA(path.c_str(), longPath, sizeof longPath);
    return length > 0 && length < sizeof longPath ? longPath : "<missing: " + path + ">";
}

// The text of WinInit.Ini with the paths of its entries as the long paths
// they name (see namedPath), to compare with entries written in long paths.
std::string longForm(const std::string& winInit) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t end; (end = winInit.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string line = winInit.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '[' || equals == std::string::npos)
            result += line;
        else
            result += namedPath(line.substr(0, equals)) + "=" + namedPath(line.substr(equals + 1));
        result += "\r\n";
    }
    return result + winInit.substr(start);
}

long runCopyProbe(const std::string& source, const std::string& destination) {
    return runProcess("\"" + programDirectory() + "\\install_probe.exe\" copy \"" + source +
                      "\" \"" + destination + "\" 0");
}

// The entries of a WinInit.Ini in long form (see longForm) that holds no
// section but [Rename]: (destination, source) in order.
std::vector<std::pair<std::string, std::string>> renameEntries(const std::string& longText) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t start = 0;
    for (std::size_t end; (end = longText.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string line = longText.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (!line.empty() && line[0] != '[' && equals != std::string::npos)
            entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}

TEST_F(LockedFileCopierTest, OnWindows98TheFileIsListedInWinInitIni) {
    WinInitGuard winInit;
    DeleteFileA(winInit.path().c_str());
    const WindowsVersionFor windows98("install_probe.exe", "win98");
    HeldFile held(destination_, exclusive);

    const long result = runCopyProbe(source_, destination_);

    ASSERT_EQ(result & 8, 8) << "the probe did not run as Windows 98: " << result;
    EXPECT_EQ(result, 2 | 8) << "not copied, restart needed";

    // A second file goes first into the section that now exists. Its folder
    // has a long name with spaces, as C:\Program Files has.
    const std::string folder = folder_.file("Shared Program Files");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string other = folder + "\\shared library.dll";
    ASSERT_TRUE(writeFile(other, "old"));
    HeldFile heldOther(other, exclusive);
    EXPECT_EQ(runCopyProbe(source_, other), 2 | 8);

    // Each file is replaced by a copy of the new one made in its own folder.
    const std::string text = readFile(winInit.path());
    EXPECT_EQ(text.rfind("[Rename]\r\n", 0), 0u) << text;
    const auto entries = renameEntries(longForm(text));
    ASSERT_EQ(entries.size(), 2u) << text;
    EXPECT_EQ(entries[0].first, other);
    EXPECT_EQ(splitPath(entries[0].second).directory, folder);
    EXPECT_EQ(readFile(entries[0].second), "new bytes");
    EXPECT_EQ(entries[1].first, destination_);
    EXPECT_EQ(splitPath(entries[1].second).directory, app_);
    EXPECT_EQ(readFile(entries[1].second), "new bytes");
}

// A replacement that cannot be scheduled is no reason to restart: the error
// log says so, and the copy made for it is gone.
TEST_F(LockedFileCopierTest, OnWindows98AnUnwritableWinInitIsReportedAndNeedsNoRestart) {
    WinInitGuard winInit;
    ASSERT_TRUE(writeFile(winInit.path(), "[boot]\r\n"));
    HeldFile heldWinInit(winInit.path(), FILE_SHARE_READ);
    const WindowsVersionFor windows98("install_probe.exe", "win98");
    HeldFile held(destination_, exclusive);

    EXPECT_EQ(runCopyProbe(source_, destination_), 4 | 8) << "reported, no restart";

    heldWinInit.release();
    held.release();
    EXPECT_EQ(readFile(winInit.path()), "[boot]\r\n");
    EXPECT_EQ(readFile(destination_), "old bytes");
    EXPECT_EQ(readFile(app_ + "\\error.log"),
              "Cannot replace file at restart:" + destination_ + "\r\n");
    EXPECT_EQ(filesIn(app_), (std::vector<std::string>{"a.dll", "error.log"}));
}

TEST_F(LockedFileCopierTest, OnAPlatformThatIsNeitherNTNor9xNothingIsScheduled) {
    WinInitGuard winInit;
    DeleteFileA(winInit.path().c_str());
    const std::vector<std::string> before = pendingRenames();
    const WindowsVersionFor win32s("install_probe.exe", "win31");
    HeldFile held(destination_, exclusive);

    EXPECT_EQ(runCopyProbe(source_, destination_), 4) << "reported, no restart, no family";
    EXPECT_FALSE(fileExists(winInit.path()));
    EXPECT_EQ(pendingRenames(), before);
    EXPECT_EQ(filesIn(app_), (std::vector<std::string>{"a.dll", "error.log"}));
}

// A temporary file that a scanner holds for a moment is deleted once it lets
// go; one held for longer is deleted at the next restart.
TEST_F(LockedFileCopierTest, ATemporaryFileGoesNowOrAtRestart) {
    const std::vector<std::string> before = pendingRenames();
    {
        const BriefHold scanner(source_, 200);
        ASSERT_TRUE(scanner.held());
        EXPECT_TRUE(removeNowOrAtRestart(source_));
        EXPECT_FALSE(fileExists(source_));
    }
    EXPECT_EQ(pendingRenames(), before);

    ASSERT_TRUE(writeFile(source_, "again"));
    HeldFile held(source_, exclusive);
    EXPECT_TRUE(removeNowOrAtRestart(source_));
    EXPECT_TRUE(pendingPair("\\??\\" + source_, ""));
}

// The file installer's side of files in use: what it records, registers,
// reports and leaves behind, in the application folder and the temporary one.
class InstallerInUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = folder_.file("setup.zip");
        ArchiveWriter writer(archive_);
        ASSERT_TRUE(writer.add("lib.dll", "new library", dosDateTime(2004, 1, 2, 3, 4, 6)));
        ASSERT_TRUE(writer.close());
        app_ = folder_.file("app");
        ASSERT_TRUE(CreateDirectoryA(app_.c_str(), nullptr));
        destination_ = app_ + "\\lib.dll";
        ASSERT_TRUE(writeFile(destination_, "old library"));
        temporary_ = std::make_unique<TemporaryDirectory>(folder_.file("tmp"));
        log_ = std::make_unique<UninstallLog>(folder_.path(), "setup.log", 1, false);
        errors_ = std::make_unique<ErrorLog>(folder_.path(), *log_);
    }
    void TearDown() override {
        errors_.reset();
        log_.reset();
        temporary_.reset();
    }

    std::unique_ptr<FileInstaller> installer(InUseQuestion* question) {
        return std::make_unique<FileInstaller>(*log_, *errors_, nullptr, nullptr, context_,
                                               question, archive_);
    }
    bool logged(const char* section) const {
        const std::vector<std::string> entries = log_->entries(section);
        return std::find(entries.begin(), entries.end(), destination_) != entries.end();
    }

    ScratchFolder folder_;
    // The pending renames as the test found them, put back afterwards: the
    // tests schedule nothing that should outlive them.
    SavedValue pendingRenames_{HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue};
    SetupContext context_;
    std::string archive_;
    std::string app_;
    std::string destination_;
    std::unique_ptr<TemporaryDirectory> temporary_;
    std::unique_ptr<UninstallLog> log_;
    std::unique_ptr<ErrorLog> errors_;
};

// Virus scanners and the search indexer open fresh files for a moment: the
// installation waits for them instead of asking about a file in use, also to
// read the installed file's time for the time rules.
TEST_F(InstallerInUseTest, FileHeldForAMomentIsReplacedWithoutAsking) {
    for (const char* mode : {"0", "3"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        ASSERT_TRUE(writeFile(destination_, "old library"));
        ASSERT_TRUE(setLastWriteTime(destination_, dosTimeAsUtc(dosDateTime(2001, 1, 1, 0, 0, 0))));
        ScriptedQuestion question({InUseQuestion::Abort});
        auto files = installer(&question);
        const BriefHold scanner(destination_, 200);
        ASSERT_TRUE(scanner.held());

        EXPECT_TRUE(files->process("x,lib.dll," + destination_ + ",32," + mode));

        EXPECT_TRUE(question.asked.empty());
        EXPECT_FALSE(context_.abortRequested());
        EXPECT_FALSE(files->restartNeeded());
        EXPECT_EQ(readFile(destination_), "new library");
        EXPECT_TRUE(logged("APPFILES"));
        EXPECT_EQ(temporary_->fileCount(), 0);
        EXPECT_EQ(filesIn(app_), std::vector<std::string>{"lib.dll"});
    }
}

// A file in use waits for the restart: recorded, not registered. Only what was
// scheduled counts for a restart; what was not is reported, and a file that
// can be replaced neither now nor at restart fails the installation. No temporary
// file is left, in the temporary folder or beside the destination, but the one
// the restart needs.
TEST_F(InstallerInUseTest, FileInUseWaitsForARestartOnlyWhenOneIsScheduled) {
    enum Scheduled { Nothing, OldDeleted, CopyMovedIn };
    struct Case {
        const char* name;
        DWORD share;
        bool refused; // the pending-rename list refuses new entries
        bool installed;
        const char* content; // of the destination now
        bool restart;
        Scheduled scheduled;
        std::string message;            // in the error log; empty for none
        std::vector<std::string> files; // in the application folder; "*" any one
    };
    const std::string side = destination_ + "001";
    const Case cases[] = {
        {"moved aside",
         renamable,
         false,
         true,
         "new library",
         true,
         OldDeleted,
         "",
         {"lib.dll", "lib.dll001"}},
        {"replaced by a copy",
         exclusive,
         false,
         true,
         "old library",
         true,
         CopyMovedIn,
         "",
         {"*", "lib.dll"}},
        {"moved aside for good",
         renamable,
         true,
         true,
         "new library",
         false,
         Nothing,
         "Cannot delete replaced file at restart:" + side,
         {"lib.dll", "lib.dll001"}},
        {"not replaced",
         exclusive,
         true,
         false,
         "old library",
         false,
         Nothing,
         "Cannot replace file at restart:" + destination_,
         {"lib.dll"}},
    };
    // Windows refuses new entries to a program without the right to change the
    // list; Wine adds nothing to a value that is not a list of texts.
    const StoredValue original = storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue);
    const StoredValue refused = stored(REG_BINARY, std::string("\x01\x02\x03\x04", 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : filesIn(app_))
            DeleteFileA((app_ + "\\" + name).c_str());
        ASSERT_TRUE(writeFile(destination_, "old library"));
        ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue,
                               c.refused ? refused : original));
        UninstallLog log(folder_.path(), "setup.log", 1, false);
        ErrorLog errors(folder_.path(), log);
        FileInstaller files(log, errors, nullptr, nullptr, context_, nullptr, archive_);
        HeldFile held(destination_, c.share);
        ASSERT_TRUE(held.held());

        bool installed = false;
        try {
            installed = files.process("x,lib.dll," + destination_ + ",2");
        } catch (const FileInstallFailure& failure) {
            EXPECT_EQ(failure.text().rfind("Cannot install " + destination_ + ": ", 0), 0u)
                << failure.text();
        }
        EXPECT_EQ(installed, c.installed);

        held.release();
        EXPECT_EQ(files.restartNeeded(), c.restart);
        const std::vector<std::string> appFiles = log.entries("APPFILES");
        EXPECT_EQ(std::find(appFiles.begin(), appFiles.end(), destination_) != appFiles.end(),
                  c.installed);
        EXPECT_TRUE(log.entries("REGDLLS").empty());
        EXPECT_EQ(errors.messages(), c.message.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.message});
        EXPECT_EQ(readFile(destination_), c.content);
        EXPECT_EQ(temporary_->fileCount(), 0);

        std::vector<std::string> expectedFiles = c.files;
        const std::string copy = scheduledReplacementOf(destination_);
        switch (c.scheduled) {
        case OldDeleted:
            EXPECT_TRUE(pendingPair("\\??\\" + side, ""));
            EXPECT_EQ(copy, "");
            break;
        case CopyMovedIn:
            ASSERT_NE(copy, "");
            EXPECT_EQ(splitPath(copy).directory, app_);
            EXPECT_EQ(readFile(copy), "new library");
            expectedFiles[0] = splitPath(copy).name;
            std::sort(expectedFiles.begin(), expectedFiles.end());
            break;
        case Nothing:
            EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue), refused);
            break;
        }
        EXPECT_EQ(filesIn(app_), expectedFiles);
    }
}

// A folder in the file's place is no file in use: it is reported before any
// copy is tried, nothing is asked or scheduled, and the folder stays.
TEST_F(InstallerInUseTest, AFolderInTheFilesPlaceIsReportedNeitherAskedNorScheduled) {
    ASSERT_TRUE(DeleteFileA(destination_.c_str()));
    ASSERT_TRUE(CreateDirectoryA(destination_.c_str(), nullptr));
    ASSERT_TRUE(writeFile(destination_ + "\\kept.txt", "kept"));
    const StoredValue before = storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue);
    ScriptedQuestion question({InUseQuestion::Retry});
    auto files = installer(&question);

    EXPECT_FALSE(files->process("x,lib.dll," + destination_ + ",34"));

    EXPECT_TRUE(question.asked.empty());
    EXPECT_FALSE(files->restartNeeded());
    EXPECT_EQ(
        errors_->messages(),
        std::vector<std::string>{"Destination is a folder, file not installed:" + destination_});
    EXPECT_FALSE(logged("APPFILES"));
    EXPECT_FALSE(logged("REGDLLS"));
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, pendingValue), before);
    EXPECT_EQ(readFile(destination_ + "\\kept.txt"), "kept");
    EXPECT_TRUE(filesIn(app_).empty());
    EXPECT_EQ(temporary_->fileCount(), 0);
}

TEST_F(InstallerInUseTest, AbortDeletesTheUnusedSource) {
    ScriptedQuestion question({InUseQuestion::Abort});
    auto files = installer(&question);
    HeldFile held(destination_, exclusive);

    files->process("x,lib.dll," + destination_ + ",32");

    EXPECT_TRUE(context_.abortRequested());
    EXPECT_FALSE(files->restartNeeded());
    EXPECT_EQ(temporary_->fileCount(), 0);
    held.release();
    EXPECT_EQ(readFile(destination_), "old library");
}

} // namespace
