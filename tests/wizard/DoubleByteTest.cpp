// setup.exe and uninstall.exe on Chinese or Japanese Windows, whose ANSI code
// page has double-byte characters with a second byte that looks like '\',
// '|' or a letter. tools/wine-tests.sh runs these tests apart from the others,
// in a Wine prefix of their own started in a Chinese locale (code page 936).
// The fixed bytes below are double-byte characters in 932 as well.
#include "tests/install/ArchiveWriter.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Processes.h"
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"
#include "uninstall/LogText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

using testing_support::deleteKeyTree;
using testing_support::fileExists;
using testing_support::itemText;
using testing_support::keyExists;
using testing_support::programDirectory;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::waitForWindow;
using testing_support::writeFile;
using testing_support::writeTextFile;
using wizard_tests::SetupRun;

namespace {

// 表 in 932 (昞 in 936): its second byte is '\'.
const std::string kSecondByteBackslash = "\x95\x5C";
// ポ in 932 (億 in 936): its second byte is '|', which no file name may hold.
const std::string kSecondBytePipe = "\x83\x7C";
// ア and ヂ in 932 (傾 and 僡 in 936): second bytes 'A' and 'a'.
const std::string kSecondByteUpperA = "\x83\x41";
const std::string kSecondByteLowerA = "\x83\x61";

class DoubleByte : public ::testing::Test {
protected:
    void SetUp() override {
        const UINT codePage = GetACP();
        ASSERT_TRUE(codePage == 936 || codePage == 932)
            << "the ANSI code page is " << codePage
            << ", not a double-byte one: these tests belong to the second pass of "
               "tools/wine-tests.sh, which starts Wine in the zh_CN.UTF-8 locale";
    }
};

// `text` (UTF-8) in the ANSI code page; a failure when a character has no
// place in it.
std::string ansi(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0],
                                                             static_cast<int>(wide.size()))) -
                1);
    std::string bytes(wide.size() * 2 + 1, '\0');
    BOOL defaultUsed = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &bytes[0],
                            static_cast<int>(bytes.size()), nullptr, &defaultUsed);
    EXPECT_FALSE(defaultUsed) << text << " has no form in code page " << GetACP();
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return bytes;
}

