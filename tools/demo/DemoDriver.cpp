// Drives the sample package's setup.exe through every page as a person would,
// saving a picture of the screen at each step, and afterwards lists the
// shortcuts the installation made.
//
//   demo_driver install <package folder> <picture folder> <target folder>
//   demo_driver shortcuts
//
// `install` starts setup.exe in the package folder and ends with 0 when the
// whole run went through and setup ended normally. Page captions come from
// the package's own language files, expanded with its GENERAL_INFO values, so
// the driver finds the pages the way the package names them.
#include "setup/platform/ComInitialization.h"
#include "setup/platform/ComPointer.h"
#include "setup/text/IniDocument.h"
#include "setup/text/VariableTable.h"
#include "setup/wizard/resources/Resources.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/DialogDriver.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::clickButton;
using testing_support::pressButton;
using testing_support::saveScreenshot;
using testing_support::waitForWindow;
using testing_support::waitUntilGone;

namespace {

// Each wait for a window may take up to 30 s; the progress page may stay for up to 3 minutes.
constexpr DWORD kPageTimeoutMs = 30000;
constexpr DWORD kInstallTimeoutMs = 180000;

// Unlike a missing-marker reader, this throws, and main turns the failure into its one printed
// line.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The texts of one language file, with the product's variables for %Name%.
class Language {
public:
    // The table is held by reference; Demo declares variables_ before both languages, so they are
    // destroyed before it.
    Language(const std::string& package, const std::string& name, VariableTable& variables)
        : document_(readFile(package + "\\" + name + ".dat")), variables_(variables) {}

    std::string text(const char* section, const char* key) const {
        std::string value = document_.getString(section, key, "");
        // A missing key gives "" before expansion, so an absent caption becomes an empty text.
        variables_.expand(value);
        return value;
    }
    std::string title(const char* section) const { return text(section, "Dialog_Title"); }

private:
    IniDocument document_;
    VariableTable& variables_;
};

// What went wrong, for the one line the driver prints before it gives up.
struct DemoFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Demo {
public:
    Demo(std::string package, std::string pictures, std::string target)
        : package_(std::move(package)), pictures_(std::move(pictures)),
          target_(std::move(target)) {
        const IniDocument setup(readFile(package_ + "\\Setup.ini"));
        // These five GENERAL_INFO values feed %Name% expansion; a key missing from Setup.ini
        // becomes empty.
        for (const char* key : {"ProductName", "CompanyName", "ProductVersion",
                                "ProductDescription", "ProductURL"})
            variables_.set(key, setup.getString("GENERAL_INFO", key, ""));
        english_ = std::make_unique<Language>(package_, "English", variables_);
        second_ = std::make_unique<Language>(package_, "Deutsch", variables_);
    }

