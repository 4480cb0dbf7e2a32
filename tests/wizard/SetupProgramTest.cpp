// The real setup.exe, started as a process in a package folder laid out by
// the test, found and answered on screen as a person would.
#include "setup/system/DesktopShell.h"
#include "setup/wizard/resources/Resources.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PlantedLibraries.h"
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using testing_support::clickButton;
using testing_support::deleteKeyTree;
using testing_support::itemText;
using testing_support::pressButton;
using testing_support::pressKeys;
using testing_support::programDirectory;
using testing_support::ScratchFolder;
using testing_support::staticTexts;
using testing_support::storedText;
using testing_support::storeValue;
using testing_support::waitForFocus;
using testing_support::waitForWindow;
using wizard_tests::installProbe;
using wizard_tests::probeRun;
using wizard_tests::SetupRun;

namespace {

constexpr DWORD kFailed = static_cast<DWORD>(-1);

// Writes `text` with every "\n" turned into CR LF.
const char* const kEnglish = R"([WELCOME_DIALOG]
Dialog_Title=Welcome to %ProductName%
Static1=Target: %AppDir%
Static2=Group: %OutputProgramGroup%
Static3=Source: %SourceDir%
Next=&Next >
Back=< &Back
Cancel=Cancel
[LANGUAGE_DIALOG]
Dialog_Title=Language
Static1=Choose a language
Next=&Next >
Cancel=Cancel
[REINSTALL_DIALOG]
Dialog_Title=Reinstall %ProductName%
Static1=%ProductName% is installed already.
Yes=&Remove
No=&Over it
Cancel=Cancel
Error1=The old version cannot be removed.
[EXIT_SETUP_DIALOG]
Dialog_Title=Exit Setup
Static1=Setup is not complete.
Resume=&Resume
Exit=E&xit Setup
[FINISH_DIALOG]
Dialog_Title=Setup Complete
Finish=&Finish
Check1=View the readme
Check2=Start Acme Tool
[README_DIALOG]
Dialog_Title=Readme
Next=&Next >
Back=< &Back
Cancel=Cancel
[USER_INFO_DIALOG]
Dialog_Title=Your Name
Next=&Next >
Back=< &Back
Cancel=Cancel
[TARGET_DIRECTORY_DIALOG]
Dialog_Title=Folder
Next=&Next >
Back=< &Back
Cancel=Cancel
[PROGRAM_GROUP_DIALOG]
Dialog_Title=Group
Next=&Next >
Back=< &Back
Cancel=Cancel
[PROGRAM_ICON_OPTIONS_DIALOG]
Dialog_Title=Icons
[START_DIALOG]
Dialog_Title=Ready
Next=&Next >
Back=< &Back
Cancel=Cancel
[PROCESS_DIALOG]
Dialog_Title=Installing
Cancel=Cancel
[FILE_IN_USE_DIALOG]
Dialog_Title=File in use
Retry=&Retry
Cancel=&Cancel
Abort=&Abort
)";

// A package: Setup.ini with the product, `setupInfo` lines added to its
// SETUP_INFO section and `sections` after it; English.dat; setup.zip.
struct Package {
    ScratchFolder folder;

    // setupInfo is pasted straight after the DefaultShortcutFolderName line, so its entries land
    // inside [SETUP_INFO]. sections follows [SYSTEM_REQUIREMENTS], so it can open new sections
    // such as [DIALOGS]. Every piece must end in "\n", or its last line runs into the next header;
    // for example "SetupType=1\n" becomes one more SETUP_INFO line.
    Package(const std::string& setupInfo, const std::string& sections) {
        // ProductName here is what %ProductName% in kEnglish expands to, which gives the captions
        // the tests wait for, such as "Welcome to Acme Tool" and "Reinstall Acme Tool".
        testing_support::writeTextFile(folder / "Setup.ini",
                                       "[GENERAL_INFO]\nProductName=Acme Tool\n"
                                       "[SETUP_INFO]\nDefaultInstallationPath=C:\\Acme\n"
                                       "DefaultShortcutFolderName=Acme\n" +
                                           setupInfo + "[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n" +
                                           sections);
        // The language file is looked up by language name plus ".dat": choosing "Missing" in the
        // language test fails on "Missing.dat".
        testing_support::writeTextFile(folder / "English.dat", kEnglish);
        // The archive holds a single entry, readme.txt, and is closed inside the constructor, so
        // it is complete on disk before any SetupRun is started on the folder.
        ArchiveWriter archive(folder / "setup.zip");
        archive.add("readme.txt", "read me", dosDateTime(2020, 1, 2, 3, 4, 6));
        archive.close();
    }
    // The folder path as a string, the form SetupRun takes as the package folder.
    std::string path() const { return folder.path(); }
};

// Closes the wizard from its current page: Cancel, then Exit Setup.
void cancelWizard(HWND page) {
    // The Exit Setup box only appears after Cancel; waiting for it by caption ties this helper to
    // the EXIT_SETUP_DIALOG title in kEnglish.
    pressButton(page, IDCANCEL);
    HWND confirmation = waitForWindow("#32770", "Exit Setup");
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on to its
    // exit-code check even when the box never came.
    ASSERT_NE(confirmation, nullptr);
    clickButton(confirmation, 1001);
}

