// The wizard's pages in the real setup.exe, driven on screen as a person
// would, then the machine checked: files, shortcuts, registry, setup.log.
#include "tests/install/ArchiveWriter.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>
#include <shlobj.h>

#include <string>
#include <vector>

using testing_support::clickButton;
using testing_support::deleteKeyTree;
using testing_support::directoryExists;
using testing_support::fileExists;
using testing_support::itemText;
using testing_support::pressButton;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::storedText;
using testing_support::storedValue;
using testing_support::waitForWindow;
using wizard_tests::SetupRun;

namespace {

// WM_SETTEXT carries its string across to a window of another process, so this can fill the fields
// of the setup.exe pages.
void setItemText(HWND dialog, int id, const std::string& text) {
    SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The key under which the package writes its registry value; the package's destructor deletes it.
const char* const kTestKey = "Software\\Acme Wizard Test";

// Builds one language file. Every caption begins with tag, so a page's caption tells which
// language it was opened in, and page() can wait for it by name. The [STRINGS] entries give the
// restart box its title and question.
std::string languageFile(const std::string& tag) {
    return "[LANGUAGE_DIALOG]\nDialog_Title=" + tag +
           " Language\nNext=Next\nCancel=Cancel\n"
           "[WELCOME_DIALOG]\nDialog_Title=" +
           tag + " Welcome\nStatic1=" + tag +
           " welcome text\nBack=Back\nNext=Next\nCancel=Cancel\n"
           "[LICENSE_DIALOG]\nDialog_Title=" +
           tag +
           " Licence\nYes=Yes\nNo=No\nBack=Back\n"
           "[README_DIALOG]\nDialog_Title=" +
           tag +
           " Readme\nNext=Next\nBack=Back\n"
           "[USER_INFO_DIALOG]\nDialog_Title=" +
           tag +
           " User\nNext=Next\nBack=Back\n"
           "[TARGET_DIRECTORY_DIALOG]\nDialog_Title=" +
           tag +
           " Target\nStatic5=Needed:\nStatic7=Free:\nNext=Next\nBack=Back\n"
           "[PROGRAM_GROUP_DIALOG]\nDialog_Title=" +
           tag +
           " Group\nNext=Next\nBack=Back\n"
           "[PROGRAM_ICON_OPTIONS_DIALOG]\nDialog_Title=" +
           tag +
           " Icons\n"
           "[START_DIALOG]\nDialog_Title=" +
           tag +
           " Start\nString1=Destination:\nString2=Program group:\nNext=Next\n"
           "[PROCESS_DIALOG]\nDialog_Title=" +
           tag +
           " Installing\nCancel=Cancel\n"
           "[FINISH_DIALOG]\nDialog_Title=" +
           tag +
           " Done\nFinish=Finish\nCheck1=View readme\nCheck2=Start it\n"
           "[EXIT_SETUP_DIALOG]\nDialog_Title=" +
           tag +
           " Exit\nResume=Resume\nExit=Exit\n"
           "[STRINGS]\n10=Restart\n11=Restart now?\n";
}

// A package with a licence, a readme, two files in setup.zip and records for
// the machine: a registry value, a desktop and a Start menu shortcut, an INI
// entry.
struct Package {
    // The folder is declared before target, so it exists when target is built from it; target is
    // the folder the whole-installation test types in place of the default.
    ScratchFolder folder;
    std::string target = folder / "Installed Tool";

    // setupInfo goes into [SETUP_INFO] and dialogs into [DIALOGS], so each test picks its own
    // settings and pages while the rest of the package stays the same. The default installation
    // path lies inside the scratch folder, so a run that keeps the default also installs there.
    Package(const std::string& setupInfo, const std::string& dialogs) {
        testing_support::writeTextFile(
            folder / "Setup.ini",
            "[GENERAL_INFO]\nProductName=Acme Wizard Test\n"
            "[SETUP_INFO]\nDefaultInstallationPath=" +
                folder.path() +
                "\\Default Tool\nDefaultShortcutFolderName=Acme Wizard Test\n"
                "DefaultDirectoryName=Tool\nEnableUninstaller=Yes\n"
                "DefaultSetupLanguage=English\nSetupLanguages=English,Deutsch\n" +
                setupInfo + "[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n[DIALOGS]\n" + dialogs +
                "[LICENSE_DIALOG]\nLicense_Pathname=%SourceDir%\\licence.RTF\n"
                "[README_DIALOG]\nReadme_Pathname=%SourceDir%\\readme.txt\n"
                "[PROGRAM_ICON_OPTIONS_DIALOG]\nAddCreateDesktopIconOption=Yes\n"
                "AddCreateQuickLaunchIconOption=No\n"
                "[FINISH_DIALOG]\nShow_ViewReadme_CheckBox=Yes\nShow_ViewReadme_Checked=No\n"
                "Show_RunApplication_CheckBox=No\n"
                "[APPLICATION_FOLDERS]\n%AppDir%\n"
                "[APPLICATION_FILES]\nx,tool.txt,%AppDir%\\tool.txt,0,0,0\n"
                "x,data.bin,%AppDir%\\data.bin,0,0,0\n"
                "[REGISTRY_ENTRIES]\nkey,HKCU," +
                kTestKey + "\nvalue,HKCU," + kTestKey +
                ",User,S,%UserName%\n"
                "[SHORTCUTS]\ns,%Desktop%\\Acme Wizard Test,%AppDir%\\tool.txt,,,0,1,%AppDir%\n"
                "[INI_FILES]\n%AppDir%\\tool.ini,Options,Mode,Full\n");
        testing_support::writeTextFile(folder / "English.dat", languageFile("English"));
        testing_support::writeTextFile(folder / "Deutsch.dat", languageFile("Deutsch"));
        // The licence has an upper-case extension and RTF content; the whole-installation test
        // expects it to be shown as formatted text.
        testing_support::writeFile(folder / "licence.RTF",
                                   "{\\rtf1\\ansi {\\b Licence} terms of use.}");
        testing_support::writeFile(folder / "readme.txt", "Read me first.");
        ArchiveWriter archive(folder / "setup.zip");
        // The archive holds two entries, the second of them 30,000 bytes, both with the same
        // stored time.
        archive.add("tool.txt", "the tool", dosDateTime(2020, 1, 2, 3, 4, 6));
        archive.add("data.bin", std::string(30000, 'd'), dosDateTime(2020, 1, 2, 3, 4, 6));
        archive.close();
    }
    // Removes what a run may leave outside the scratch folder: the registry key, the desktop
    // shortcut and the product's uninstall entry.
    ~Package() {
        deleteKeyTree(HKEY_CURRENT_USER, kTestKey);
        DeleteFileA(desktopShortcut().c_str());
        deleteKeyTree(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Wizard Test");
    }
    std::string path() const { return folder.path(); }

    // Builds the same path the [SHORTCUTS] line names through %Desktop%, with the .lnk ending the
    // shortcut file gets.
    static std::string desktopShortcut() {
        char desktop[MAX_PATH] = {};
        SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
        return std::string(desktop) + "\\Acme Wizard Test.lnk";
    }
};

// Waits for a setup.exe page by its caption. A missing page is recorded as a failure and returns
// null, and the callers then stop on it.
HWND page(const char* caption) {
    HWND dialog = waitForWindow("#32770", caption, 20000);
    EXPECT_NE(dialog, nullptr) << caption;
    return dialog;
}

// Turns on every page the whole-installation walk clicks through, from the language page to the
// finish page.
const char* const kAllPages = "LanguageDialog=Yes\nWelcomeDialog=Yes\nLicenseDialog=Yes\n"
                              "ReadmeDialog=Yes\nUserInfoDialog=Yes\nTargetDirectoryDialog=Yes\n"
                              "ProgramGroupDialog=Yes\nProgramIconOptionsDialog=Yes\n"
                              "StartDialog=Yes\nFinishDialog=Yes\n";

TEST(WizardPages, AWholeInstallationAsAPersonClicksThroughIt) {
    Package package("RequiredDiskSpace=100\n", kAllPages);
    SetupRun setup(package.path());

    // The second language's texts show on the next page; back, and English again.
    HWND language = page("English Language");
    ASSERT_NE(language, nullptr);
    // The second list entry is Deutsch, the second of SetupLanguages; Next must then open the
    // welcome page with the Deutsch texts.
    SendDlgItemMessageA(language, 1017, LB_SETCURSEL, 1, 0);
    pressButton(language, 1003);
    HWND welcome = page("Deutsch Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(itemText(welcome, 1009), "Deutsch welcome text");
    // On the welcome page, 1000 brings the language page back.
    pressButton(welcome, 1000);
    // The language page itself keeps the texts it opened with.
    language = page("English Language");
    ASSERT_NE(language, nullptr);
    // The language page still shows the second entry as selected.
    EXPECT_EQ(SendDlgItemMessageA(language, 1017, LB_GETCURSEL, 0, 0), 1);
    SendDlgItemMessageA(language, 1017, LB_SETCURSEL, 0, 0);
    pressButton(language, 1003);
    welcome = page("English Welcome");
    ASSERT_NE(welcome, nullptr);
    pressButton(welcome, 1003);

    // The licence in capitals is still shown as RTF, not as markup.
    HWND licence = page("English Licence");
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(itemText(licence, 1005), "Licence terms of use.");
    // 6 is IDYES: accepting the licence leads on to the readme page.
    pressButton(licence, 6);
    HWND readme = page("English Readme");
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(itemText(readme, 1005), "Read me first.");
    pressButton(readme, 1003);

    HWND user = page("English User");
    ASSERT_NE(user, nullptr);
    // The name typed here is what the [REGISTRY_ENTRIES] value stores through %UserName%, and it
    // is checked after the run.
    setItemText(user, 1005, "Ada Lovelace");
    pressButton(user, 1003);

    HWND target = page("English Target");
    ASSERT_NE(target, nullptr);
    // The field starts with DefaultInstallationPath, and RequiredDiskSpace=100 is shown as 100 KB.
    EXPECT_EQ(itemText(target, 1005), package.folder / "Default Tool");
    EXPECT_EQ(itemText(target, 1037), "100 KB");
    // The drive that holds the scratch folder has room for 100 KB, so Next is enabled.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(target, 1003)));
    // Another folder is typed here, so the default folder must never be created, which the end of
    // the test checks.
    setItemText(target, 1005, package.target);
    pressButton(target, 1003);

    HWND group = page("English Group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(itemText(group, 1005), "Acme Wizard Test");
    // The program group list shows existing Start menu folders, so it is not empty.
    EXPECT_GT(SendDlgItemMessageA(group, 1017, LB_GETCOUNT, 0, 0), 0); // the prefix's Start menu
    pressButton(group, 1003);

    // No desktop icon; the Quick Launch question is not offered.
    HWND icons = page("English Icons");
    ASSERT_NE(icons, nullptr);
    // AddCreateQuickLaunchIconOption=No hides that check box.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(icons, 1029)));
    EXPECT_EQ(itemText(icons, 1028), "No"); // the template's text when the language has none
    // The desktop icon is on unless it is cleared; this click clears it, so no desktop shortcut
    // exists after this run, while the unattended run below does make one.
    clickButton(icons, 1028);
    pressButton(icons, 1003);

    HWND start = page("English Start");
    ASSERT_NE(start, nullptr);
    // The summary lists the typed destination and the group, each indented by two spaces under its
    // label.
    EXPECT_EQ(itemText(start, 1005), "Destination:\r\n  " + package.target +
                                         "\r\n\r\nProgram group:\r\n  Acme Wizard Test");
    pressButton(start, 1003);

    HWND finish = page("English Done");
    ASSERT_NE(finish, nullptr);
    // The readme box is shown and left unchecked, as [FINISH_DIALOG] asks, and the run-application
    // box is hidden.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(finish, 1020)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(finish, 1021)));
    EXPECT_EQ(SendDlgItemMessageA(finish, 1020, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    clickButton(finish, IDCANCEL); // Esc does nothing here
    EXPECT_TRUE(IsWindow(finish));
    // Finish ends setup; exitCode waits for the process and must give 0.
    pressButton(finish, 1018);
    EXPECT_EQ(setup.exitCode(), 0u);

    // The files from setup.zip, the registry value, the INI entry and the log are each checked on
    // the machine.
    EXPECT_EQ(readFile(package.target + "\\tool.txt"), "the tool");
    EXPECT_EQ(readFile(package.target + "\\data.bin"), std::string(30000, 'd'));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, kTestKey, "User"), storedText("Ada Lovelace"));
    EXPECT_FALSE(fileExists(Package::desktopShortcut()));
    char mode[16] = {};
    GetPrivateProfileStringA("Options", "Mode", "", mode, sizeof mode,
                             (package.target + "\\tool.ini").c_str());
    EXPECT_STREQ(mode, "Full");
    const std::string log = readFile(package.target + "\\setup.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(static_cast<unsigned char>(log[0]), 0xA4); // encoded '['
    EXPECT_FALSE(directoryExists(package.folder / "Default Tool"));
}

TEST(WizardPages, UnattendedInstallsWithoutAClick) {
    // SetupType=1 runs without any page, so the test clicks nothing and gives exitCode a longer
    // wait.
    Package package("SetupType=1\n", kAllPages);
    SetupRun setup(package.path());
    EXPECT_EQ(setup.exitCode(60000), 0u);
    EXPECT_EQ(readFile(package.folder / "Default Tool\\tool.txt"), "the tool");
    // Nobody cleared the desktop icon option here, so the shortcut is made.
    EXPECT_TRUE(fileExists(Package::desktopShortcut()));
}

TEST(WizardPages, AnImitationShowsThePagesAndInstallsNothing) {
    Package package("", "WelcomeDialog=Yes\nFinishDialog=Yes\n");
    // The "-i" argument asks for an imitation, so the pages are shown but nothing is installed.
    SetupRun setup(package.path(), {"-i"});
    HWND welcome = page("English Welcome");
    ASSERT_NE(welcome, nullptr);
    pressButton(welcome, 1003);
    HWND progress = page("English Installing");
    ASSERT_NE(progress, nullptr);
    const HWND bar = GetDlgItem(progress, 1032);
    // PBM_GETRANGE with FALSE returns the upper limit, which must be above 0, so the bar was given
    // a range even though nothing is installed.
    EXPECT_GT(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 0);
    HWND finish = page("English Done");
    ASSERT_NE(finish, nullptr);
    pressButton(finish, 1018);
    EXPECT_EQ(setup.exitCode(), 0u);
    // After an imitation, neither the folder nor the registry value exists.
    EXPECT_FALSE(directoryExists(package.folder / "Default Tool"));
    EXPECT_FALSE(storedValue(HKEY_CURRENT_USER, kTestKey, "User").present);
}

TEST(WizardPages, TheFreeSpaceFollowsTheTypedFolder) {
    struct Case {
        const char* required;
        const char* folder; // typed; null keeps the default
        bool nextEnabled;
    };
    // Each case sets a required size and perhaps a typed folder, and gives whether Next is
    // enabled. A requirement above the drive's free room disables Next, and so does a drive that
    // does not exist. A requirement of 0 skips the check and hides the sizes. A folder not yet
    // made is measured by its drive.
    const Case cases[] = {
        {"100", nullptr, true},
        {"4000000000000", nullptr, false},   // more than this machine has
        {"100", "Q:\\Nowhere", false},       // no such drive: no room known
        {"0", "Q:\\Nowhere", true},          // nothing required: no sizes shown
        {"100", "C:\\Not\\Made\\Yet", true}, // the drive's room, not the folder's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.required) + " " + (c.folder ? c.folder : "default"));
        Package package(std::string("RequiredDiskSpace=") + c.required + "\n",
                        "TargetDirectoryDialog=Yes\n");
        SetupRun setup(package.path());
        HWND target = page("English Target");
        ASSERT_NE(target, nullptr);
        if (c.folder)
            setItemText(target, 1005, c.folder);
        // The free space is asked once typing has paused.
        Sleep(1000);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(target, 1003)) != FALSE, c.nextEnabled);
        // Item 1038 is shown only when some space is required.
        EXPECT_EQ(IsWindowVisible(GetDlgItem(target, 1038)) != FALSE,
                  std::string(c.required) != "0");
        // An empty field keeps the page.
        setItemText(target, 1005, "");
        // With the field empty, Next leaves the page open.
        clickButton(target, 1003);
        EXPECT_TRUE(IsWindow(target));
        // Cancel brings up the exit question, and its 1001 button ends setup with 0, as in the
        // exit-confirmation test.
        pressButton(target, IDCANCEL);
        HWND exit = page("English Exit");
        ASSERT_NE(exit, nullptr);
        clickButton(exit, 1001);
        EXPECT_EQ(setup.exitCode(), 0u);
    }
}

TEST(WizardPages, DecliningTheLicenceAsksAndResumeKeepsThePage) {
    Package package("", "LicenseDialog=Yes\n");
    SetupRun setup(package.path());
    HWND licence = page("English Licence");
    ASSERT_NE(licence, nullptr);
    // 7 is IDNO: declining the licence asks whether to leave setup.
    pressButton(licence, 7);
    HWND exit = page("English Exit");
    ASSERT_NE(exit, nullptr);
    // Pressing 1000 closes the question and leaves the licence page open.
    clickButton(exit, 1000);
    EXPECT_TRUE(testing_support::waitUntilGone(exit));
    EXPECT_TRUE(IsWindow(licence));
    // The second decline is answered with 1001, and setup ends with nothing installed.
    pressButton(licence, 7);
    exit = page("English Exit");
    ASSERT_NE(exit, nullptr);
    clickButton(exit, 1001);
    EXPECT_EQ(setup.exitCode(), 0u);
    EXPECT_FALSE(directoryExists(package.folder / "Default Tool"));
}

// A licence of several hundred kilobytes, far beyond the rich-edit control's
// default limit of 32,767 characters, is shown to its last line. Wine's
// control grows past its limit by itself, so the limit the page set is read
// back too: without it, Windows would cut the text off.
TEST(WizardPages, ALongLicenceIsShownToItsLastLine) {
    Package package("", "LicenseDialog=Yes\n");
    // Each clause is about 50 characters of text, so 10,000 of them give well over the 400,000
    // characters checked below; the file also holds the RTF markup.
    std::string licence = "{\\rtf1\\ansi ";
    for (int clause = 1; clause <= 10000; ++clause)
        licence +=
            "Clause " + std::to_string(clause) + ": the user keeps a copy of these terms.\\par\n";
    const std::string lastLine = "The last line of the licence.";
    licence += lastLine + "}";
    testing_support::writeFile(package.folder / "licence.RTF", licence);
    SetupRun setup(package.path());

    HWND licencePage = waitForWindow("#32770", "English Licence", 20000);
    ASSERT_NE(licencePage, nullptr);
    // The limit the page set must be at least the size of the RTF file.
    EXPECT_GE(SendDlgItemMessageA(licencePage, 1005, EM_GETLIMITTEXT, 0, 0),
              static_cast<LRESULT>(licence.size()));
    std::string shown = itemText(licencePage, 1005);
    // Trailing line breaks the control may add are dropped before the last line is compared.
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n'))
        shown.pop_back();
    EXPECT_GT(shown.size(), 400000u);
    EXPECT_NE(shown.find("Clause 10000: the user keeps"), std::string::npos);
    ASSERT_GE(shown.size(), lastLine.size());
    EXPECT_EQ(shown.substr(shown.size() - lastLine.size()), lastLine);

    pressButton(licencePage, 7);
    HWND exit = waitForWindow("#32770", "English Exit", 20000);
    ASSERT_NE(exit, nullptr);
    clickButton(exit, 1001);
    EXPECT_EQ(setup.exitCode(), 0u);
}

TEST(WizardPages, AFailedInstallationIsReportedAndNothingIsStarted) {
    Package package("", "WelcomeDialog=Yes\nFinishDialog=Yes\n");
    // setup.zip is replaced by plain text, so the installation fails once the welcome page is
    // passed.
    testing_support::writeFile(package.folder / "setup.zip", "not an archive");
    SetupRun setup(package.path());
    HWND welcome = page("English Welcome");
    ASSERT_NE(welcome, nullptr);
    pressButton(welcome, 1003);
    HWND box = page("English Installing");
    ASSERT_NE(box, nullptr);
    // The box that tells the failure has the progress page's caption too.
    for (int i = 0; i < 100 && IsWindow(box) && GetDlgItem(box, 1032) != nullptr; ++i) {
        Sleep(100);
        box = FindWindowA("#32770", "English Installing");
        if (box != nullptr && GetDlgItem(box, 1032) == nullptr)
            break;
    }
    ASSERT_NE(box, nullptr);
    // It names the diagnostic log, which is kept for a failed run, and says
    // that what the run had changed was undone.
    const std::vector<std::string> texts = testing_support::staticTexts(box);
    ASSERT_EQ(texts.size(), 1u);
    const std::string prefix = "File not found: \"setup.zip\"\n\nDetails are in the log ";
    const std::string undone =
        "\n\nThe installation failed. What it had changed on this computer has been undone.";
    ASSERT_EQ(texts[0].substr(0, prefix.size()), prefix);
    // The log path lies between the prefix and the next blank line, and the text from there on
    // must be exactly the undone message.
    const std::string::size_type end = texts[0].find("\n\n", prefix.size());
    ASSERT_NE(end, std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].substr(end), undone);
    const std::string logPath = texts[0].substr(prefix.size(), end - prefix.size());
    clickButton(box, IDOK);
    EXPECT_EQ(setup.exitCode(), 0u);
    // After OK the run ends with 0, no finish page is shown, and nothing from the archive is
    // installed.
    EXPECT_EQ(FindWindowA("#32770", "English Done"), nullptr);
    EXPECT_FALSE(fileExists(package.folder / "Default Tool\\tool.txt"));
    // The log named in the box exists; the test removes it afterwards.
    EXPECT_TRUE(fileExists(logPath));
    DeleteFileA(logPath.c_str());
}

} // namespace

namespace {

// The message box a page opened over itself (it has the page's caption).
HWND messageOver(HWND page, const char* caption) {
    // Polls for up to 10 seconds, every 50 ms, over all top-level dialogs with the caption. It
    // skips the page itself and takes the one the page owns.
    for (int i = 0; i < 200; ++i) {
        for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", caption); box != nullptr;
             box = FindWindowExA(nullptr, box, "#32770", caption)) {
            if (box != page && GetWindow(box, GW_OWNER) == page)
                return box;
        }
        Sleep(50);
    }
    return nullptr;
}

// What the box says: its static texts, joined.
std::string messageText(HWND box) {
    std::string text;
    for (const std::string& line : testing_support::staticTexts(box))
        text += line;
    return text;
}

// Next refuses, with a message that says why, a folder or group that could not
// be made: the language file's text where it has one, else the built-in one.
// The page stays, and the value is kept once it is mended.
TEST(WizardPages, FoldersThatCannotBeMadeAreRefusedWithAMessage) {
    Package package("", "TargetDirectoryDialog=Yes\nProgramGroupDialog=Yes\n");
    // Only the first section of a name counts: the text goes into the page's own.
    std::string language = languageFile("English");
    // The entry is inserted just before [PROGRAM_GROUP_DIALOG], so it lands at the end of the
    // target directory section. The group section has no such entry, so the group page keeps its
    // built-in text.
    language.insert(language.find("[PROGRAM_GROUP_DIALOG]"), "Error_TooLong=Far too long.\n");
    testing_support::writeTextFile(package.folder / "English.dat", language);
    SetupRun setup(package.path());
    // The cases run in order over one setup: three refusals on the target page, then two on the
    // group page. The group page appears only after the target page has been mended.
    const struct {
        const char* caption;
        std::string typed;
        const char* message;
    } cases[] = {
        {"English Target", "Tool", "The folder must be a full path"},
        {"English Target", "C:\\Tools|Old", "A folder name cannot contain"},
        {"English Target", "C:\\" + std::string(300, 'a'), "Far too long."},
        {"English Group", "Acme: Tools", "A program folder name cannot contain"},
        {"English Group", std::string(300, 'g'), "The program folder name is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        HWND dialog = page(c.caption);
        ASSERT_NE(dialog, nullptr);
        setItemText(dialog, 1005, c.typed);
        pressButton(dialog, 1003);
        HWND box = messageOver(dialog, c.caption);
        ASSERT_NE(box, nullptr);
        // The message must begin with the expected text; the rest of it is not compared.
        EXPECT_EQ(messageText(box).find(c.message), 0u) << messageText(box);
        pressButton(box, IDOK);
        ASSERT_TRUE(testing_support::waitUntilGone(box));
        EXPECT_TRUE(IsWindow(dialog));
        // Mended after the last refusal of its page: the page goes on.
        if (&c == &cases[2] || &c == &cases[4]) {
            // The target page gets the package's folder. The group page gets a name with a comma,
            // which is accepted where the colon was refused, and the page must then close.
            setItemText(dialog, 1005, &c == &cases[2] ? package.target : "Acme, Tools");
            pressButton(dialog, 1003);
            EXPECT_TRUE(testing_support::waitUntilGone(dialog));
        }
    }
    // With both fields mended, the installation runs to the end and puts its files into the typed
    // folder.
    EXPECT_EQ(setup.exitCode(60000), 0u);
    EXPECT_EQ(readFile(package.target + "\\tool.txt"), "the tool");
}

} // namespace
