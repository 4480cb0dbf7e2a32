// The manifests of the three shipped programs, read back from the built files
// as Windows reads them: resource 1 of type RT_MANIFEST.
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The manifest embedded in `program`; empty when there is none.
std::string embeddedManifest(const std::string& program) {
    // Loading as a data file maps the resources without running the program or resolving its
    // imports; a file that is missing or cannot be loaded gives an empty manifest.
    const HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr)
        return std::string();
    std::string manifest;
    // Only resource id 1 of type 24 (RT_MANIFEST) is looked at; a manifest under any other id
    // reads as none.
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const HGLOBAL loaded = LoadResource(module, found);
        const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (bytes != nullptr)
            manifest.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return manifest;
}

// For each program, the embedded manifest must exist, request the listed execution level and
// contain every expected fragment verbatim, so any change in spacing or quoting fails the test.
TEST(ProgramManifest, EachProgramAsksForItsRightsAndDeclaresTodaysWindows) {
    const struct {
        const char* program;
        const char* level;
    } programs[] = {
        {"setup.exe", "requireAdministrator"},
        {"uninstall.exe", "requireAdministrator"},
        {"vantra.exe", "asInvoker"},
    };
    const char* const expected[] = {
        "uiAccess=\"false\"",
        // Windows Vista, 7, 8, 8.1, and 10 and 11.
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">system"
        "</dpiAwareness>",
    };
    for (const auto& p : programs) {
        // Tags each failure below with the program's name.
        SCOPED_TRACE(p.program);
        const std::string manifest =
            embeddedManifest(testing_support::programDirectory() + "\\..\\" + p.program);
        ASSERT_FALSE(manifest.empty());
        // The closing quote in the searched text keeps a level that merely begins with the
        // expected word from passing.
        EXPECT_NE(manifest.find(std::string("<requestedExecutionLevel level=\"") + p.level + "\""),
                  std::string::npos)
            << manifest;
        for (const char* text : expected)
            EXPECT_NE(manifest.find(text), std::string::npos) << text;
    }
}

} // namespace
