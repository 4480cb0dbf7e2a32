// setup.exe started from the command line as a deployment tool starts it:
// silent, with the target folder, group and log given, and checked from
// outside by its exit code, the machine and its diagnostic log.
#include "tests/install/ArchiveWriter.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::waitForWindow;
using wizard_tests::SetupRun;

namespace {

// Setup reads this as the language file. The captions in it are what the tests wait for:
// "Installing" for the progress window, "Exit Setup" for the confirmation and "Done" for the
// finish page. The tests also reuse the same text as Deutsch.dat.
const char* const kEnglish = "[WELCOME_DIALOG]\nDialog_Title=Welcome\nNext=&Next >\n"
                             "Cancel=Cancel\n[FINISH_DIALOG]\nDialog_Title=Done\nFinish=&Finish\n"
                             "[PROCESS_DIALOG]\nDialog_Title=Installing\nCancel=Cancel\n"
                             "[EXIT_SETUP_DIALOG]\nDialog_Title=Exit Setup\nResume=&Resume\n"
                             "Exit=E&xit Setup\n[FILE_IN_USE_DIALOG]\nDialog_Title=File in use\n";

// A package whose wizard would show pages (welcome, finish) if the run were
// not silent; `setupInfo` and `sections` are added to Setup.ini.
struct Package {
    // Every file setup reads lives here: Setup.ini, the .dat language files and the setup.zip each
    // test writes. The `/` operator joins a name onto the folder path.
    ScratchFolder folder;