// The folder is empty, so Setup.ini is missing and setup must fail before any wizard window
// exists.
TEST(SetupProgram, AMissingSetupIniShowsOneBoxAndEndsWithMinusOne) {
    ScratchFolder folder;
    SetupRun setup(folder.path());
    ASSERT_TRUE(setup.started());
    HWND box = waitForWindow("#32770", "Error");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(staticTexts(box), (std::vector<std::string>{"Can not open file: \"Setup.ini\""}));
    // The backdrop class must not exist while the error box is still up.
    EXPECT_EQ(FindWindowA("ZuSetup", nullptr), nullptr);
    clickButton(box, IDOK);
    // The exit code is read only after OK, because setup ends only when its box is dismissed.
    EXPECT_EQ(setup.exitCode(), kFailed);
}

// The colour the screen shows at a point inside a control.
COLORREF screenColour(HWND control, int x, int y) {
    // GetWindowRect gives screen coordinates including the control's border, so x and y count from
    // its outer corner.
    RECT bounds;
    GetWindowRect(control, &bounds);
    HDC screen = GetDC(nullptr);
    // This reads what is actually on screen, so the control must be visible and uncovered.
    // GetPixel returns CLR_INVALID for a point it cannot read.
    const COLORREF colour = GetPixel(screen, bounds.left + x, bounds.top + y);
    ReleaseDC(nullptr, screen);
    return colour;
}

TEST(SetupProgram, CommandLineAndWelcomePageWithTheProductsPicture) {
    // The bitmap path goes through %SourceDir%, and the bitmap is written only under media, so
    // green in the picture shows that -D set the source folder.
    Package package("", "[DIALOGS]\nWelcomeDialog=Yes\nFinishDialog=Yes\n"
                        "CustomDialogImage=1\nCustomDialogBitmap_Pathname=%SourceDir%\\side.bmp\n");
    const std::string media = package.folder / "media";
    CreateDirectoryA(media.c_str(), nullptr);
    // A 40 by 40 picture in RGB(0, 200, 0); the probe points below are chosen against these sizes.
    testing_support::writeBitmapFile(media + "\\side.bmp", 40, 40, 0, 200, 0);
    SetupRun setup(package.path(), {"-s", "-D", media});
    HWND page = waitForWindow("#32770", "Welcome to Acme Tool");
    ASSERT_NE(page, nullptr);
    // Gives the page time to paint before the screen is sampled.
    Sleep(300);
    // The picture keeps its own size; the rest of the control is not painted.
    HWND picture = GetDlgItem(page, 1040);
    // Points (5,5) and (35,35) lie inside the 40 by 40 picture; (60,100) lies outside it, where
    // the control must show something else.
    EXPECT_EQ(screenColour(picture, 5, 5), RGB(0, 200, 0));
    EXPECT_EQ(screenColour(picture, 35, 35), RGB(0, 200, 0));
    EXPECT_NE(screenColour(picture, 60, 100), RGB(0, 200, 0));
    // These are Static1 to Static3 of WELCOME_DIALOG with %AppDir% and %OutputProgramGroup% filled
    // from DefaultInstallationPath and DefaultShortcutFolderName, and %SourceDir% from -D.
    EXPECT_EQ(itemText(page, 1009), "Target: C:\\Acme");
    EXPECT_EQ(itemText(page, 1010), "Group: Acme");
    EXPECT_EQ(itemText(page, 1011), "Source: " + media);
    // Without a language page there is no way back.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1000)));
    // Without the backdrop the page has a taskbar button of its own.
    EXPECT_TRUE(GetWindowLongPtrA(page, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    cancelWizard(page);
    EXPECT_EQ(setup.exitCode(), 0u);
}

TEST(SetupProgram, AFailureInsideAPageIsReportedOnceAfterTheWizardIsGone) {
    // Missing is offered as a language, but no Missing.dat is written, so picking it must fail
    // once the page is left.
    Package package("DefaultSetupLanguage=English\nSetupLanguages=English,Missing\n",
                    "[DIALOGS]\nLanguageDialog=Yes\nWelcomeDialog=Yes\n");
    SetupRun setup(package.path());
    HWND page = waitForWindow("#32770", "Language");
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, 1017);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    // The first entry, the DefaultSetupLanguage, starts selected.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    pressButton(page, 1003);

    HWND box = waitForWindow("#32770", "Error");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(staticTexts(box), (std::vector<std::string>{"Can not open file: \"Missing.dat\""}));
    // By the time the box shows, the language page is already destroyed.
    EXPECT_FALSE(IsWindow(page));
    clickButton(box, IDOK);
    EXPECT_EQ(setup.exitCode(), kFailed);
    // After OK no second Error box remains, which is the "once" of the test name.
    EXPECT_EQ(FindWindowA("#32770", "Error"), nullptr);
}

TEST(SetupProgram, UnattendedShowsNoBackdropAndNoSplash) {
    Package package("SetupType=1\n",
                    "[DIALOGS]\nSetupWindow=Yes\nSplashWindow=Yes\n"
                    "WelcomeDialog=Yes\n[SPLASH_WINDOW]\nBitmap_Pathname=splash.bmp\n");
    testing_support::writeBitmapFile(package.folder / "splash.bmp", 200, 100, 0, 128, 0);
    SetupRun setup(package.path());
    // This flag stays true once either window has been seen visible, even if it disappears later.
    bool windowShown = false;
    std::optional<DWORD> code;
    // At most 400 rounds, each waiting up to 50 ms for the exit, so about 20 s in all. Both window
    // classes are checked in every round, so a brief show is not missed.
    for (int i = 0; i < 400 && !code; ++i) {
        for (const char* windowClass : {"ZuSetup", "ZuSetupSplash"}) {
            HWND window = FindWindowA(windowClass, nullptr);
            windowShown = windowShown || (window != nullptr && IsWindowVisible(window));
        }
        code = setup.exitCode(50);
    }
    // Without an exit code the unattended run did not end within the loop.
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);
    EXPECT_FALSE(windowShown);
}