// The names in a folder, "." and ".." aside.
std::set<std::string> folderNames(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..")
            names.insert(name);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

// The lines of one section of a setup.log, encoded or not, decoded as the
// uninstaller decodes it.
std::set<std::string> logSection(std::string log, const std::string& section) {
    EXPECT_TRUE(decodeLogBytes(log));
    std::set<std::string> lines;
    bool inside = false;
    for (std::string::size_type start = 0; start < log.size();) {
        std::string::size_type end = log.find("\r\n", start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 2;
        if (!line.empty() && line[0] == '[')
            inside = line == "[" + section + "]";
        else if (inside)
            lines.insert(line);
    }
    return lines;
}

// A package in a folder whose name ends in a character with the second byte
// '\' installs, unattended, into such a folder: files whose names hold second
// bytes '\', '|' and letters, folders made by the folder records, by the file
// installation and by the shortcut handler, an error.log. Everything lands
// where the records say, the log names it rightly, and the uninstaller reads
// that log and removes it all again.
TEST_F(DoubleByte, APackageInstallsIntoFoldersEndingInABackslashByteAndIsRemovedAgain) {
    const std::string b = kSecondByteBackslash;
    ScratchFolder scratch;
    const std::string package = scratch / ("Package" + b);
    ASSERT_TRUE(CreateDirectoryA(package.c_str(), nullptr));
    const std::string appDir = scratch / ("Tool" + b);
    const std::string product = "Double Byte " + b;
    const std::string uninstallKey =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    const std::string upper = kSecondByteUpperA + ".txt";
    const std::string lower = kSecondByteLowerA + ".txt";
    const std::string piped = "tool" + kSecondBytePipe + b + ".txt";

    writeTextFile(package + "\\Setup.ini",
                  "[GENERAL_INFO]\nProductName=" + product +
                      "\n[SETUP_INFO]\nDefaultInstallationPath=" + appDir +
                      "\nDefaultShortcutFolderName=Double Byte\nSetupType=1\n"
                      "EnableUninstaller=Yes\n[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n"
                      "[APPLICATION_FOLDERS]\n%AppDir%\n%AppDir%\\Data" +
                      b + "\\Deep" + b +
                      "\n[APPLICATION_FILES]\n"
                      "x," +
                      upper + ",%AppDir%\\" + upper +
                      ",0,0,0\n"
                      "x," +
                      lower + ",%AppDir%\\" + lower +
                      ",0,0,0\n"
                      "x," +
                      piped + ",%AppDir%\\More" + b + "\\" + piped +
                      ",0,0,0\n"
                      "x,uninstall.exe,%AppDir%\\uninstall.exe,0,0,0\n"
                      "[SHORTCUTS]\ns,%AppDir%\\Links" +
                      b + "\\Tool" + b + ",%AppDir%\\" + upper +
                      ",,,0,1,%AppDir%\n"
                      "q,%AppDir%\\Broken,x\n");
    writeTextFile(package + "\\English.dat", "[WELCOME_DIALOG]\nDialog_Title=Welcome\n");
    {
        ArchiveWriter archive(package + "\\setup.zip");
        const std::uint32_t stamp = dosDateTime(2021, 3, 4, 5, 6, 8);
        archive.add(upper, "second byte A", stamp);
        archive.add(lower, "second byte a", stamp);
        archive.add(piped, "second byte |", stamp);
        archive.add("uninstall.exe", readFile(programDirectory() + "\\..\\uninstall.exe"), stamp);
        ASSERT_TRUE(archive.close());
    }

    {
        SetupRun setup(package);
        ASSERT_TRUE(setup.started());
        const auto code = setup.exitCode(60000);
        ASSERT_TRUE(code) << "setup.exe did not end: did it find Setup.ini beside itself?";
        EXPECT_EQ(*code, 0u);
    }
    // Nothing lands beside the folders: no name glued to a cut character.
    EXPECT_EQ(folderNames(scratch.path()), (std::set<std::string>{"Package" + b, "Tool" + b}));
    EXPECT_EQ(folderNames(appDir),
              (std::set<std::string>{upper, lower, "Data" + b, "More" + b, "Links" + b,
                                     "uninstall.exe", "error.log", "setup.log"}));
    EXPECT_EQ(readFile(appDir + "\\" + upper), "second byte A");
    EXPECT_EQ(readFile(appDir + "\\" + lower), "second byte a");
    EXPECT_EQ(readFile(appDir + "\\More" + b + "\\" + piped), "second byte |");
    EXPECT_EQ(folderNames(appDir + "\\Data" + b), (std::set<std::string>{"Deep" + b}));
    EXPECT_TRUE(fileExists(appDir + "\\Links" + b + "\\Tool" + b + ".lnk"));
    EXPECT_NE(readFile(appDir + "\\error.log").find("Unknown link type:q"), std::string::npos);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey));

    const std::string log = readFile(appDir + "\\setup.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(static_cast<unsigned char>(log[0]), 0xA4); // encoded where it was written
    EXPECT_EQ(logSection(log, "APPFILES"),
              (std::set<std::string>{
                  appDir + "\\setup.log", appDir + "\\error.log", appDir + "\\" + upper,
                  appDir + "\\" + lower, appDir + "\\More" + b + "\\" + piped,
                  appDir + "\\uninstall.exe", appDir + "\\Links" + b + "\\Tool" + b + ".lnk"}));
    EXPECT_EQ(logSection(log, "APPDIR"),
              (std::set<std::string>{appDir, appDir + "\\Data" + b,
                                     appDir + "\\Data" + b + "\\Deep" + b, appDir + "\\More" + b}));
    EXPECT_EQ(logSection(log, "APPFOLDERS"), (std::set<std::string>{appDir + "\\Links" + b}));

    // The uninstaller finds the log beside itself and takes every path in it.
    EXPECT_EQ(testing_support::runProcess("\"" + appDir + "\\uninstall.exe\" /S", 60000), 0);
    EXPECT_TRUE(testing_support::waitUntilRemoved(appDir));
    EXPECT_EQ(folderNames(scratch.path()), (std::set<std::string>{"Package" + b}));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    deleteKeyTree(HKEY_LOCAL_MACHINE, uninstallKey);
}

// A language file in the code page: the page shows its texts as they are, and
// the screenshot shows them drawn.
TEST_F(DoubleByte, TheWizardShowsTheTextsOfALanguageFileInTheCodePage) {
    if (GetACP() != 936)
        GTEST_SKIP() << "the language file is simplified Chinese (code page 936)";
    ScratchFolder package;
    const std::string welcome = ansi(u8"欢迎使用 %ProductName% 安装程序");
    writeTextFile(package / "Setup.ini",
                  "[GENERAL_INFO]\nProductName=" + ansi(u8"万特拉") +
                      "\n[SETUP_INFO]\nDefaultInstallationPath=C:\\Programs\\Vantra" +
                      kSecondByteBackslash +
                      "\n"
                      "DefaultShortcutFolderName=Vantra\nDefaultSetupLanguage=Chinese\n"
                      "SetupLanguages=Chinese\n[SYSTEM_REQUIREMENTS]\nAnyWindows=Yes\n"
                      "[DIALOGS]\nWelcomeDialog=Yes\n");
    writeTextFile(package / "Chinese.dat",
                  "[WELCOME_DIALOG]\nDialog_Title=" + welcome +
                      "\nStatic1=" + ansi(u8"本程序将在您的计算机上安装 %ProductName%。") +
                      "\nStatic2=" + ansi(u8"建议您在继续安装之前关闭所有其他程序。") +
                      "\nStatic3=%DefaultDirectoryName%\nStatic4=" +
                      ansi(u8"单击“下一步”继续，或单击“取消”退出安装程序。") +
                      "\nNext=" + ansi(u8"下一步(&N) >") + "\nBack=" + ansi(u8"< 上一步(&B)") +
                      "\nCancel=" + ansi(u8"取消") + "\n[EXIT_SETUP_DIALOG]\nDialog_Title=" +
                      ansi(u8"退出安装") + "\nStatic1=" + ansi(u8"安装尚未完成。") +
                      "\nResume=" + ansi(u8"继续(&R)") + "\nExit=" + ansi(u8"退出安装(&X)") + "\n");
    {
        ArchiveWriter archive(package / "setup.zip");
        archive.add("readme.txt", "read me", dosDateTime(2020, 1, 2, 3, 4, 6));
        ASSERT_TRUE(archive.close());
    }

    SetupRun setup(package.path());
    const std::string caption = ansi(u8"欢迎使用 万特拉 安装程序");
    HWND page = waitForWindow("#32770", caption.c_str());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, 1009), ansi(u8"本程序将在您的计算机上安装 万特拉。"));
    EXPECT_EQ(itemText(page, 1003), ansi(u8"下一步(&N) >"));
    // The folder's name is taken after the last separator, not after the
    // second byte of its last character.
    EXPECT_EQ(itemText(page, 1011), "Vantra" + kSecondByteBackslash);
    Sleep(300);
    CreateDirectoryA((programDirectory() + "\\screenshots").c_str(), nullptr);
    EXPECT_TRUE(testing_support::saveScreenshot(programDirectory() +
                                                "\\screenshots\\double-byte-welcome.bmp"));

    testing_support::pressButton(page, IDCANCEL);
    HWND exit = waitForWindow("#32770", ansi(u8"退出安装").c_str());
    ASSERT_NE(exit, nullptr);
    testing_support::clickButton(exit, 1001);
    EXPECT_EQ(setup.exitCode(), 0u);
}

} // namespace