    // `setupInfo` goes inside [SETUP_INFO] before [SYSTEM_REQUIREMENTS], so it must end with a
    // newline. `sections` follows [DIALOGS], so a bare key such as "LanguageDialog=Yes\n" lands in
    // that section. DefaultInstallationPath is folder\Default, so a missing Default folder shows
    // that no install used the default path.
    Package(const std::string& setupInfo, const std::string& sections) {
        testing_support::writeTextFile(
            folder / "Setup.ini",
            "[GENERAL_INFO]\nProductName=Acme Deploy\n[SETUP_INFO]\nEnableUninstaller=Yes\n"
            "TextLogFileFormat=Yes\nDefaultInstallationPath=" +
                (folder / "Default") + "\nDefaultShortcutFolderName=Acme\n" + setupInfo +
                "[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n"
                "[DIALOGS]\nWelcomeDialog=Yes\nFinishDialog=Yes\n" +
                sections);
        // Every package has English; tests that want a second language add their own Deutsch.dat
        // next to it.
        testing_support::writeTextFile(folder / "English.dat", kEnglish);
    }
    // Each test passes this folder to SetupRun as the package location.
    std::string path() const { return folder.path(); }
};

std::string besideTests(const std::string& name) {
    return readFile(testing_support::programDirectory() + "\\" + name);
}

// The visible top-level windows of the process: class and caption of each.
std::vector<std::string> visibleWindows(DWORD processId) {
    // The callback is a lambda with no captures, so the process id and the result list reach it
    // only through the LPARAM, as the address of this struct.
    struct Search {
        DWORD processId;
        std::vector<std::string> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            // `parameter` is the address of `search` passed to EnumWindows below.
            auto& s = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Only visible windows owned by setup's process count; hidden helper windows do not
            // fail the test.
            if (owner == s.processId && IsWindowVisible(window)) {
                char className[64] = {}, caption[128] = {};
                GetClassNameA(window, className, sizeof className);
                GetWindowTextA(window, caption, sizeof caption);
                s.found.push_back(std::string(className) + " \"" + caption + "\"");
            }
            // Returning TRUE keeps the enumeration going over every top-level window.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs setup to its end, watching that it never shows a window; returns the
// exit code (-1: it did not end in time) and fails the test for every window.
long runUnseen(const std::string& package, const std::vector<std::string>& arguments) {
    // Starts setup.exe on the package with the arguments given.
    SetupRun setup(package, arguments);
    EXPECT_TRUE(setup.started());
    // Each round first checks for windows, then asks exitCode(25) whether setup has ended. A
    // window that stays up fails the test once per round. After 1200 rounds without an exit code
    // the run counts as hung.
    for (int i = 0; i < 1200; ++i) {
        for (const std::string& window : visibleWindows(setup.processId()))
            ADD_FAILURE() << "a window appeared: " << window;
        // The optional holds a value only once the process has ended.
        if (std::optional<DWORD> code = setup.exitCode(25))
            return static_cast<long>(*code);
    }
    // -1 matches none of the codes the tests expect (0, 87, 1603, 1618, 3010).
    return -1;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// This is the Start menu Programs folder, where /GROUP and DefaultShortcutFolderName place the
// program group. The buffer stays empty if the call fails.
std::string programsFolder() {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, path);
    return path;
}

// PendingFileRenameOperations under this key is where replace-at-restart is recorded. The test
// saves it first and restores it afterwards.
const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";

// Files by the version and time rules, one of them held open; a group, a
// registry value; all given from the command line.
TEST(Deployment, AVerySilentInstallationTakesTheCommandLinesFolderGroupAndLog) {
    Package package("", "[APPLICATION_FILES]\n"
                        "x,new.txt,%AppDir%\\new.txt,0,0\n"
                        "x,v9.dll,%AppDir%\\older.dll,0,1\n"
                        "x,v5.dll,%AppDir%\\newer.dll,0,1\n"
                        "x,new.txt,%AppDir%\\held.txt,0,0\n"
                        "[SHORTCUT_FOLDERS]\n%AppSCFolder%\n"
                        "[SHORTCUTS]\ns,%AppSCFolder%\\Acme Notes,%AppDir%\\new.txt,,,,1,%AppDir%\n"
                        "[REGISTRY_ENTRIES]\nkey,HKLM,Software\\AcmeDeploy\n"
                        "value,HKLM,Software\\AcmeDeploy,Dir,s,%AppDir%\n");
    {
        // The inner scope ends the writer as soon as close() has succeeded, before setup reads
        // setup.zip.
        ArchiveWriter archive(package.folder / "setup.zip");
        archive.add("new.txt", "new", dosDateTime(2021, 1, 2, 3, 4, 6));
        // All entries share one archive time, so only the DLL versions decide the outcome for the
        // two DLLs.
        archive.add("v5.dll", besideTests("version_2_0_0_5.dll"), dosDateTime(2021, 1, 2, 3, 4, 6));
        archive.add("v9.dll", besideTests("version_2_0_0_9.dll"), dosDateTime(2021, 1, 2, 3, 4, 6));
        ASSERT_TRUE(archive.close());
    }
    // The folder name contains a space, so "/DIR=" + target must reach setup as a single argument.
    const std::string target = package.folder / "Chosen Folder";
    CreateDirectoryA(target.c_str(), nullptr);
    testing_support::writeFile(target + "\\older.dll", besideTests("version_2_0_0_5.dll"));
    testing_support::writeFile(target + "\\newer.dll", besideTests("version_2_0_0_9.dll"));
    testing_support::writeFile(target + "\\held.txt", "old");
    const std::string group = programsFolder() + "\\Deploy Group";
    // The value is saved before the run so the rename setup schedules can be undone at the end.
    const testing_support::StoredValue pending = testing_support::storedValue(
        HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
    const std::string log = package.folder / "deploy.log";

    // Opened with share mode 0, so setup cannot replace the file while it runs. The handle is
    // closed only after setup has ended.
    const HANDLE holder = CreateFileA((target + "\\held.txt").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const long code =
        runUnseen(package.path(), {"/VERYSILENT", "/DIR=" + target, "/GROUP=Deploy Group",
                                   "/NORESTART", "/LOG=" + log});
    CloseHandle(holder);

    // Installed, and a restart is needed for the file that was held.
    EXPECT_EQ(code, 3010);
    // No Default folder shows that /DIR overrode DefaultInstallationPath.
    EXPECT_FALSE(fileExists(package.folder / "Default"));
    EXPECT_EQ(readFile(target + "\\new.txt"), "new");
    EXPECT_EQ(readFile(target + "\\older.dll"), besideTests("version_2_0_0_9.dll"));
    EXPECT_EQ(readFile(target + "\\newer.dll"), besideTests("version_2_0_0_9.dll"));
    // The held file still has its old content; its replacement waits for the restart.
    EXPECT_EQ(readFile(target + "\\held.txt"), "old");
    EXPECT_TRUE(fileExists(group + "\\Acme Notes.lnk"));
    // %AppDir% in the registry entry expands to the folder given by /DIR.
    EXPECT_EQ(testing_support::storedValue(HKEY_LOCAL_MACHINE, "Software\\AcmeDeploy", "Dir"),
              testing_support::storedText(target));
    const testing_support::StoredValue scheduled = testing_support::storedValue(
        HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
    // The scheduled rename names the held file's full path.
    EXPECT_TRUE(contains(scheduled.bytes, target + "\\held.txt"));
    // The setup.log written into the installation folder records the created file and the program
    // group.
    const std::string setupLog = readFile(target + "\\setup.log");
    EXPECT_TRUE(contains(setupLog, target + "\\new.txt"));
    EXPECT_TRUE(contains(setupLog, group));

    // The fragments must all appear in the /LOG file. "Exit code 3010\r\n" also checks that the
    // line ends in CRLF directly after the code.
    const std::string text = readFile(log);
    for (const std::string& line : {
             std::string("Command line: "),
             std::string("Run: very silent"),
             std::string("Elevated: "),
             std::string("ANSI code page "),
             "Installation folder: " + target,
             std::string("Program group: Deploy Group"),
             target + "\\new.txt: created",
             target + "\\older.dll: replaced: older version",
             target + "\\newer.dll: kept: newer version on the machine",
             target + "\\held.txt: in use: replaced at restart",
             std::string("[APPLICATION_FILES] took "),
             std::string("The installation is complete"),
             std::string("Exit code 3010\r\n"),
         })
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;

    // The scheduled replacement is the only trace the run leaves for the next test.
    testing_support::storeValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations",
                                pending);
    // Removes what the run wrote: the registry entry and the uninstall key named after
    // ProductName.
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\AcmeDeploy");
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE,
                                   "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                   "Acme Deploy");
    // Removes the program group the run created.
    testing_support::removeTree(group);
}

// /NOICONS leaves the program group out and /LANG chooses the language; a
// run that did not fail removes the log it was not asked to keep.
TEST(Deployment, NoIconsAndTheLanguageFromTheCommandLine) {
    // The same shortcut appears twice, once in the group and once in %AppDir%. /NOICONS must drop
    // only the group one. The Language value records which language the run chose.
    Package package("SetupLanguages=English,Deutsch\n",
                    "[SHORTCUT_FOLDERS]\n%AppSCFolder%\n"
                    "[SHORTCUTS]\ns,%AppSCFolder%\\Acme Notes,%AppDir%\\new.txt,,,,1,%AppDir%\n"
                    "s,%AppDir%\\Acme Notes,%AppDir%\\new.txt,,,,1,%AppDir%\n"
                    "[REGISTRY_ENTRIES]\nkey,HKLM,Software\\AcmeDeploy\n"
                    "value,HKLM,Software\\AcmeDeploy,Language,s,%DefaultSetupLanguage%\n");
    // Deutsch.dat needs no translated text here; only the language name is looked at.
    testing_support::writeTextFile(package.folder / "Deutsch.dat", kEnglish);
    {
        ArchiveWriter archive(package.folder / "setup.zip");
        archive.add("new.txt", "new", dosDateTime(2021, 1, 2, 3, 4, 6));
        ASSERT_TRUE(archive.close());
    }
    const std::string target = package.folder / "Target";
    const std::string group = programsFolder() + "\\Acme";
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    const std::string logs = std::string(temporary) + "Setup-*.log";
    // FindFirstFileA fails when no log matches, which counts as 0. The do-while counts that first
    // match as well.
    const auto countLogs = [&logs] {
        int count = 0;
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA(logs.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        do
            ++count;
        while (FindNextFileA(search, &found));
        FindClose(search);
        return count;
    };
    const int logsBefore = countLogs();

    // These arguments vary the forms: a dash instead of a slash, an uppercase language name and
    // the short /D=. All must be accepted, with exit code 0.
    EXPECT_EQ(
        runUnseen(package.path(), {"-VERYSILENT", "/NOICONS", "/LANG=DEUTSCH", "/D=" + target}), 0);
    EXPECT_TRUE(fileExists(target + "\\Acme Notes.lnk"));
    // Without /NOICONS the group would be Programs\Acme, taken from DefaultShortcutFolderName.
    EXPECT_FALSE(testing_support::directoryExists(group));
    // The stored language uses the package's spelling "Deutsch", not the command line's "DEUTSCH".
    EXPECT_EQ(testing_support::storedValue(HKEY_LOCAL_MACHINE, "Software\\AcmeDeploy", "Language"),
              testing_support::storedText("Deutsch"));
    EXPECT_EQ(countLogs(), logsBefore);
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\AcmeDeploy");
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE,
                                   "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                   "Acme Deploy");
}

// An interactive run with /LANG starts in that language and leaves the
// language page out.
TEST(Deployment, TheLanguageFromTheCommandLineSkipsTheLanguagePage) {
    // Given after [DIALOGS], "LanguageDialog=Yes" turns the language page on.
    Package package("SetupLanguages=English,Deutsch\n", "LanguageDialog=Yes\n");
    std::string german = kEnglish;
    // "Dialog_Title=Welcome" is 13 + 7 = 20 characters, so only the welcome caption changes.
    // Finding "Willkommen" therefore proves German was loaded.
    german.replace(german.find("Dialog_Title=Welcome"), 20, "Dialog_Title=Willkommen");
    testing_support::writeTextFile(package.folder / "Deutsch.dat", german);
    {
        ArchiveWriter archive(package.folder / "setup.zip");
        archive.add("new.txt", "new", dosDateTime(2021, 1, 2, 3, 4, 6));
        ASSERT_TRUE(archive.close());
    }
    // A lowercase option and language name are given; the language page would otherwise come
    // first.
    SetupRun setup(package.path(), {"/lang=deutsch"});
    HWND welcome = waitForWindow("#32770", "Willkommen");
    ASSERT_NE(welcome, nullptr);
    // The first page offers no way back to a language page.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(welcome, 1000)));
    // Cancel on the welcome page brings up the Exit Setup confirmation instead of ending the run
    // at once.
    testing_support::pressButton(welcome, IDCANCEL);
    HWND confirmation = waitForWindow("#32770", "Exit Setup");
    ASSERT_NE(confirmation, nullptr);
    // Clicking button 1001 on the confirmation ends setup, which exits with 0 here, not with 1602.
    testing_support::clickButton(confirmation, 1001);
    EXPECT_EQ(setup.exitCode(), std::optional<DWORD>(0));
}

// Runs that cannot install, or find another setup of the product running,
// end without a window, with the code a deployment
// tool reads and a log that says why; a refused command line changes nothing.
TEST(Deployment, VerySilentFailuresEndWithTheirCodesAndExplainThemselves) {
    // The package has no setup.zip yet, so the first two runs fail on the archive.
    Package package("", "[APPLICATION_FILES]\nx,new.txt,%AppDir%\\new.txt,0,0\n");
    const struct {
        std::vector<std::string> arguments;
        long code;
        const char* explained;
    } cases[] = {
        // No setup.zip beside the package.
        {{"/VERYSILENT"}, 1603, "answered OK: File not found: \"setup.zip\""},
        // The progress window's run shows no box either.
        {{"/SILENT"}, 1603, "answered OK: File not found: \"setup.zip\""},
    };
    // Each case passes its own /LOG and checks the reason and the exit code written there.
    for (const auto& c : cases) {
        const std::string log = package.folder / "failed.log";
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("/LOG=" + log);
        EXPECT_EQ(runUnseen(package.path(), arguments), c.code) << c.explained;
        const std::string text = readFile(log);
        EXPECT_TRUE(contains(text, c.explained)) << text;
        EXPECT_TRUE(contains(text, "Exit code " + std::to_string(c.code))) << text;
    }

    {
        // From here on the archive exists, so the later failures come from the lock and the
        // command line, not from a missing file.
        ArchiveWriter archive(package.folder / "setup.zip");
        archive.add("new.txt", "new", dosDateTime(2021, 1, 2, 3, 4, 6));
        ASSERT_TRUE(archive.close());
    }
    {
        // Another setup of the same product holds the product's lock.
        const HANDLE lock =
            CreateMutexA(nullptr, FALSE, "Global\\SetupEngine.Installation.Acme Deploy");
        // The mutex stays held for the whole run, so setup finds the product locked and returns
        // 1618.
        ASSERT_NE(lock, nullptr);
        const std::string log = package.folder / "running.log";
        EXPECT_EQ(runUnseen(package.path(), {"/VERYSILENT", "/LOG=" + log}), 1618);
        CloseHandle(lock);
        EXPECT_TRUE(contains(readFile(log), "Another setup of Acme Deploy is running"));
        // The locked-out run installed nothing into the default folder.
        EXPECT_FALSE(fileExists(package.folder / "Default"));
    }
    // The name of 240 'a's goes under the package folder. The full path is folder + 1 + 240
    // characters, which passes MAX_PATH (260) for any folder path longer than 19.
    const std::string tooLong = package.folder / std::string(240, 'a');
    const struct {
        std::vector<std::string> arguments;
        const char* explained;
    } refused[] = {
        {{"/VERYSILENT", "/DIR=Relative\\Folder"},
         "the installation folder is not a full path: Relative\\Folder"},
        {{"/VERYSILENT", "/DIR=" + tooLong}, "the installation folder is too long"},
        {{"/SILENT", "/LANG=Klingon"}, "the package has no language Klingon"},
    };
    // Each refused command line ends with 87, is explained in the log and creates no default
    // folder; /SILENT is refused like /VERYSILENT.
    for (const auto& c : refused) {
        const std::string log = package.folder / "refused.log";
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("/LOG=" + log);
        EXPECT_EQ(runUnseen(package.path(), arguments), 87) << c.explained;
        const std::string text = readFile(log);
        EXPECT_TRUE(contains(text, std::string("The command line is refused: ") + c.explained))
            << text;
        EXPECT_TRUE(contains(text, "Exit code 87")) << text;
        EXPECT_FALSE(fileExists(package.folder / "Default"));
    }
}

// /SILENT shows one progress window and no page; its Cancel ends the run at
// once with the code of a cancelled installation.
TEST(Deployment, ASilentRunIsCancelledFromItsProgressWindow) {
    // 400 copies of one archived file at 4 << 20 = 4,194,304 bytes each, about 1600 MiB in total.
    // That is long enough for Cancel to land before big399.bin is written.
    std::string files = "[APPLICATION_FILES]\n";
    for (int i = 0; i < 400; ++i)
        files += "x,big.bin,%AppDir%\\big" + std::to_string(i) + ".bin,0,0\n";
    Package package("", files);
    {
        ArchiveWriter archive(package.folder / "setup.zip");
        archive.add("big.bin", std::string(4 << 20, 'x'), dosDateTime(2021, 1, 2, 3, 4, 6));
        ASSERT_TRUE(archive.close());
    }
    const std::string target = package.folder / "Target";
    SetupRun setup(package.path(), {"/SILENT", "/DIR=" + target});
    // The wait for the PROCESS_DIALOG caption is up to 20000.
    HWND progress = waitForWindow("#32770", "Installing", 20000);
    ASSERT_NE(progress, nullptr);
    // WelcomeDialog=Yes is set, yet a silent run shows no welcome page.
    EXPECT_EQ(FindWindowA("#32770", "Welcome"), nullptr);
    testing_support::pressButton(progress, IDCANCEL);
    // 1602 is a cancelled installation. The missing last file and the missing "Done" page show
    // that the run stopped early.
    EXPECT_EQ(setup.exitCode(30000), std::optional<DWORD>(1602));
    EXPECT_FALSE(fileExists(target + "\\big399.bin"));
    EXPECT_EQ(FindWindowA("#32770", "Done"), nullptr);
    // The product's uninstall key is removed so later tests start without it.
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE,
                                   "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                   "Acme Deploy");
}

} // namespace
