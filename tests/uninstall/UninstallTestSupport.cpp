/*
 * Lays out an installable package, installs it through the install engine on hidden windows, and
 * reads the uninstaller that the build made, so tests can set up real installations. fileTree and
 * registryTree turn a folder or a registry key into text, recursing depth-first, so tests can
 * compare the state before and after an uninstall as strings.
 */
#include "tests/uninstall/UninstallTestSupport.h"

#include "setup/config/SetupContext.h"
#include "setup/install/InstallEngine.h"
#include "tests/config/PackageFolder.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstdio>

namespace uninstall_tests {

using namespace install_tests;

void installPackage(const std::string& product, const std::string& appDir,
                    const std::string& setupInfo, const std::string& sections,
                    const std::vector<Member>& members, const std::string& language) {
    // Setup.ini has the uninstaller switched on and takes the caller's extra SETUP_INFO keys and
    // sections appended verbatim.
    config_tests::PackageFolder package("package");
    package.write("Setup.ini", "[GENERAL_INFO]\nProductName=" + product +
                                   "\n[SETUP_INFO]\nDefaultInstallationPath=" + appDir +
                                   "\nAddRemoveProgramsDescription=" + product +
                                   "\nEnableUninstaller=Yes\n" + setupInfo + sections);
    package.write("English.dat", "[STRINGS]\n1=x\n" + language);
    {
        // The inner scope ends the writer, so setup.zip is complete before package.load reads the
        // package.
        ArchiveWriter writer(package.file("setup.zip"));
        for (const Member& member : members)
            ASSERT_TRUE(writer.add(member.first, member.second, dosDateTime(2004, 3, 1, 12, 0, 0)));
        ASSERT_TRUE(writer.close());
    }
    std::unique_ptr<SetupContext> context = package.load();
    // The engine needs a page window, two progress bars and a status text; hidden windows satisfy
    // it without showing anything.
    PageWindow page;
    HiddenWindow overallBar(PROGRESS_CLASSA), itemBar(PROGRESS_CLASSA), statusText("STATIC");
    InstallEngine engine(page.get(), *context, overallBar.get(), itemBar.get(), statusText.get());
    engine.start();
    // The engine reports to the page window, so messages are pumped on this thread until the page
    // has recorded a command, for up to 60 seconds; only then is the engine thread waited on, for
    // up to 10 seconds.
    ASSERT_TRUE(
        testing_support::pumpMessagesUntil([&page] { return !page.commands().empty(); }, 60000));
    ASSERT_EQ(engine.wait(10000), WAIT_OBJECT_0);
}

std::string uninstallerBytes() {
    // The uninstaller is looked for one folder above the test program's directory.
    return readFile(programDirectory() + "\\..\\uninstall.exe");
}

std::string fileTree(const std::string& folder) {
    std::string tree;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    // A missing or unreadable folder gives an empty string.
    if (search == INVALID_HANDLE_VALUE)
        return tree;
    do {
        const std::string name = data.cFileName;
        // Skipping "." and ".." keeps the recursion from looping on the folder itself or its
        // parent.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        // A folder's line ends with a backslash and is followed by its own contents; a file line
        // has only the low 32 bits of its size.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            tree += path + "\\\n" + fileTree(path);
        else
            tree += path + " " + std::to_string(data.nFileSizeLow) + "\n";
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return tree;
}

std::string registryTree(HKEY root, const std::string& subkey) {
    HKEY key = nullptr;
    // A key that cannot be opened for reading gives an empty string, the same as a missing one.
    if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    std::string tree = subkey + "\n";
    for (DWORD index = 0;; ++index) {
        char name[16384];
        // Both lengths are reset on each pass because every call overwrites them with what it
        // read.
        DWORD nameLength = sizeof name;
        BYTE bytes[4096];
        DWORD size = sizeof bytes;
        DWORD type = 0;
        // The loop ends at the first call that does not succeed, normally when there are no more
        // values.
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, bytes, &size) !=
            ERROR_SUCCESS)
            break;
        // Each value is indented two spaces, with its name, numeric type and raw data bytes.
        tree += "  " + std::string(name, nameLength) + " " + std::to_string(type) + " " +
                std::string(reinterpret_cast<char*>(bytes), size) + "\n";
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // Each subkey is opened again from the root under its full path, and its lines follow the
        // parent's.
        tree += registryTree(root, subkey + "\\" + std::string(name, nameLength));
    }
    RegCloseKey(key);
    return tree;
}

} // namespace uninstall_tests
