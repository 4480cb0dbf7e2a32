// The shipped 32-bit programs, run by the emulated 32-bit Wine of
// tools/test32.sh, watched and answered from this 64-bit driver as a person
// would: the box each one shows when it cannot go on, and its whole exit code.
// SETUP_I686_DIR names the folder of the i686 build.

#include "tests/support/DialogDriver.h"
#include "tests/support/Processes.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::clickButton;
using testing_support::ScratchFolder;
using testing_support::staticTexts;
using testing_support::waitForWindow;

// A 32-bit process start costs seconds under the emulator, not milliseconds.
constexpr DWORD kStartMs = 60000;

std::string i686Program(const char* name) {
    const char* folder = std::getenv("SETUP_I686_DIR");
    return folder == nullptr ? std::string() : std::string(folder) + "\\" + name;
}

// The i686 build's program, checked to be a 32-bit x86 image.
void expectI386Image(const std::string& program) {
    DWORD kind = 0;
    ASSERT_TRUE(GetBinaryTypeA(program.c_str(), &kind)) << program;
    EXPECT_EQ(kind, static_cast<DWORD>(SCS_32BIT_BINARY)) << program;
}

TEST(EmulatedVantra, WithoutASpreadsheetApplicationShowsItsBoxAndEndsWithOne) {
    const std::string built = i686Program("vantra.exe");
    ASSERT_NO_FATAL_FAILURE(expectI386Image(built));
    ScratchFolder folder;
    const std::string launcher = folder / "vantra.exe";
    ASSERT_TRUE(CopyFileA(built.c_str(), launcher.c_str(), FALSE));
    std::ofstream(folder / "vantra.xls", std::ios::binary) << "workbook";

    HANDLE process = testing_support::startProcess("\"" + launcher + "\"");
    ASSERT_NE(process, nullptr);
    HWND box = waitForWindow("#32770", "Vantra", kStartMs);
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> texts = staticTexts(box);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(
        texts.back().rfind("Could not start the spreadsheet application (Excel.Application).", 0),
        0u)
        << texts.back();
    EXPECT_NE(texts.back().find("Error 0x800401F3: Invalid class string"), std::string::npos)
        << texts.back();
    clickButton(box, IDOK);
    EXPECT_EQ(testing_support::finishProcess(process, kStartMs), 1);
}

TEST(EmulatedSetup, AMissingSetupIniShowsOneBoxAndEndsWithMinusOne) {
    const std::string built = i686Program("setup.exe");
    ASSERT_NO_FATAL_FAILURE(expectI386Image(built));
    ScratchFolder folder;
    wizard_tests::SetupRun setup(folder.path(), {}, built);
    ASSERT_TRUE(setup.started());
    HWND box = waitForWindow("#32770", "Error", kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(staticTexts(box), (std::vector<std::string>{"Can not open file: \"Setup.ini\""}));
    EXPECT_EQ(FindWindowA("ZuSetup", nullptr), nullptr);
    clickButton(box, IDOK);
    const std::optional<DWORD> code = setup.exitCode(kStartMs);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, static_cast<DWORD>(-1));
    EXPECT_EQ(FindWindowA("#32770", "Error"), nullptr);
}

} // namespace
