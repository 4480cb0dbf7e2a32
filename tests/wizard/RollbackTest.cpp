// An installation by the real setup.exe that is exited, aborted, fails or is
// killed leaves the machine as it found it: every file with its bytes and
// times, the registry keys the package touches, the shared-DLL counts and the
// pending renames, and neither backups nor a journal.
#include "setup/install/InstallJournal.h"
#include "setup/wizard/resources/Resources.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/MachineSnapshot.h"
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testing_support::clickButton;
using testing_support::deleteKeyTree;
using testing_support::directoryExists;
using testing_support::fileExists;
using testing_support::keyExists;
using testing_support::MachineSnapshot;
using testing_support::pressButton;
using testing_support::ScratchFolder;
using testing_support::SnapshotScope;
using testing_support::staticTexts;
using testing_support::storedText;
using testing_support::storeValue;
using testing_support::waitForWindow;
using wizard_tests::SetupRun;

namespace {

const char* const kEnglish = R"([WELCOME_DIALOG]
Dialog_Title=Welcome
Next=&Next >
Cancel=Cancel
[EXIT_SETUP_DIALOG]
Dialog_Title=Exit Setup
Static1=Setup is not complete.
Resume=&Resume
Exit=E&xit Setup
[PROCESS_DIALOG]
Dialog_Title=Installing
Cancel=Cancel
[FILE_IN_USE_DIALOG]
Dialog_Title=File in use
Retry=&Retry
Cancel=&Cancel
Abort=&Abort
)";

const char* const kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char* const kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const int kAppFiles = 24;
const std::uint32_t kMemberTime = dosDateTime(2021, 5, 6, 7, 8, 10);

