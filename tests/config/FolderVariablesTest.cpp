/*
 * Tests that the folder variables of a SetupContext match what Windows reports through other
 * calls: shell item lists, the system and temp directory calls, and the CurrentVersion registry
 * values. setProgramFilesVariable, setFolderVariables and setCommonFilesVariable fill a context,
 * whose values, trailing backslashes and fall-backs are then compared. probeFolders runs
 * folder_probe.exe as a fresh process with the Wine version set in the registry and reads its
 * name=value lines. This lets per-user and common folders be compared between an NT system and
 * Windows 98.
 */
#include "setup/config/FolderVariables.h"
#include "setup/config/SetupContext.h"
#include "tests/support/Processes.h"
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <string>

namespace {

using testing_support::programDirectory;
using testing_support::runProcess;
using testing_support::SavedValue;

// A shell folder through another route than the engine's (the folder's item
// list, through the shell's namespace), without a trailing '\'.
std::string shellPath(int csidl) {
    // SHGetSpecialFolderLocation allocates the item list, which is freed with CoTaskMemFree once
    // the path is copied; a failure or a missing folder gives an empty string.
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr)
        return "";
    char path[MAX_PATH] = {};
    const BOOL found = SHGetPathFromIDListA(items, path);
    CoTaskMemFree(items);
    if (!found)
        return "";
    std::string folder = path;
    if (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

const char* const currentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// The folder variables as seen by a fresh process, with Wine reporting
// `windowsVersion` (empty: Wine's default, an NT system).
std::map<std::string, std::string> probeFolders(const std::string& windowsVersion,
                                                const std::string& outputName) {
    const std::string output = programDirectory() + "\\" + outputName;
    // Any old output file is removed first, so a probe that writes nothing leaves no stale values.
    DeleteFileA(output.c_str());
    {
        // The braced scope limits the changed Wine version to the probe's run; an empty version
        // removes the value so that Wine uses its default.
        SavedValue version(HKEY_CURRENT_USER, "Software\\Wine", "Version");
        if (windowsVersion.empty())
            version.remove();
        else
            version.setText(windowsVersion);
        // A negative result from runProcess gives an empty map, which the tests assert against.
        if (runProcess("\"" + programDirectory() + "\\folder_probe.exe\" \"" + output + "\"",
                       60000) < 0)
            return {};
    }
    std::map<std::string, std::string> values;
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // Each line is split at its first '='. A line without one gives npos, and npos + 1 wraps
        // to 0, so both key and value become the whole line.
        const auto equals = line.find('=');
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    DeleteFileA(output.c_str());
    return values;
}

TEST(FolderVariables, ComeFromTheShellTheSystemAndTheRegistry) {
    SetupContext context;
    setProgramFilesVariable(context);
    setFolderVariables(context);
    setCommonFilesVariable(context);

    // The expected values come straight from the system calls, and GetTempPathA returns its path
    // with a trailing backslash.
    char windows[MAX_PATH] = {}, system[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    GetSystemDirectoryA(system, sizeof system);
    GetTempPathA(sizeof temp, temp);
    const std::string appData = shellPath(CSIDL_APPDATA);
    const std::string programs = shellPath(CSIDL_PROGRAMS);
    const std::string commonPrograms = shellPath(CSIDL_COMMON_PROGRAMS);
    ASSERT_FALSE(programs.empty());

    const struct {
        const char* name;
        std::string value;
    } expected[] = {
        {"SetupDir", programDirectory()},
        {"WinDir", windows},
        {"WinSysDir", system},
        {"Desktop", shellPath(CSIDL_DESKTOPDIRECTORY)},
        {"StartUp", shellPath(CSIDL_STARTUP)},
        {"StartMenu", shellPath(CSIDL_STARTMENU)},
        {"StartMenuPrograms", programs},
        {"AppSCFolder", programs + "\\%OutputProgramGroup%"},
        {"CommonDesktop", shellPath(CSIDL_COMMON_DESKTOPDIRECTORY)},
        {"CommonStartUp", shellPath(CSIDL_COMMON_STARTUP)},
        {"CommonStartMenu", shellPath(CSIDL_COMMON_STARTMENU)},
        {"ApplicationData", appData},
        {"ControlPanel", ""},
        {"Favorites", shellPath(CSIDL_FAVORITES)},
        {"MyDocuments", shellPath(CSIDL_PERSONAL)},
        {"CommonStartMenuPrograms", commonPrograms},
        {"CommonAppSCFolder", commonPrograms + "\\%OutputProgramGroup%"},
        {"QuickLaunchBar", appData + "\\Microsoft\\Internet Explorer\\Quick Launch"},
        {"TempDir", temp},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(context.getVariable(e.name, false), e.value) << e.name;
        const std::string value = context.getVariable(e.name, false);
        // Every folder but TempDir must lack a trailing backslash; empty values such as
        // ControlPanel are skipped.
        if (std::string(e.name) != "TempDir" && !value.empty()) {
            EXPECT_NE(value.back(), '\\') << e.name;
        }
    }
    EXPECT_EQ(context.getVariable("TempDir", false).back(), '\\');

    // The program group is looked up whenever the folder is expanded.
    context.setOutputProgramGroup("Acme Tools");
    // Passing true expands the stored %OutputProgramGroup%, while false, as above, returns it
    // unexpanded.
    EXPECT_EQ(context.getVariable("AppSCFolder", true), programs + "\\Acme Tools");
    context.setOutputProgramGroup("Tools");
    EXPECT_EQ(context.getVariable("AppSCFolder", true), programs + "\\Tools");
    EXPECT_EQ(context.getVariable("CommonAppSCFolder", true), commonPrograms + "\\Tools");

    // TempDir ends in a backslash, so a file name follows %TempDir% directly with no separator.
    std::string tempFile = "%TempDir%setup.tmp";
    context.expandVariables(tempFile);
    EXPECT_EQ(tempFile, std::string(temp) + "setup.tmp");
}

TEST(FolderVariables, ProgramFoldersAreReadFromTheRegistryWithFixedFallBacks) {
    SavedValue programFiles(HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir");
    SavedValue commonFiles(HKEY_LOCAL_MACHINE, currentVersion, "CommonFilesDir");

    // A %...% in the registry text is copied as it stands, not expanded.
    programFiles.setText("D:\\Apps %Unexpanded%");
    commonFiles.setText("D:\\Apps\\Shared");
    SetupContext configured;
    setProgramFilesVariable(configured);
    setCommonFilesVariable(configured);
    EXPECT_EQ(configured.getVariable("ProgramFiles", false), "D:\\Apps %Unexpanded%");
    EXPECT_EQ(configured.getVariable("CommonFiles", false), "D:\\Apps\\Shared");

    // With both values removed, fixed default paths are used instead.
    programFiles.remove();
    commonFiles.remove();
    SetupContext missing;
    setProgramFilesVariable(missing);
    setCommonFilesVariable(missing);
    EXPECT_EQ(missing.getVariable("ProgramFiles", false), "C:\\Program Files");
    EXPECT_EQ(missing.getVariable("CommonFiles", false), "C:\\Program Files\\Common Files");
}

TEST(FolderVariables, CommonFoldersFallBackToThePerUserOnesOnWindows98) {
    // On the default NT system per-user and common folders differ, which the next asserts confirm
    // so that the Windows 98 equality means something.
    const auto nt = probeFolders("", "folders-nt.txt");
    const auto win98 = probeFolders("win98", "folders-98.txt");
    ASSERT_FALSE(nt.empty());
    ASSERT_FALSE(win98.empty());

    EXPECT_NE(nt.at("CommonDesktop"), nt.at("Desktop"));
    EXPECT_NE(nt.at("CommonStartMenuPrograms"), nt.at("StartMenuPrograms"));
    const struct {
        const char* common;
        const char* perUser;
    } pairs[] = {
        {"CommonDesktop", "Desktop"},         {"CommonStartUp", "StartUp"},
        {"CommonStartMenu", "StartMenu"},     {"CommonStartMenuPrograms", "StartMenuPrograms"},
        {"CommonAppSCFolder", "AppSCFolder"},
    };
    // Under win98 each common folder, CommonAppSCFolder included, equals its per-user counterpart.
    for (const auto& pair : pairs)
        EXPECT_EQ(win98.at(pair.common), win98.at(pair.perUser)) << pair.common;
}

} // namespace