    ~Demo() {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    void run() {
        startSetup();

        // The splash is optional: when none appears within the time-out, the run goes on without
        // its picture.
        HWND splash = waitForWindow("ZuSetupSplash", nullptr, kPageTimeoutMs);
        if (splash != nullptr) {
            savePicture("splash");
            waitUntilGone(splash, kPageTimeoutMs);
        }

        // The second language and back: the welcome page speaks it.
        HWND page = showPage(english_->title("LANGUAGE_DIALOG"), "language");
        // Index 1 is taken as the second language, which is why the next page is looked for under
        // the second file's welcome title; Back and index 0 return to the first.
        chooseLanguage(page, 1);
        page = showPage(second_->title("WELCOME_DIALOG"), "welcome-deutsch");
        pressButton(page, IDC_BACK);
        page = showPage(english_->title("LANGUAGE_DIALOG"), "language-again");
        chooseLanguage(page, 0);
        page = showPage(english_->title("WELCOME_DIALOG"), "welcome");
        pressButton(page, IDC_NEXT);

        // The licence, read to its end and accepted.
        page = waitForPage(english_->title("LICENSE_DIALOG"));
        // Scrolling the licence box to its bottom makes the picture show the end of the text.
        SendDlgItemMessageA(page, IDC_EDIT, WM_VSCROLL, SB_BOTTOM, 0);
        savePicture("licence");
        pressButton(page, IDC_LICENSE_YES);

        page = showPage(english_->title("README_DIALOG"), "readme");
        pressButton(page, IDC_NEXT);

        page = waitForPage(english_->title("USER_INFO_DIALOG"));
        SetDlgItemTextA(page, IDC_EDIT, "Alex Morgan");
        SetDlgItemTextA(page, IDC_EDIT2, "Harbour Accounting");
        SetDlgItemTextA(page, IDC_EDIT3, "VNT-2024-0417");
        savePicture("user-info");
        pressButton(page, IDC_NEXT);

        page = waitForPage(english_->title("TARGET_DIRECTORY_DIALOG"));
        std::printf("target page: proposed %s\n", itemText(page, IDC_EDIT).c_str());
        SetDlgItemTextA(page, IDC_EDIT, target_.c_str());
        // Waiting 300 ms before the fields are read back gives the page time to react to the new
        // folder.
        Sleep(300);
        std::printf("target page: chosen %s, required %s, free %s\n",
                    itemText(page, IDC_EDIT).c_str(), itemText(page, IDC_REQUIRED_SPACE).c_str(),
                    itemText(page, IDC_FREE_SPACE).c_str());
        // The thrown failure reaches main's inner catch, which saves a "failure" picture first.
        if (!IsWindowEnabled(GetDlgItem(page, IDC_NEXT)))
            throw DemoFailure("Next is disabled on the target directory page");
        savePicture("target-directory");
        pressButton(page, IDC_NEXT);

        page = waitForPage(english_->title("PROGRAM_GROUP_DIALOG"));
        std::printf("program group: %s (kept)\n", itemText(page, IDC_EDIT).c_str());
        savePicture("program-group");
        pressButton(page, IDC_NEXT);

        // A desktop icon, none in the Quick Launch toolbar.
        page = waitForPage(english_->title("PROGRAM_ICON_OPTIONS_DIALOG"));
        clickButton(page, IDC_DESKTOP_YES);
        clickButton(page, IDC_QUICK_LAUNCH_NO);
        savePicture("icon-options");
        pressButton(page, IDC_NEXT);

        page = waitForPage(english_->title("START_DIALOG"));
        std::printf("start summary:\n%s\n", itemText(page, IDC_EDIT).c_str());
        savePicture("start");
        pressButton(page, IDC_NEXT);

        page = waitForPage(english_->title("PROCESS_DIALOG"));
        savePicture("progress");
        // waitUntilGone gives false once the time-out passes with the page still shown.
        if (!waitUntilGone(page, kInstallTimeoutMs))
            throw DemoFailure("the installation did not end");

        page = waitForPage(english_->title("FINISH_DIALOG"));
        tick(page, IDC_CHECK_README);
        tick(page, IDC_CHECK_APPLICATION);
        savePicture("finish");
        pressButton(page, IDC_FINISH);

        // The readme opens in the viewer and the product starts beside it:
        // setup runs elevated under Wine, so the desktop's shell starts both
        // and gives no viewer to wait for.
        HWND viewer = waitForWindow("Notepad", nullptr, kPageTimeoutMs);
        if (viewer == nullptr)
            throw DemoFailure("the readme viewer did not open");
        Sleep(500);
        savePicture("readme-viewer");
        // PostMessageA returns at once, without waiting for the viewer to close.
        PostMessageA(viewer, WM_CLOSE, 0, 0);
        watchProduct();

        // A non-zero exit code fails the run, even after every page went through.
        const DWORD code = waitForSetup();
        std::printf("setup.exe ended with exit code %lu\n", code);
        if (code != 0)
            throw DemoFailure("setup.exe ended with exit code " + std::to_string(code));
    }

    // The failure picture takes the next number after the last saved step.
    void pictureOfFailure() { savePicture("failure"); }

private:
    void startSetup() {
        // setup.exe starts with no arguments, the package folder being its current folder.
        std::string commandLine = "\"" + package_ + "\\setup.exe\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                            package_.c_str(), &startup, &process_))
            throw DemoFailure("cannot start " + commandLine);
        std::printf("started %s\n", commandLine.c_str());
    }

    HWND waitForPage(const std::string& caption) {
        // Pages are found by the standard dialog class "#32770" together with the caption.
        HWND page = waitForWindow("#32770", caption.c_str(), kPageTimeoutMs);
        if (page == nullptr)
            throw DemoFailure("the page \"" + caption + "\" did not appear");
        std::printf("page: %s\n", caption.c_str());
        Sleep(400); // let it paint before the picture
        return page;
    }

    HWND showPage(const std::string& caption, const char* name) {
        HWND page = waitForPage(caption);
        savePicture(name);
        return page;
    }

    void chooseLanguage(HWND page, int index) {
        HWND list = GetDlgItem(page, IDC_LIST);
        // LB_GETCOUNT gives the number of entries, so `index` must be below it.
        if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= index)
            throw DemoFailure("the language list is too short");
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Sleep(200);
        pressButton(page, IDC_NEXT);
    }

    void tick(HWND page, int id) {
        HWND box = GetDlgItem(page, id);
        if (box == nullptr || !IsWindowVisible(box))
            throw DemoFailure("the finish page has no check box " + std::to_string(id));
        // Only an unchecked box is clicked, so a box already checked is not cleared.
        if (SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED)
            clickButton(page, id);
    }

    // The product's launcher: its splash, then its own report (no spreadsheet
    // application exists under Wine), which the driver closes.
    void watchProduct() {
        // The launcher's report is a dialog whose caption is the product's name.
        HWND report = waitForWindow("#32770", "Vantra", kPageTimeoutMs);
        if (report == nullptr)
            throw DemoFailure("vantra.exe did not start");
        Sleep(300);
        savePicture("vantra");
        clickButton(report, IDOK);
    }