bool waitFor(const std::function<bool()>& condition, DWORD timeoutMs = 20000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

// A package that changes a bit of everything: folders and files of its own,
// a file it replaces and one it finds in use (replaced at restart, or asked
// about with `askInUse`), shared counts (one raised, one new), keys of its
// own and a value it overwrites in a key that was there, a shortcut, an INI
// file of its own and entries in one that was there, and the uninstall
// registration. The application files are many and the INI entries follow
// the registry, so that a run takes long enough to be left at each stage.
class RollbackPackage {
public:
    RollbackPackage(const std::string& name, bool askInUse, const std::string& extraFile) {
        product_ = testing_support::uniqueName("Acme Rollback " + name);
        key_ = "Software\\" + testing_support::uniqueName("RollbackTest");
        existing_ = machine_ / "Existing";
        app_ = machine_ / "Acme";
        CreateDirectoryA(existing_.c_str(), nullptr);
        testing_support::writeFile(existing_ + "\\old.txt", "old bytes");
        testing_support::writeFile(existing_ + "\\held.txt", "held bytes");
        testing_support::writeFile(existing_ + "\\Blocker", "a file where a folder should be");
        testing_support::writeTextFile(existing_ + "\\settings.ini", "[Old]\nKey=Before\n");
        storeValue(HKEY_CURRENT_USER, key_ + "\\Existing", "Path", storedText("before"));
        storeValue(HKEY_LOCAL_MACHINE, kSharedDlls, existing_ + "\\old.txt",
                   testing_support::stored(REG_DWORD, std::string("\x02\0\0\0", 4)));

        std::string files;
        for (int i = 0; i < kAppFiles; ++i) {
            files += "x,f" + std::to_string(i) + ".txt,%AppDir%\\Data\\f" + std::to_string(i) +
                     ".txt,0,0,0\n";
            if (i == 0)
                files += "x,f0.txt," + existing_ + "\\old.txt,4,0,0\n";
            if (i == 11)
                files +=
                    "x,f0.txt," + existing_ + "\\held.txt," + (askInUse ? "32" : "0") + ",0,0\n";
        }
        files += extraFile;
        std::string ini;
        for (int i = 0; i < 20; ++i)
            ini += "%AppDir%\\app.ini,Options,Key" + std::to_string(i) + ",Value\n";
        testing_support::writeTextFile(
            package_ / "Setup.ini",
            "[GENERAL_INFO]\nProductName=" + product_ + "\n[SETUP_INFO]\nDefaultInstallationPath=" +
                app_ + "\nEnableUninstaller=Yes\n[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n" +
                "[DIALOGS]\nWelcomeDialog=Yes\n"
                "[APPLICATION_FOLDERS]\n%AppDir%\\Empty\n"
                "[APPLICATION_FILES]\n" +
                files + "[SHARED_FILES]\nx,f1.txt," + machine_.path() +
                "\\Common\\shared.dll,4,0,0\n"
                "[REGISTRY_ENTRIES]\nkey,HKLM," +
                key_ + "\\Company\\Product\nvalue,HKLM," + key_ +
                "\\Company\\Product,Version,S,1.0\nvalue,HKCU," + key_ +
                "\\Existing,Path,S,after\nvalue,HKCU," + key_ +
                "\\Existing,Added,D,5\n"
                "[SHORTCUTS]\ns,%AppDir%\\Links\\Readme,%AppDir%\\Data\\f2.txt,,,0,1,%AppDir%\n"
                "[INI_FILES]\n" +
                existing_ + "\\settings.ini,Old,Key,After\n" + existing_ +
                "\\settings.ini,New,Key,Value\n" + ini);
        testing_support::writeTextFile(package_ / "English.dat", kEnglish);
        ArchiveWriter archive(package_ / "setup.zip");
        for (int i = 0; i < kAppFiles; ++i)
            archive.add("f" + std::to_string(i) + ".txt", "new bytes " + std::to_string(i),
                        kMemberTime);
        // Last in the archive, its data does not match its check.
        archive.addWithCrc("damaged.txt", "damaged bytes", kMemberTime, 12345);
        archive.close();
    }

    ~RollbackPackage() {
        deleteKeyTree(HKEY_CURRENT_USER, key_);
        deleteKeyTree(HKEY_LOCAL_MACHINE, key_);
        deleteKeyTree(HKEY_LOCAL_MACHINE, kUninstall + product_);
        HKEY shared = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &shared) ==
            ERROR_SUCCESS) {
            RegDeleteValueA(shared, (existing_ + "\\old.txt").c_str());
            RegDeleteValueA(shared, (machine_.path() + "\\Common\\shared.dll").c_str());
            RegCloseKey(shared);
        }
    }

    SnapshotScope scope() const {
        return {{machine_.path(), splitJournalFolder()},
                {{HKEY_CURRENT_USER, key_},
                 {HKEY_LOCAL_MACHINE, key_},
                 {HKEY_LOCAL_MACHINE, kUninstall + product_}}};
    }

    std::string journal() const { return InstallJournal::pathFor(product_); }

    const std::string& product() const { return product_; }
    std::string package() const { return package_.path(); }
    std::string app() const { return app_; }
    std::string existing() const { return existing_; }
    std::string productKey() const { return key_ + "\\Company\\Product"; }

private:
    // The folder that holds the journals: nothing may be left in it.
    std::string splitJournalFolder() const {
        const std::string path = journal();
        return path.substr(0, path.rfind('\\'));
    }

    ScratchFolder package_{"package"};
    ScratchFolder machine_{"machine"};
    std::string product_, key_, existing_, app_;
};

// Goes on from the welcome page to the installation.
void startInstalling() {
    HWND welcome = waitForWindow("#32770", "Welcome");
    ASSERT_NE(welcome, nullptr);
    pressButton(welcome, IDC_NEXT);
}

// Answers the box that says the run was undone, captioned `caption` (the
// progress page's box has the page's caption); its text, or "<no box>".
std::string answerUndoneNotice(const std::string& caption) {
    HWND notice = nullptr;
    waitFor(
        [&] {
            for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", caption.c_str());
                 box != nullptr; box = FindWindowExA(nullptr, box, "#32770", caption.c_str())) {
                if (GetDlgItem(box, 1032) == nullptr && IsWindowVisible(box))
                    notice = box;
            }
            return notice != nullptr;
        },
        30000);
    if (notice == nullptr)
        return "<no box>";
    const std::vector<std::string> texts = staticTexts(notice);
    clickButton(notice, IDOK);
    std::string text;
    for (const std::string& line : texts)
        text += line;
    return text;
}

const char kCancelledText[] =
    "The installation was cancelled. What it had changed on this computer has been undone.";
