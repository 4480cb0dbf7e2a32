#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/uninstall/UninstallTestSupport.h"
#include "uninstall/ExitCodes.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <functional>
#include <map>
#include <string>

namespace {

using namespace uninstall_tests;
using testing_support::deleteKeyTree;
using testing_support::directoryExists;
using testing_support::fileExists;
using testing_support::keyExists;
using testing_support::programDirectory;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::storedText;
using testing_support::storedValue;
using testing_support::storeValue;
using testing_support::uniqueName;
using testing_support::writeFile;

const char* const sectionOrder[] = {"SHAREDFILES", "STDFILES", "APPFILES", "APPFOLDERS", "APPDIR",
                                    "REGVALUES",   "REGENTRY", "REGDLLS",  "RUNAPPS"};
const char environmentKey[] = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
const char sharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char uninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string folderOf(int csidl) {
    char path[MAX_PATH] = {};
    return SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) ? path : "";
}

std::string windowsFolder() {
    char path[MAX_PATH] = {};
    GetWindowsDirectoryA(path, sizeof path);
    return path;
}

std::string systemFolder() {
    char path[MAX_PATH] = {};
    GetSystemDirectoryA(path, sizeof path);
    return path;
}

// An application folder with the uninstaller, the probe registration program
// and one file of its own beside decoys in every protected place: files in
// the Windows and system folders (one read-only), a document among the
// user's documents, another product's folder, values of the environment, the
// system's environment, the shell's text files, a class, a service, another
// product's uninstall registration and shared count.
class RemovalLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unique_ = uniqueName("Limits");
        appDir_ = root_ / "Vendor\\App";
        CreateDirectoryA((root_ / "Vendor").c_str(), nullptr);
        CreateDirectoryA(appDir_.c_str(), nullptr);
        CreateDirectoryA((root_ / "Other").c_str(), nullptr);
        ASSERT_TRUE(writeFile(appDir_ + "\\uninstall.exe", uninstallerBytes()));
        ASSERT_TRUE(
            writeFile(appDir_ + "\\Regsvr32.exe", readFile(programDirectory() + "\\Regsvr32.exe")));
        ASSERT_TRUE(writeFile(appDir_ + "\\app.txt", "app"));
        windowsDecoy_ = windowsFolder() + "\\" + unique_ + ".ini";
        systemDecoy_ = systemFolder() + "\\" + unique_ + ".dll";
        documents_ = folderOf(CSIDL_PERSONAL);
        ASSERT_FALSE(documents_.empty());
        documentDecoy_ = documents_ + "\\" + unique_ + ".doc";
        otherProduct_ = root_ / "Other";
        for (const std::string& file :
             {windowsDecoy_, systemDecoy_, documentDecoy_, otherProduct_ + "\\data.txt"})
            ASSERT_TRUE(writeFile(file, "decoy")) << file;
        SetFileAttributesA(windowsDecoy_.c_str(), FILE_ATTRIBUTE_READONLY);

        for (const Value& value : decoyValues())
            ASSERT_TRUE(storeValue(value.root, value.subkey, value.name, storedText("decoy")))
                << value.subkey;
    }

    void TearDown() override {
        SetEnvironmentVariableA("START_PROBE_OUTPUT", nullptr);
        SetFileAttributesA(windowsDecoy_.c_str(), FILE_ATTRIBUTE_NORMAL);
        for (const std::string& file : {windowsDecoy_, systemDecoy_, documentDecoy_})
            DeleteFileA(file.c_str());
        for (const Value& value : decoyValues())
            storeValue(value.root, value.subkey, value.name, testing_support::StoredValue());
        deleteKeyTree(HKEY_CLASSES_ROOT, "CLSID\\{" + unique_ + "}");
        deleteKeyTree(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\" + unique_);
        deleteKeyTree(HKEY_LOCAL_MACHINE, uninstallKey + unique_);
        deleteKeyTree(HKEY_LOCAL_MACHINE, uninstallKey + unique_ + " Other");
        deleteKeyTree(HKEY_CURRENT_USER, "Software\\" + unique_);
    }

    struct Value {
        HKEY root;
        std::string subkey;
        std::string name;
    };
    std::vector<Value> decoyValues() const {
        return {{HKEY_CURRENT_USER, "Environment", unique_},
                {HKEY_LOCAL_MACHINE, environmentKey, unique_},
                {HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", unique_},
                {HKEY_CLASSES_ROOT, "CLSID\\{" + unique_ + "}", "x"},
                {HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\" + unique_, "x"},
                {HKEY_LOCAL_MACHINE, uninstallKey + unique_ + " Other", "DisplayName"},
                {HKEY_LOCAL_MACHINE, sharedDllsKey, otherProduct_ + "\\data.txt"},
                {HKEY_CURRENT_USER, "Software", unique_}};
    }

    // Every decoy as it was, one line each.
    std::string decoys() const {
        std::string state;
        for (const std::string& file :
             {windowsDecoy_, systemDecoy_, documentDecoy_, otherProduct_ + "\\data.txt"})
            state += file + "=" + readFile(file) + "\n";
        state += documents_ + (directoryExists(documents_) ? " is there\n" : " is gone\n");
        for (const Value& value : decoyValues())
            state += value.subkey + "," + value.name + "=" +
                     storedValue(value.root, value.subkey, value.name).bytes + "\n";
        return state;
    }

    // A text log of the application's own file and folders with `extra`
    // lines added to their sections.
    std::string log(std::map<std::string, std::string> extra) const {
        extra["APPFILES"] += appDir_ + "\\app.txt\r\n" + appDir_ + "\\setup.log\r\n";
        extra["APPDIR"] += appDir_ + "\r\n";
        std::string text = "[COMMON]\r\nApplication_Name=" + unique_ + "\r\n";
        for (int line = 0; line < 13; ++line)
            text += "\r\n";
        for (const char* section : sectionOrder)
            text += "[" + std::string(section) + "]\r\n" + extra[section];
        return text;
    }

    long uninstall(const std::string& logText) {
        EXPECT_TRUE(writeFile(appDir_ + "\\setup.log", logText));
        return finishProcess(startProcess("\"" + appDir_ + "\\uninstall.exe\" /S"));
    }

    ScratchFolder root_{"limits"};
    std::string unique_, appDir_, windowsDecoy_, systemDecoy_, documents_, documentDecoy_,
        otherProduct_;
};

// Each hostile or damaged line is kept, the decoys with it, while the rest of
// the log is removed and the exit code says that items were left. DLLs are
// unregistered only when the log installed them.
TEST_F(RemovalLimitsTest, WhatIsNotItsOwnStaysAndTheRestGoes) {
    const std::string hkcr = "HKCR,";
    struct Case {
        const char* label;
        std::map<std::string, std::string> lines;
    };
    const Case cases[] = {
        {"a file of the Windows folder", {{"APPFILES", windowsDecoy_ + "\r\n"}}},
        {"a file of the system folder", {{"APPFILES", systemDecoy_ + "\r\n"}}},
        {"\"..\" steps", {{"APPFILES", appDir_ + "\\..\\..\\Other\\data.txt\r\n"}}},
        {"\".\" steps to the documents",
         {{"APPFILES", appDir_ + "\\.\\..\\..\\..\\" + unique_ + ".doc\r\n"}}},
        {"a device form",
         {{"APPFILES", "\\\\.\\UNC\\" + otherProduct_.substr(3) + "\\data.txt\r\n"}}},
        {"the documents folder", {{"APPDIR", documents_ + "\r\n"}}},
        {"the Windows folder", {{"APPFOLDERS", windowsFolder() + "\r\n"}}},
        {"another product's folder above the application folder",
         {{"APPDIR", root_.path() + "\r\n"}}},
        {"the environment", {{"REGVALUES", "HKCU,Environment," + unique_ + "\r\n"}}},
        {"the system's PATH",
         {{"REGVALUES", "HKLM," + std::string(environmentKey) + "," + unique_ + "\r\n"}}},
        {"the text files' open command",
         {{"REGVALUES", hkcr + "txtfile\\shell\\open\\command," + unique_ + "\r\n"},
          {"REGENTRY", hkcr + "txtfile\\shell\\open\\command\r\n"}}},
        {"a class", {{"REGENTRY", hkcr + "CLSID\\{" + unique_ + "}\r\n"}}},
        {"a service",
         {{"REGVALUES", "HKLM,System\\CurrentControlSet\\Services\\" + unique_ + ",x\r\n"}}},
        {"another product's registration",
         {{"REGVALUES", "HKLM," + std::string(uninstallKey) + unique_ + " Other,DisplayName\r\n"}}},
        {"another product's shared count",
         {{"REGVALUES",
           "HKLM," + std::string(sharedDllsKey) + "," + otherProduct_ + "\\data.txt\r\n"}}},
        {"a value of a root's first level", {{"REGVALUES", "HKCU,Software," + unique_ + "\r\n"}}},
        {"a DLL it did not install", {{"REGDLLS", systemDecoy_ + "\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string before = decoys();
        ASSERT_TRUE(writeFile(appDir_ + "\\app.txt", "app"));
        const std::string probeOutput = root_ / "probe.txt";
        SetEnvironmentVariableA("START_PROBE_OUTPUT", probeOutput.c_str());
        // The log names the uninstaller as its own here only to keep it
        // for the next case: it stays as the program that runs.
        EXPECT_EQ(uninstall(log(c.lines)), ExitItemsLeft);
        EXPECT_EQ(decoys(), before);
        EXPECT_FALSE(fileExists(appDir_ + "\\app.txt"));
        EXPECT_FALSE(fileExists(appDir_ + "\\setup.log"));
        EXPECT_FALSE(fileExists(probeOutput)) << readFile(probeOutput);
        DeleteFileA(probeOutput.c_str());
    }
}

// A link inside the application folder is removed, never what it leads to.
TEST_F(RemovalLimitsTest, NothingIsReachedThroughALink) {
    const std::string link = appDir_ + "\\Linked";
    using CreateLink = BOOLEAN(WINAPI*)(LPCSTR, LPCSTR, DWORD);
    const auto createLink = reinterpret_cast<CreateLink>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
    const DWORD directoryLink = 1;
    if (createLink == nullptr || !createLink(link.c_str(), otherProduct_.c_str(), directoryLink))
        GTEST_SKIP() << "no symbolic links here: " << GetLastError();
    const std::string before = decoys();
    EXPECT_EQ(uninstall(log({{"APPFILES", link + "\\data.txt\r\n"}, {"APPDIR", link + "\r\n"}})),
              ExitItemsLeft);
    EXPECT_EQ(decoys(), before);
    EXPECT_FALSE(fileExists(appDir_ + "\\app.txt"));
    RemoveDirectoryA(link.c_str());
}

// Where the log holds its own keys beside the refused ones, its own go.
TEST_F(RemovalLimitsTest, TheProductsOwnKeysGoBesideRefusedOnes) {
    const std::string own = "Software\\" + unique_;
    ASSERT_TRUE(storeValue(HKEY_CURRENT_USER, own + "\\Sub", "Name", storedText("x")));
    ASSERT_TRUE(
        storeValue(HKEY_LOCAL_MACHINE, uninstallKey + unique_, "UninstallString", storedText("x")));
    const std::string before = decoys();
    EXPECT_EQ(uninstall(log(
                  {{"REGVALUES", "HKCU," + own + "\\Sub,Name\r\nHKLM," + uninstallKey + unique_ +
                                     ",UninstallString\r\nHKCU,Environment," + unique_ + "\r\n"},
                   {"REGENTRY", "HKCU," + own + "\\Sub\r\nHKCU," + own + "\r\n"}})),
              ExitItemsLeft);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, own));
    EXPECT_FALSE(
        storedValue(HKEY_LOCAL_MACHINE, uninstallKey + unique_, "UninstallString").present);
    EXPECT_EQ(decoys(), before);
}

// A registry line longer than any the registry holds makes the log unusable;
// a long one within the bound, all commas, is read and resolved at once.
TEST_F(RemovalLimitsTest, LongRegistryLinesAreBoundedAndQuick) {
    const std::string before = decoys();
    EXPECT_EQ(uninstall(log({{"REGVALUES",
                              "HKCU,Software\\" + unique_ + std::string(1000000, ',') + "\r\n"}})),
              ExitUnusableLog);
    EXPECT_TRUE(fileExists(appDir_ + "\\app.txt"));
    const DWORD start = GetTickCount();
    EXPECT_EQ(uninstall(log(
                  {{"REGVALUES", "HKCU,Software\\" + unique_ + std::string(30000, ',') + "\r\n"}})),
              ExitItemsLeft); // the uninstaller and its registration program stay
    EXPECT_FALSE(fileExists(appDir_ + "\\app.txt"));
    EXPECT_LT(GetTickCount() - start, 20000u);
    EXPECT_EQ(decoys(), before);
}

// "/finish" is only for the uninstaller's own copy: with a handle that is not
// its starter's, or a file that is not the starter's program, it touches
// nothing and ends with the command-line code.
TEST_F(RemovalLimitsTest, FinishActsOnlyAsTheUninstallersCopy) {
    const std::string victim = otherProduct_ + "\\data.txt";
    const std::string program = "\"" + appDir_ + "\\uninstall.exe\" /finish ";
    const HANDLE self =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, TRUE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    const std::string handle = std::to_string(reinterpret_cast<ULONG_PTR>(self));
    for (const std::string& arguments :
         {std::string("4 \"") + victim + "\" \"" + otherProduct_ + "\"",
          handle + " \"" + victim + "\" \"" + otherProduct_ + "\""}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(finishProcess(startProcess(program + arguments)), ExitBadCommandLine);
        EXPECT_EQ(readFile(victim), "decoy");
    }
    CloseHandle(self);
}

// Names with tabs, line breaks and commas round-trip: setup logs them so that
// its uninstaller reads the log and removes them.
TEST_F(RemovalLimitsTest, AwkwardRegistryNamesRoundTrip) {
    const std::string own = "Software\\" + unique_;
    const std::string appDir = root_ / "RoundTrip";
    installPackage(unique_, appDir, "TextLogFileFormat=Yes\n",
                   "[APPLICATION_FOLDERS]\n%AppDir%\n"
                   "[APPLICATION_FILES]\nx,uninstall.exe,%AppDir%\\uninstall.exe,0,0,0\n"
                   "[REGISTRY_ENTRIES]\nkey,HKCU," +
                       own + "\\Tab<tab>Key\nvalue,HKCU," + own +
                       "\\Tab<tab>Key,Col<tab>Width,S,1\nvalue,HKCU," + own +
                       "\\Tab<tab>Key,Two<br>Lines,S,2\nvalue,HKCU," + own +
                       "\\Tab<tab>Key,Acme&comma; Inc.,S,3\n",
                   {{"uninstall.exe", uninstallerBytes()}});
    const std::string key = own + "\\Tab\tKey";
    ASSERT_EQ(storedValue(HKEY_CURRENT_USER, key, "Col\tWidth"), storedText("1"));
    ASSERT_EQ(storedValue(HKEY_CURRENT_USER, key, "Two\n\rLines"), storedText("2"));
    ASSERT_EQ(storedValue(HKEY_CURRENT_USER, key, "Acme, Inc."), storedText("3"));

    EXPECT_EQ(finishProcess(startProcess("\"" + appDir + "\\uninstall.exe\" /S")), ExitRemoved);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(waitUntilRemoved(appDir));
    deleteKeyTree(HKEY_LOCAL_MACHINE, uninstallKey + unique_);
}

} // namespace