    DWORD waitForSetup() {
        // setup.exe gets the page time-out, 30 s, to end after the last page.
        if (WaitForSingleObject(process_.hProcess, kPageTimeoutMs) != WAIT_OBJECT_0)
            throw DemoFailure("setup.exe did not end");
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    std::string itemText(HWND page, int id) {
        char text[2048] = {};
        // Text longer than 2047 characters is cut to fit the buffer.
        GetDlgItemTextA(page, id, text, sizeof text);
        return text;
    }

    void savePicture(const char* name) {
        char file[MAX_PATH];
        // The counter goes up before formatting, so pictures are numbered 01, 02, and so on in the
        // order saved, e.g. "01-splash.bmp"; %02d pads to two digits.
        std::snprintf(file, sizeof file, "%s\\%02d-%s.bmp", pictures_.c_str(), ++pictureCount_,
                      name);
        if (!saveScreenshot(file))
            throw DemoFailure(std::string("cannot save ") + file);
    }

    std::string package_;
    std::string pictures_;
    std::string target_;
    VariableTable variables_;
    std::unique_ptr<Language> english_;
    std::unique_ptr<Language> second_;
    PROCESS_INFORMATION process_ = {};
    int pictureCount_ = 0;
};

std::string specialFolder(int folder) {
    char path[MAX_PATH] = {};
    // FALSE means the folder is not created when it is absent; on failure the path stays empty.
    SHGetSpecialFolderPathA(nullptr, path, folder, FALSE);
    return path;
}

// Every .lnk and .url below the folder, with what it points at.
void listShortcuts(IShellLinkA* link, IPersistFile* file, const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        const std::string path = folder + "\\" + name;
        // Skipping "." and ".." keeps the recursion from revisiting the same folder.
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            listShortcuts(link, file, path);
        } else if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lnk") == 0) {
            wchar_t wide[MAX_PATH];
            // IPersistFile::Load takes a wide path, so the name is converted from the ANSI code
            // page.
            MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
            char target[MAX_PATH] = {}, arguments[MAX_PATH] = {}, directory[MAX_PATH] = {};
            // `file` and `link` are two interfaces of one shell link object, so loading through
            // one fills the other's getters; on failure the line is printed with empty fields.
            if (SUCCEEDED(file->Load(wide, STGM_READ))) {
                link->GetPath(target, MAX_PATH, nullptr, 0);
                link->GetArguments(arguments, MAX_PATH);
                link->GetWorkingDirectory(directory, MAX_PATH);
            }
            std::printf("%s\n    -> %s%s%s  (in %s)\n", path.c_str(), target,
                        arguments[0] ? " " : "", arguments, directory);
        } else if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".url") == 0) {
            char url[1024] = {};
            // A .url file is ini-formatted, with its address under URL in [InternetShortcut].
            GetPrivateProfileStringA("InternetShortcut", "URL", "", url, sizeof url, path.c_str());
            std::printf("%s\n    -> %s\n", path.c_str(), url);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

int shortcuts() {
    // COM is set up before the pointers and, being declared first, is torn down after they are
    // released.
    const ComInitialization com;
    ComPointer<IShellLinkA> link;
    ComPointer<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.receive())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.receive()))) {
        std::printf("cannot create a shell link object\n");
        return 1;
    }
    // Start menu programs, the desktop and the Quick Launch folder under the roaming application
    // data.
    const std::string folders[] = {
        specialFolder(CSIDL_PROGRAMS), specialFolder(CSIDL_DESKTOPDIRECTORY),
        specialFolder(CSIDL_APPDATA) + "\\Microsoft\\Internet Explorer\\Quick Launch"};
    for (const std::string& folder : folders) {
        std::printf("[%s]\n", folder.c_str());
        listShortcuts(link.get(), file.get(), folder);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // With stdout unbuffered, each progress line appears as soon as it is printed.
    setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "shortcuts")
        return shortcuts();
    // install needs exactly the command and its three folders, so argc must be 5.
    if (command != "install" || argc != 5) {
        std::fprintf(stderr, "usage: demo_driver install <package> <pictures> <target>\n"
                             "       demo_driver shortcuts\n");
        return 2;
    }
    try {
        Demo demo(argv[2], argv[3], argv[4]);
        // The inner catch saves the failure picture and rethrows for the outer message; if saving
        // throws, that failure's message is printed instead. Leaving the outer try destroys Demo,
        // which kills a setup that still runs.
        try {
            demo.run();
        } catch (const std::exception&) {
            demo.pictureOfFailure();
            throw;
        }
    } catch (const std::exception& failure) {
        std::printf("demo driver: %s\n", failure.what());
        return 1;
    }
    return 0;
}