const char kFailedText[] =
    "The installation failed. What it had changed on this computer has been undone.";

// Exit confirmed on the progress page once the run has reached a stage, and
// Abort at the file-in-use question: each run is undone.
TEST(Rollback, AnInstallationLeftAtAnyStageLeavesTheMachineAsItWas) {
    const struct {
        const char* name;
        bool askInUse;
        // The stage reached before the person leaves, from the package.
        std::function<bool(const RollbackPackage&)> reached;
    } cases[] = {
        {"after the folders", false,
         [](const RollbackPackage& p) { return directoryExists(p.app() + "\\Empty"); }},
        {"in the middle of the files", false,
         [](const RollbackPackage& p) { return fileExists(p.app() + "\\Data\\f12.txt"); }},
        {"after the registry", false,
         [](const RollbackPackage& p) { return keyExists(HKEY_LOCAL_MACHINE, p.productKey()); }},
        {"abort at the file in use", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RollbackPackage package(c.name, c.askInUse, "");
        const MachineSnapshot before(package.scope());
        {
            // Held as a running program holds its files.
            const HANDLE held =
                CreateFileA((package.existing() + "\\held.txt").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            SetupRun setup(package.package());
            startInstalling();
            if (c.reached) {
                ASSERT_TRUE(waitFor([&] { return c.reached(package); }));
                HWND progress = waitForWindow("#32770", "Installing");
                ASSERT_NE(progress, nullptr);
                pressButton(progress, IDC_CANCEL);
                HWND confirmation = waitForWindow("#32770", "Exit Setup");
                ASSERT_NE(confirmation, nullptr);
                pressButton(confirmation, 1001);
            } else {
                HWND question = waitForWindow("#32770", "File in use", 20000);
                ASSERT_NE(question, nullptr);
                EXPECT_TRUE(fileExists(package.app() + "\\Data\\f11.txt"));
                pressButton(question, IDC_ABORT);
            }
            EXPECT_EQ(answerUndoneNotice("Installing"), kCancelledText);
            EXPECT_EQ(setup.exitCode(), 0u);
            CloseHandle(held);
        }
        EXPECT_EQ(before.differencesTo(MachineSnapshot(package.scope())),
                  std::vector<std::string>());
    }
}

// Real conditions that fail a run: a damaged member late in setup.zip, a
// destination that cannot be written, setup.zip gone while the files are
// installed. The box names the file and the reason; the run is undone.
TEST(Rollback, AFailedInstallationLeavesTheMachineAsItWas) {
    const struct {
        const char* name;
        std::string extraFile;
        bool archiveGone;
        const char* failure;
        const char* file;
    } cases[] = {
        {"damaged member", "x,damaged.txt,%AppDir%\\Data\\damaged.txt,0,0,0\n", false,
         "its data in the archive is damaged", "\\Acme\\Data\\damaged.txt"},
        {"unwritable destination", "x,f0.txt,%AppDir%\\..\\Existing\\Blocker\\f.txt,0,0,0\n", false,
         "", "\\Existing\\Blocker\\f.txt"},
        {"archive gone", "", true, "", "\\Acme\\Data\\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RollbackPackage package(c.name, false, c.extraFile);
        const MachineSnapshot before(package.scope());
        {
            SetupRun setup(package.package());
            startInstalling();
            if (c.archiveGone) {
                ASSERT_TRUE(waitFor([&] { return fileExists(package.app() + "\\Data\\f8.txt"); }));
                // As when the medium is taken out: every byte of it is gone.
                const HANDLE archive =
                    CreateFileA((package.package() + "\\setup.zip").c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(archive, INVALID_HANDLE_VALUE);
                EXPECT_TRUE(SetEndOfFile(archive));
                CloseHandle(archive);
            }
            const std::string text = answerUndoneNotice("Installing");
            EXPECT_EQ(text.rfind("Cannot install ", 0), 0u) << text;
            EXPECT_NE(text.find(c.file), std::string::npos) << text;
            EXPECT_NE(text.find(c.failure), std::string::npos) << text;
            EXPECT_NE(text.find(kFailedText), std::string::npos) << text;
            EXPECT_EQ(setup.exitCode(), 0u);
        }
        EXPECT_EQ(before.differencesTo(MachineSnapshot(package.scope())),
                  std::vector<std::string>());
    }
}

// A run killed in the middle of the files leaves its journal; the next
// setup.exe of the product undoes it before anything else and says so.
TEST(Rollback, TheNextSetupUndoesARunThatWasKilled) {
    RollbackPackage package("killed", false, "");
    const MachineSnapshot before(package.scope());
    {
        std::optional<SetupRun> killed(std::in_place, package.package());
        startInstalling();
        ASSERT_TRUE(waitFor([&] { return fileExists(package.app() + "\\Data\\f12.txt"); }));
        killed.reset();
    }
    EXPECT_TRUE(fileExists(package.journal()));
    EXPECT_TRUE(fileExists(package.app() + "\\Data\\f0.txt"));
    EXPECT_NE(before.differencesTo(MachineSnapshot(package.scope())), std::vector<std::string>());

    SetupRun next(package.package());
    EXPECT_EQ(answerUndoneNotice(package.product()),
              "An earlier installation of " + package.product() +
                  " did not end. What it had changed on this computer has been undone.");
    HWND welcome = waitForWindow("#32770", "Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(before.differencesTo(MachineSnapshot(package.scope())), std::vector<std::string>());
    pressButton(welcome, IDC_CANCEL);
    HWND confirmation = waitForWindow("#32770", "Exit Setup");
    ASSERT_NE(confirmation, nullptr);
    clickButton(confirmation, 1001);
    EXPECT_EQ(next.exitCode(), 0u);
}

// The comparison sees a change whose undo is left out of the journal: the
// same changes are journalled twice, and undone once whole and once without
// the entry of the value.
TEST(Rollback, TheComparisonFailsWhenOneChangeIsNotUndone) {
    ScratchFolder folder;
    const std::string app = folder / "App";
    const std::string key = "Software\\" + testing_support::uniqueName("RollbackJournal");
    const std::string journalPath = folder / "test.journal";
    const SnapshotScope scope{{folder.path()}, {{HKEY_CURRENT_USER, key}}};
    storeValue(HKEY_CURRENT_USER, key, "Kept", storedText("kept"));

    for (bool dropValueEntry : {false, true}) {
        SCOPED_TRACE(dropValueEntry ? "value entry left out" : "whole journal");
        const MachineSnapshot before(scope);
        {
            InstallJournal journal(journalPath);
            journal.foldersCreating(app);
            CreateDirectoryA(app.c_str(), nullptr);
            ASSERT_TRUE(journal.fileWriting(app + "\\a.txt"));
            testing_support::writeFile(app + "\\a.txt", "a");
            journal.keyCreating(HKEY_CURRENT_USER, key + "\\Sub");
            journal.valueWriting(HKEY_CURRENT_USER, key + "\\Sub", "");
            journal.valueWriting(HKEY_CURRENT_USER, key, "Kept");
            storeValue(HKEY_CURRENT_USER, key + "\\Sub", "", storedText("x"));
            storeValue(HKEY_CURRENT_USER, key, "Kept", storedText("changed"));
        }
        if (dropValueEntry) {
            std::string text = testing_support::readFile(journalPath);
            const std::string::size_type line = text.find("\nV\t", text.find("\nV\t") + 1);
            ASSERT_NE(line, std::string::npos) << text;
            text.erase(line + 1, text.find('\n', line + 1) - line);
            testing_support::writeFile(journalPath, text);
        }
        EXPECT_TRUE(undoLeftJournal(journalPath));
        EXPECT_FALSE(fileExists(journalPath));
        const std::vector<std::string> differences = before.differencesTo(MachineSnapshot(scope));
        if (dropValueEntry) {
            ASSERT_EQ(differences.size(), 1u);
            EXPECT_EQ(differences[0].rfind("changed: value hkcu\\software\\", 0), 0u)
                << differences[0];
            EXPECT_NE(differences[0].find("\\kept ("), std::string::npos) << differences[0];
        } else {
            EXPECT_EQ(differences, std::vector<std::string>());
        }
        storeValue(HKEY_CURRENT_USER, key, "Kept", storedText("kept"));
    }
    deleteKeyTree(HKEY_CURRENT_USER, key);
}

} // namespace