TEST(SetupProgram, SplashShowsThePictureCentredThenTheWizardStarts) {
    Package package("", "[DIALOGS]\nSetupWindow=Yes\nSplashWindow=Yes\nWelcomeDialog=Yes\n"
                        "[SPLASH_WINDOW]\nBitmap_Pathname=%SourceDir%\\splash.bmp\n"
                        "Bitmap_Duration=1\n"
                        "[SETUP_WINDOW]\nWindowTitle=%ProductName% Setup\nGradientFill=Yes\n"
                        "ColorFrom=FF0000\nColorTo=000000\nHeading=%ProductName%\n"
                        "HeadingFont=Arial,36,700,1,0,0\nHeadingColor=FFFFFF\nHeading3D=Yes\n"
                        "Subheading=Setup\nSubheadingAlignment=1\nSubheadingColor=C0C0C0\n"
                        "Footer=(c) Acme\nFooterAlignment=2\nFooterColor=C0C0C0\n");
    // A 200 by 100 bitmap, so the splash client area can be checked against it exactly.
    testing_support::writeBitmapFile(package.folder / "splash.bmp", 200, 100, 0, 128, 0);
    SetupRun setup(package.path());
    HWND splash = waitForWindow("ZuSetupSplash", nullptr);
    ASSERT_NE(splash, nullptr);
    // Timing starts when the splash is found, which is after it appeared; that is why the check
    // below asks for only 700 ms of a Bitmap_Duration of 1.
    const DWORD shown = GetTickCount();
    RECT client;
    GetClientRect(splash, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    RECT frame;
    GetWindowRect(splash, &frame);
    // Centre within 1 pixel, allowing for integer halving of odd sizes.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // The wizard must not start while the splash is still up.
    EXPECT_EQ(FindWindowA("#32770", "Welcome to Acme Tool"), nullptr);
    // The return value is ignored, so an existing screenshots folder does no harm.
    CreateDirectoryA((programDirectory() + "\\screenshots").c_str(), nullptr);
    testing_support::saveScreenshot(programDirectory() + "\\screenshots\\splash.bmp");

    HWND page = waitForWindow("#32770", "Welcome to Acme Tool");
    ASSERT_NE(page, nullptr);
    EXPECT_GE(GetTickCount() - shown, 700u);
    EXPECT_FALSE(IsWindowVisible(splash));
    // The backdrop caption is WindowTitle with %ProductName% expanded: "Acme Tool Setup".
    HWND main = FindWindowA("ZuSetup", "Acme Tool Setup");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindowVisible(main));
    // The backdrop has the taskbar button.
    EXPECT_FALSE(GetWindowLongPtrA(page, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    Sleep(300);
    testing_support::saveScreenshot(programDirectory() + "\\screenshots\\welcome.bmp");
    cancelWizard(page);
    EXPECT_EQ(setup.exitCode(), 0u);
}

TEST(SetupProgram, AMissingSplashPictureStartsTheWizardAtOnce) {
    // The picture file is never written, yet its duration is 5 s.
    Package package("", "[DIALOGS]\nSplashWindow=Yes\nWelcomeDialog=Yes\n"
                        "[SPLASH_WINDOW]\nBitmap_Pathname=missing.bmp\nBitmap_Duration=5\n");
    SetupRun setup(package.path());
    // A 3000 ms wait, shorter than the 5 s duration, shows that none of the splash time is spent.
    HWND page = waitForWindow("#32770", "Welcome to Acme Tool", 3000);
    ASSERT_NE(page, nullptr);
    HWND splash = FindWindowA("ZuSetupSplash", nullptr);
    // The splash window may exist but must not be visible.
    EXPECT_TRUE(splash == nullptr || !IsWindowVisible(splash));
    cancelWizard(page);
    EXPECT_EQ(setup.exitCode(), 0u);
}

// DLLs planted beside setup.exe (a download folder), with Wine told to prefer
// a file on the search path to its own library, as Windows does for any DLL
// outside its KnownDLLs: none is loaded, neither by the loader before the
// program runs nor later on the way to the first page.
TEST(SetupProgram, LibrariesPlantedBesideTheProgramAreNotLoaded) {
    Package package("", "[DIALOGS]\nWelcomeDialog=Yes\n");
    // Both guards are built before setup starts and are destroyed after it, in reverse order of
    // declaration, so they are in force for setup's whole life.
    const testing_support::PlantedLibraries planted(package.path());
    const testing_support::PreferPlantedLibraries preferFiles;
    SetupRun setup(package.path());
    HWND page = waitForWindow("#32770", "Welcome to Acme Tool");
    // EXPECT rather than ASSERT, so the loaded-library check at the end still runs if the page
    // never came.
    EXPECT_NE(page, nullptr);
    if (page != nullptr) {
        cancelWizard(page);
        EXPECT_EQ(setup.exitCode(), 0u);
    }
    EXPECT_EQ(planted.loaded(), std::vector<std::string>());
}

// What the finish page asks for starts as the user signed in at the desktop.
// Elevated, setup asks the desktop's shell, which starts the readme viewer
// and the application itself and gives no process to wait for: the
// application starts while the readme is still open, and setup ends at once.
// Without elevation setup starts both itself, the application when the
// viewer has closed. Either way the application gets its arguments and its
// folder, and the decoy that an unquoted path would start stays idle.
TEST(SetupProgram, TheReadmeAndTheApplicationStartAsTheDesktopsUser) {
    // The elevated case needs a token above the desktop user's. Without one, the two cases could
    // not be told apart.
    ASSERT_TRUE(runsAboveDesktopUser()) << "Wine no longer gives the test an elevated token";
    // Wine's desktop window belongs to the process of the desktop's shell.
    DWORD desktopShell = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &desktopShell);
    struct Case {
        const char* label;
        SetupRun::Rights rights;
        // The starter check compares the probe's recorded starter process with either the shell's
        // process id or setup's own.
        bool byDesktopShell; // else by setup itself
    };
    const Case cases[] = {
        {"elevated: through the desktop's shell", SetupRun::Rights::AsTheTest, true},
        {"not elevated: by setup itself", SetupRun::Rights::Limited, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Package package("", "[DIALOGS]\nFinishDialog=Yes\n[FINISH_DIALOG]\n"
                            "Show_ViewReadme_CheckBox=Yes\nShow_ViewReadme_Checked=Yes\n"
                            "Readme_Pathname=%SourceDir%\\viewer.exe\n"
                            "Show_RunApplication_CheckBox=Yes\nShow_RunApplication_Checked=Yes\n"
                            "Application_Pathname=%SourceDir%\\My App\\app.exe --first-run\n");
        const std::string viewer = package.folder / "viewer.exe";
        CreateDirectoryA((package.folder / "My App").c_str(), nullptr);
        const std::string application = package.folder / "My App\\app.exe";
        // An unquoted "...\My App\app.exe" would first be tried as "...\My" plus ".exe", which is
        // this decoy.
        const std::string decoy = package.folder / "My.exe";
        for (const std::string& probe : {viewer, application, decoy})
            installProbe(probe);
        // The viewer probe is expected to keep running while this file exists; deleting it further
        // down is what lets the viewer end.
        testing_support::writeFile(viewer + ".hold", "");

        SetupRun setup(package.path(), {}, "", c.rights);
        ASSERT_TRUE(setup.started());
        // Up to 20 s, because the finish page comes only after the install steps.
        HWND finish = waitForWindow("#32770", "Setup Complete", 20000);
        ASSERT_NE(finish, nullptr);
        pressButton(finish, 1018);
        EXPECT_TRUE(wizard_tests::waitForFile(viewer + ".ran"));
        // The shell gives no viewer process to wait for.
        const bool startedBesideViewer = wizard_tests::waitForFile(application + ".ran", 2000);
        EXPECT_EQ(startedBesideViewer, c.byDesktopShell);
        if (c.byDesktopShell) {
            // In the shell case setup must end within 5 s even though the viewer is still running.
            EXPECT_EQ(setup.exitCode(5000), 0u) << "setup waited for the viewer";
        }
        // Releasing the viewer lets the not-elevated run go on to the application and end.
        DeleteFileA((viewer + ".hold").c_str());
        EXPECT_EQ(setup.exitCode(), 0u);

        ASSERT_TRUE(wizard_tests::waitForFile(application + ".ran"));
        const auto viewerRun = probeRun(viewer);
        const auto applicationRun = probeRun(application);
        ASSERT_TRUE(viewerRun && applicationRun);
        // Both programs must have the same starter: the desktop shell's process, or setup's
        // process.
        const DWORD starter = c.byDesktopShell ? desktopShell : setup.processId();
        EXPECT_EQ(viewerRun->starter, starter);
        EXPECT_EQ(applicationRun->starter, starter);
        // The program path arrives quoted, with the argument kept after it.
        EXPECT_EQ(applicationRun->commandLine, "\"" + application + "\" --first-run");
        // The working directory is the application's own folder, not the package folder.
        EXPECT_EQ(applicationRun->directory, package.folder / "My App");
        EXPECT_FALSE(probeRun(decoy));
    }
}

// The backdrop's close box and Alt+F4 while setup waits for the readme viewer
// to close: the wait goes on, and the application still starts after it.
TEST(SetupProgram, ClosingTheBackdropWhileAStepRunsIsIgnored) {
    // SetupWindow=Yes provides the backdrop whose close is tried below.
    Package package("", "[DIALOGS]\nSetupWindow=Yes\nFinishDialog=Yes\n[FINISH_DIALOG]\n"
                        "Show_ViewReadme_CheckBox=Yes\nShow_ViewReadme_Checked=Yes\n"
                        "Readme_Pathname=%SourceDir%\\viewer.exe\n"
                        "Show_RunApplication_CheckBox=Yes\nShow_RunApplication_Checked=Yes\n"
                        "Application_Pathname=%SourceDir%\\app.exe\n");
    const std::string viewer = package.folder / "viewer.exe";
    const std::string application = package.folder / "app.exe";
    installProbe(viewer);
    installProbe(application);
    testing_support::writeFile(viewer + ".hold", "");

    // Not elevated: setup starts the viewer itself and waits for it.
    SetupRun setup(package.path(), {}, "", SetupRun::Rights::Limited);
    HWND finish = waitForWindow("#32770", "Setup Complete", 20000);
    ASSERT_NE(finish, nullptr);
    pressButton(finish, IDC_FINISH);
    ASSERT_TRUE(wizard_tests::waitForFile(viewer + ".ran"));
    HWND backdrop = FindWindowA("ZuSetup", nullptr);
    ASSERT_NE(backdrop, nullptr);
    // The close box and Alt+F4 both reach the window as SC_CLOSE; WM_CLOSE is also posted
    // directly, so both routes are covered.
    PostMessageA(backdrop, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(backdrop, WM_CLOSE, 0, 0);
    // No exit within 1 s means the close was not acted on while the viewer wait ran.
    EXPECT_FALSE(setup.exitCode(1000)) << "the backdrop closed during the readme wait";
    EXPECT_TRUE(IsWindow(backdrop));

    DeleteFileA((viewer + ".hold").c_str());
    EXPECT_EQ(setup.exitCode(), 0u);
    EXPECT_TRUE(wizard_tests::waitForFile(application + ".ran"));
}

// The question about a file in use belongs to the progress page, which it
// disables: the page's Cancel cannot be reached while it is open.
TEST(SetupProgram, TheFileInUseQuestionBelongsToTheProgressPage) {
    // The default Setup.ini is overwritten just below, so the install target is the scratch Target
    // folder and one file to install is listed.
    Package package("", "");
    const std::string target = package.folder / "Target";
    CreateDirectoryA(target.c_str(), nullptr);
    const std::string held = target + "\\held.txt";
    // The old content is checked at the end to show it was kept or restored.
    testing_support::writeFile(held, "old");
    testing_support::writeTextFile(package.folder / "Setup.ini",
                                   "[GENERAL_INFO]\nProductName=Acme Tool\n"
                                   "[SETUP_INFO]\nDefaultInstallationPath=" +
                                       target +
                                       "\nDefaultShortcutFolderName=Acme\n"
                                       "[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n"
                                       "[APPLICATION_FILES]\nx,readme.txt," +
                                       held + ",32,0,0\n");
    // A share mode of 0 opens the file exclusively, so setup cannot open or replace it while this
    // handle is held.
    const HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    SetupRun setup(package.path());
    // The question waits up to 20 s, because it appears only once copying reaches the held file.
    HWND question = waitForWindow("#32770", "File in use", 20000);
    HWND progress = FindWindowA("#32770", "Installing");
    EXPECT_NE(question, nullptr);
    EXPECT_NE(progress, nullptr);
    // The checks need both windows, so they are skipped rather than run on null handles.
    if (question != nullptr && progress != nullptr) {
        EXPECT_EQ(GetWindow(question, GW_OWNER), progress);
        EXPECT_FALSE(IsWindowEnabled(progress));
        // The path line shortens a long path in its middle.
        EXPECT_EQ(GetWindowLongPtrA(GetDlgItem(question, IDC_TEXT2), GWL_STYLE) & SS_ELLIPSISMASK,
                  SS_PATHELLIPSIS);
        pressButton(question, IDC_ABORT);
        // The run is undone, and the person told so in a box over the page.
        HWND notice = nullptr;
        // Up to 200 rounds with a 50 ms sleep after each. The progress page has the same caption,
        // so every top-level "Installing" dialog is scanned and only one owned by the progress
        // page counts.
        for (int i = 0; i < 200 && notice == nullptr; ++i, Sleep(50)) {
            HWND box = FindWindowExA(nullptr, nullptr, "#32770", "Installing");
            for (; box != nullptr; box = FindWindowExA(nullptr, box, "#32770", "Installing"))
                if (GetWindow(box, GW_OWNER) == progress)
                    notice = box;
        }
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(staticTexts(notice),
                  (std::vector<std::string>{"The installation was cancelled. What it had changed "
                                            "on this computer has been undone."}));
        clickButton(notice, IDOK);
        EXPECT_EQ(setup.exitCode(), 0u);
    }
    // The handle is closed before the read, since the exclusive open would block readFile too.
    CloseHandle(holder);
    EXPECT_EQ(testing_support::readFile(held), "old");
}

// A second copy of the setup of the same product, started while the first
// runs, says so and ends; the first goes on.
TEST(SetupProgram, ASecondCopyOfTheSameProductsSetupSaysSoAndEnds) {
    Package package("", "[DIALOGS]\nWelcomeDialog=Yes\n");
    SetupRun first(package.path());
    HWND page = waitForWindow("#32770", "Welcome to Acme Tool");
    ASSERT_NE(page, nullptr);
    // Same package, so same product, while the first copy still shows its page.
    SetupRun second(package.path());
    // The notice's caption is the bare product name.
    HWND notice = waitForWindow("#32770", "Acme Tool");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(staticTexts(notice),
              (std::vector<std::string>{"The setup of Acme Tool is already running."}));
    clickButton(notice, IDOK);
    EXPECT_EQ(second.exitCode(), 0u);
    // The first copy is untouched by the second one's exit.
    EXPECT_TRUE(IsWindowVisible(page));
    cancelWizard(page);
    EXPECT_EQ(first.exitCode(), 0u);
}

// Whichever page comes first has nothing to go back to: no Back button, and
// Alt+B does nothing.
TEST(SetupProgram, TheFirstPageShownOffersNoBack) {
    struct Case {
        const char* dialogs;
        const char* caption;
    };
    // Each case makes a different page the first one shown.
    const Case cases[] = {
        {"ReadmeDialog=Yes\nWelcomeDialog=No\n", "Readme"},
        {"UserInfoDialog=Yes\nTargetDirectoryDialog=Yes\n", "Your Name"},
        {"TargetDirectoryDialog=Yes\n", "Folder"},
        {"StartDialog=Yes\n", "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // A fresh package for every case, so no Setup.ini is carried over between cases.
        Package package("", std::string("[DIALOGS]\n") + c.dialogs);
        SetupRun setup(package.path());
        HWND page = waitForWindow("#32770", c.caption);
        // On failure, whatItShows is printed to show what setup displayed instead.
        ASSERT_NE(page, nullptr) << setup.whatItShows();
        HWND back = GetDlgItem(page, IDC_BACK);
        EXPECT_FALSE(IsWindowVisible(back));
        EXPECT_FALSE(IsWindowEnabled(back));
        // "< &Back" makes B the Back mnemonic, so Alt+B would act if the hidden, disabled button
        // still took it.
        pressKeys(page, {'B'}, {VK_MENU});
        // Within 500 ms setup must still be running, and the page must still exist.
        EXPECT_FALSE(setup.exitCode(500)) << "Alt+B ended the setup";
        EXPECT_TRUE(IsWindow(page));
        cancelWizard(page);
        EXPECT_EQ(setup.exitCode(), 0u);
    }
}

// The whole wizard with the keyboard alone: the focus starts on the field to
// fill or on the forward button, Tab and Shift+Tab move it, Enter and
// Alt+letter press buttons, Esc asks to leave and Enter there resumes.
TEST(SetupProgram, EveryPageWorksWithTheKeyboardAlone) {
    Package package("DefaultSetupLanguage=English\nSetupLanguages=English,Deutsch\n",
                    "[DIALOGS]\nLanguageDialog=Yes\nWelcomeDialog=Yes\nUserInfoDialog=Yes\n"
                    "TargetDirectoryDialog=Yes\nProgramGroupDialog=Yes\n"
                    "ProgramIconOptionsDialog=Yes\n"
                    "[PROGRAM_ICON_OPTIONS_DIALOG]\nAddCreateDesktopIconOption=Yes\n"
                    "AddCreateQuickLaunchIconOption=Yes\n");
    // The second language gets a copy of the English texts, so the page captions stay the same
    // whichever language is used.
    testing_support::writeTextFile(package.folder / "Deutsch.dat", kEnglish);
    SetupRun setup(package.path());

    HWND language = waitForWindow("#32770", "Language");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(waitForFocus(language, IDC_LIST), IDC_LIST);
    // Enter takes the preselected English and moves on.
    pressKeys(language, {VK_RETURN});

    // Back to the language page is offered, but the focus is on Next.
    HWND welcome = waitForWindow("#32770", "Welcome to Acme Tool");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(welcome, IDC_BACK)));
    EXPECT_EQ(waitForFocus(welcome, IDC_NEXT), IDC_NEXT);
    // From Next, Tab goes straight to Cancel, and Shift+Tab comes back.
    pressKeys(welcome, {VK_TAB});
    EXPECT_EQ(waitForFocus(welcome, IDC_CANCEL), IDC_CANCEL);
    pressKeys(welcome, {VK_TAB}, {VK_SHIFT});
    EXPECT_EQ(waitForFocus(welcome, IDC_NEXT), IDC_NEXT);
    pressKeys(welcome, {VK_RETURN});

    HWND user = waitForWindow("#32770", "Your Name");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(waitForFocus(user, IDC_EDIT), IDC_EDIT);
    // Types a name, then Tab goes to the second field.
    pressKeys(user, {'A', 'N', 'N', VK_TAB});
    EXPECT_EQ(waitForFocus(user, IDC_EDIT2), IDC_EDIT2);
    // Enter from an edit field presses the page's default button.
    pressKeys(user, {VK_RETURN});

    HWND folder = waitForWindow("#32770", "Folder");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(waitForFocus(folder, IDC_EDIT), IDC_EDIT);
    // Alt+N is the mnemonic of "&Next >".
    pressKeys(folder, {'N'}, {VK_MENU});

    HWND group = waitForWindow("#32770", "Group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(waitForFocus(group, IDC_EDIT), IDC_EDIT);
    pressKeys(group, {VK_RETURN});

    // One tab stop for each pair of buttons: Tab leaves a pair at once.
    HWND icons = waitForWindow("#32770", "Icons");
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(waitForFocus(icons, IDC_NEXT), IDC_NEXT);
    std::vector<int> visited;
    // Five Tab presses, each followed by a pause; every time the id of the control holding the
    // focus is recorded.
    for (int i = 0; i < 5; ++i) {
        pressKeys(icons, {VK_TAB});
        Sleep(100);
        visited.push_back(waitForFocus(icons, -1, 0));
    }
    // Each Yes/No pair must appear exactly once among the five stops, so Tab can reach a pair but
    // never moves within it.
    const int desktop = std::count_if(visited.begin(), visited.end(), [](int id) {
        return id == IDC_DESKTOP_YES || id == IDC_DESKTOP_NO;
    });
    const int quickLaunch = std::count_if(visited.begin(), visited.end(), [](int id) {
        return id == IDC_QUICK_LAUNCH_YES || id == IDC_QUICK_LAUNCH_NO;
    });
    EXPECT_EQ(desktop, 1) << ::testing::PrintToString(visited);
    EXPECT_EQ(quickLaunch, 1) << ::testing::PrintToString(visited);

    // Esc asks; Enter there is Resume, which keeps the page.
    pressKeys(icons, {VK_ESCAPE});
    HWND confirmation = waitForWindow("#32770", "Exit Setup");
    ASSERT_NE(confirmation, nullptr);
    // The focus starts on Resume, so Enter there keeps setup running.
    EXPECT_EQ(waitForFocus(confirmation, IDC_RESUME), IDC_RESUME);
    pressKeys(confirmation, {VK_RETURN});
    // The box must close within 5 s, with the icons page left in place.
    EXPECT_TRUE(testing_support::waitUntilGone(confirmation, 5000));
    EXPECT_TRUE(IsWindowVisible(icons));
    pressKeys(icons, {VK_ESCAPE});
    confirmation = waitForWindow("#32770", "Exit Setup");
    ASSERT_NE(confirmation, nullptr);
    // Alt+X is the mnemonic of "E&xit Setup" and ends setup with code 0.
    pressKeys(confirmation, {'X'}, {VK_MENU});
    EXPECT_EQ(setup.exitCode(), 0u);
}

// An earlier installation: the marker key with the old folder and group, and
// the product's Uninstall key (unless `uninstallString` is null).
class EarlierInstallation {
public:
    EarlierInstallation(const std::string& oldFolder, const char* uninstallString,
                        DWORD uninstallStringType = REG_SZ) {
        // All three values go under the same marker key. The test
        // "ReinstallOverTheOldInstallation" expects AppDir and AppShortcutFolder to show up as the
        // welcome page's folder and group.
        storeValue(HKEY_LOCAL_MACHINE, kMarkerKey, "kwoAppDir", storedText("Y"));
        storeValue(HKEY_LOCAL_MACHINE, kMarkerKey, "AppDir", storedText(oldFolder));
        storeValue(HKEY_LOCAL_MACHINE, kMarkerKey, "AppShortcutFolder", storedText("Acme Old"));
        // With a null string the Uninstall key is not written, which makes the "without an
        // uninstaller" case.
        if (uninstallString)
            storeValue(
                HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString",
                testing_support::stored(uninstallStringType, std::string(uninstallString) + '\0'));
    }
    // Both trees are deleted even if the Uninstall key was never written, so every loop pass
    // starts from a clean registry.
    ~EarlierInstallation() {
        deleteKeyTree(HKEY_LOCAL_MACHINE, kMarkerKey);
        deleteKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    }
    // Not copyable, so the registry is cleared by exactly one destructor.
    EarlierInstallation(const EarlierInstallation&) = delete;
    EarlierInstallation& operator=(const EarlierInstallation&) = delete;

private:
    // Must stay equal to TestReinstallRegKey in kReinstallSettings, or setup looks for the marker
    // elsewhere.
    static constexpr const char* kMarkerKey = "Software\\Acme\\Tool";
    static constexpr const char* kUninstallKey =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool";
};

// These turn on the reinstall check against the marker key written by EarlierInstallation.
const char* const kReinstallSettings = "EnableUninstaller=Yes\nTestReinstall=Yes\n"
                                       "TestReinstallRegKey=Software\\Acme\\Tool\n";
const char* const kReinstallPages = "[DIALOGS]\nWelcomeDialog=Yes\n";

TEST(SetupProgram, ReinstallRemoveFirstStartsTheOldUninstallerInItsFolder) {
    enum class Form { Quoted, Unquoted, Expandable };
    for (Form form : {Form::Quoted, Form::Unquoted, Form::Expandable}) {
        // The trace shows the form as 0, 1 or 2, in the order of the enum.
        SCOPED_TRACE(static_cast<int>(form));
        Package package(kReinstallSettings, kReinstallPages);
        const std::string oldFolder = package.folder / "Old Acme";
        CreateDirectoryA(oldFolder.c_str(), nullptr);
        const std::string uninstaller = oldFolder + "\\uninstall.exe";
        installProbe(uninstaller);
        // A decoy where an unquoted path with a blank would first be looked for.
        const std::string decoy = package.folder / "Old.exe";
        installProbe(decoy);
        // An expandable value names the folder through the environment, which
        // setup inherits from the test.
        SetEnvironmentVariableA("ACME_OLD_FOLDER", oldFolder.c_str());
        std::string value = "\"" + uninstaller + "\"";
        if (form == Form::Unquoted)
            value = uninstaller;
        if (form == Form::Expandable)
            value = "\"%ACME_OLD_FOLDER%\\uninstall.exe\"";
        // Only the expandable form is stored as REG_EXPAND_SZ; the other two are plain REG_SZ.
        EarlierInstallation earlier(oldFolder, value.c_str(),
                                    form == Form::Expandable ? REG_EXPAND_SZ : REG_SZ);

        SetupRun setup(package.path());
        HWND dialog = waitForWindow("#32770", "Reinstall Acme Tool");
        ASSERT_NE(dialog, nullptr);
        // The reinstall question comes before any wizard window, so it has no owner.
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
        EXPECT_EQ(staticTexts(dialog),
                  (std::vector<std::string>{"Acme Tool is installed already."}));
        pressButton(dialog, 1059);
        // Setup ends with 0 after starting the uninstaller, without going on to the wizard.
        EXPECT_EQ(setup.exitCode(), 0u);
        ASSERT_TRUE(wizard_tests::waitForFile(uninstaller + ".ran"));
        const auto run = probeRun(uninstaller);
        ASSERT_TRUE(run);
        // The uninstaller runs in its own folder, whichever of the three forms named it.
        EXPECT_EQ(run->directory, oldFolder);
        EXPECT_FALSE(probeRun(decoy));
        EXPECT_EQ(FindWindowA("ZuSetup", nullptr), nullptr);
    }
}

TEST(SetupProgram, ReinstallOverTheOldInstallationOffersItsFolderAndGroup) {
    Package package(kReinstallSettings, kReinstallPages);
    // These D: paths need not exist, because no uninstaller is started in this test.
    EarlierInstallation earlier("D:\\Old Acme", "D:\\Old Acme\\uninstall.exe");
    SetupRun setup(package.path());
    HWND dialog = waitForWindow("#32770", "Reinstall Acme Tool");
    ASSERT_NE(dialog, nullptr);
    pressButton(dialog, 1060);
    HWND page = waitForWindow("#32770", "Welcome to Acme Tool");
    ASSERT_NE(page, nullptr);
    // The folder and group shown come from the marker key, not from the package's defaults.
    EXPECT_EQ(itemText(page, 1009), "Target: D:\\Old Acme");
    EXPECT_EQ(itemText(page, 1010), "Group: Acme Old");
    cancelWizard(page);
    EXPECT_EQ(setup.exitCode(), 0u);
}

TEST(SetupProgram, ReinstallCancelOrEscapeEndsTheSetupAtOnce) {
    // The button and Escape (IDCANCEL) must both end setup at once.
    for (int control : {1056, IDCANCEL}) {
        SCOPED_TRACE(control);
        Package package(kReinstallSettings, kReinstallPages);
        EarlierInstallation earlier("D:\\Old Acme", "D:\\Old Acme\\uninstall.exe");
        SetupRun setup(package.path());
        HWND dialog = waitForWindow("#32770", "Reinstall Acme Tool");
        ASSERT_NE(dialog, nullptr);
        pressButton(dialog, control);
        EXPECT_EQ(setup.exitCode(), 0u);
        // The welcome page never appears.
        EXPECT_EQ(FindWindowA("#32770", "Welcome to Acme Tool"), nullptr);
    }
}

TEST(SetupProgram, ReinstallWithoutAnUninstallerWarnsAndGoesOn) {
    Package package(kReinstallSettings, kReinstallPages);
    // No UninstallString is written, so removing the old version cannot be done.
    EarlierInstallation earlier("D:\\Old Acme", nullptr);
    SetupRun setup(package.path());
    HWND dialog = waitForWindow("#32770", "Reinstall Acme Tool");
    ASSERT_NE(dialog, nullptr);
    pressButton(dialog, 1059);
    // The warning, captioned "Setup", shows REINSTALL_DIALOG's Error1 text; after it setup goes on
    // to the wizard.
    HWND warning = waitForWindow("#32770", "Setup");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(staticTexts(warning),
              (std::vector<std::string>{"The old version cannot be removed."}));
    clickButton(warning, IDOK);
    HWND page = waitForWindow("#32770", "Welcome to Acme Tool");
    ASSERT_NE(page, nullptr);
    cancelWizard(page);
    EXPECT_EQ(setup.exitCode(), 0u);
}

} // namespace
