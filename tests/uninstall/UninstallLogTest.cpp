/*
 * Runs a copy of the built uninstaller as a child process against hand-written setup.log files, in
 * text form and in complemented form, and checks what it removes, what it leaves and which exit
 * code it returns. The fixture's SetUp creates a fresh HKCU key and a scratch folder holding the
 * uninstaller and app.txt; TearDown deletes the key. Its helpers assemble a log from a [COMMON]
 * block and eight sections in a fixed order. Each test builds variants of one good log and
 * compares exit codes, files, registry keys and log bytes after every run.
 */
#include "tests/support/Registry.h"
#include "tests/support/TestFiles.h"
#include "tests/uninstall/UninstallTestSupport.h"
#include "uninstall/ExitCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace uninstall_tests;
using testing_support::fileExists;
using testing_support::keyExists;
using testing_support::programDirectory;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::uniqueName;
using testing_support::writeFile;

// A log beside a copy of the uninstaller that names one file and one
// registry key; the cases break it in one place each.
class UninstallLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The unique name keeps repeated or parallel runs from sharing a key; TearDown deletes the
        // whole tree under it.
        key_ = "Software\\" + uniqueName("UninstallLog");
        HKEY key = nullptr;
        // The key has to exist before each test so a case can check whether the uninstaller kept
        // it or removed it.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ASSERT_TRUE(writeFile(folder_ / "uninstall.exe", uninstallerBytes()));
        ASSERT_TRUE(writeFile(folder_ / "app.txt", "app"));
    }
    void TearDown() override { testing_support::deleteKeyTree(HKEY_CURRENT_USER, key_); }

    // A log in text form with `sections` after [COMMON] (defaults: the file
    // and the key).
    std::string log(const std::string& common, const std::string& sections) const {
        return "[COMMON]\r\n" + common + sections;
    }
    // The name line followed by 13 empty lines; the test on commas in names reuses these empty
    // lines under another name.
    std::string common() const {
        std::string text = "Application_Name=Log test\r\n";
        for (int line = 0; line < 13; ++line)
            text += "\r\n";
        return text;
    }
    // Sections always come in this order, with files under [APPFILES], keys under [REGENTRY] and
    // commands under [RUNAPPS]; "[SHAREDFILES]\r\n" and "[STDFILES]\r\n" take the first 15 + 12 =
    // 27 characters.
    std::string sections(const std::string& appFiles, const std::string& regEntry,
                         const std::string& runApps = "") const {
        return "[SHAREDFILES]\r\n[STDFILES]\r\n[APPFILES]\r\n" + appFiles +
               "[APPFOLDERS]\r\n[APPDIR]\r\n[REGVALUES]\r\n[REGENTRY]\r\n" + regEntry +
               "[REGDLLS]\r\n[RUNAPPS]\r\n" + runApps;
    }
    std::string goodLog() const {
        return log(common(), sections(folder_ / "app.txt\r\n", "HKCU," + key_ + "\r\n"));
    }

    // The program path is quoted, so a scratch folder with spaces stays one argument; the result
    // is compared against the uninstaller's exit codes.
    long runUninstaller(const std::string& arguments = "/S") const {
        return finishProcess(startProcess("\"" + folder_ / "uninstall.exe\" " + arguments));
    }

    ScratchFolder folder_{"log"};
    std::string key_;
};

// Each byte becomes 255 minus itself, so 'a' (97) becomes 158; applying it twice gives back the
// text. The tests use it to write the encoded form of a log.
std::string complemented(std::string text) {
    for (char& c : text)
        c = static_cast<char>(255 - static_cast<unsigned char>(c));
    return text;
}

// Bad input changes nothing: the named file and key stay, no program runs,
// and the exit code tells a missing log from an unusable one.
TEST_F(UninstallLogTest, ABadLogChangesNothing) {
    // These file and key lines are reused by most cases, so each case differs from the good log in
    // one place.
    const std::string file = folder_ / "app.txt\r\n";
    const std::string key = "HKCU," + key_ + "\r\n";
    const std::string good = goodLog();
    const std::string probeOutput = folder_ / "probe.txt";
    const struct {
        const char* name;
        std::string bytes; // "<none>": no log at all
        long exitCode;
    } cases[] = {
        {"no log", "<none>", ExitNoLog},
        {"empty", "", ExitUnusableLog},
        {"cut inside a line", good.substr(0, good.size() - 12), ExitUnusableLog},
        {"cut after a section", good.substr(0, good.find("[REGDLLS]")), ExitUnusableLog},
        {"garbled bytes", std::string("\x01\x9f\xff garbage\r\n", 13), ExitUnusableLog},
        {"encoded, LF line ends",
         complemented(log(common(), sections(file, key)).substr(0, 10) + "\nx\n"), ExitUnusableLog},
        {"a zero byte", log(common(), sections(folder_ / std::string("a\0b\r\n", 5), key)),
         ExitUnusableLog},
        {"twelve dialog lines", log(common().substr(2), sections(file, key)), ExitUnusableLog},
        {"sections out of order",
         log(common(), "[STDFILES]\r\n[SHAREDFILES]\r\n" + sections(file, key).substr(27)),
         ExitUnusableLog},
        {"relative path", log(common(), sections("app.txt\r\n" + file, key)), ExitUnusableLog},
        {"path too long",
         log(common(), sections("C:\\" + std::string(300, 'a') + "\r\n" + file, key)),
         ExitUnusableLog},
        {"wildcard", log(common(), sections(folder_ / "*.txt\r\n", key)), ExitUnusableLog},
        {"key without root", log(common(), sections(file, key_ + "\r\n")), ExitUnusableLog},
        {"unknown root", log(common(), sections(file, "HKXX," + key_ + "\r\n" + key)),
         ExitUnusableLog},
        {"root in lower case", log(common(), sections(file, "hkcu," + key_ + "\r\n")),
         ExitUnusableLog},
        {"a command that is not BeforeUninstall",
         log(common(),
             sections(file, key, "AfterInstall=" + programDirectory() + "\\run_probe.exe\r\n")),
         ExitUnusableLog},
    };
    // The probe program run from [RUNAPPS] is pointed at probeOutput through this variable; the
    // file appearing would mean a command was run.
    SetEnvironmentVariableA("START_PROBE_OUTPUT", probeOutput.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's log is removed so the "no log" case really has none and every other
        // case starts from its own bytes.
        DeleteFileA((folder_ / "setup.log").c_str());
        if (c.bytes != "<none>") {
            ASSERT_TRUE(writeFile(folder_ / "setup.log", c.bytes));
        }

        EXPECT_EQ(runUninstaller(), c.exitCode);

        EXPECT_EQ(readFile(folder_ / "app.txt"), "app");
        EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, key_));
        EXPECT_FALSE(fileExists(probeOutput));
        if (c.bytes != "<none>") {
            // The uninstaller must leave even an unusable log byte for byte as it was.
            EXPECT_EQ(readFile(folder_ / "setup.log"), c.bytes);
        }
    }
    // Clears the variable so later tests and processes do not inherit it.
    SetEnvironmentVariableA("START_PROBE_OUTPUT", nullptr);
}

// The same log read as text and encoded, found beside the uninstaller or
// named on the command line; the uninstaller itself is not in the log, so it
// stays.
TEST_F(UninstallLogTest, ATextOrEncodedLogRemovesWhatItNames) {
    const struct {
        const char* name;
        bool encoded;
        const char* logName;
        const char* arguments;
    } cases[] = {{"text beside", false, "setup.log", "/S"},
                 {"encoded beside", true, "setup.log", "-s"},
                 {"encoded, named", true, "other.log", "/s \"%s\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case removed the file and key, so both are restored before each run.
        ASSERT_TRUE(writeFile(folder_ / "app.txt", "app"));
        testing_support::deleteKeyTree(HKEY_CURRENT_USER, key_);
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(created);
        const std::string logPath = folder_ / c.logName;
        // The log lists itself under [APPFILES], which is why it is expected to be gone
        // afterwards.
        const std::string text = log(common(), sections(folder_ / "app.txt\r\n" + logPath + "\r\n",
                                                        "HKCU," + key_ + "\r\n"));
        ASSERT_TRUE(writeFile(logPath, c.encoded ? complemented(text) : text));
        std::string arguments = c.arguments;
        // Only the named case has a slot; it is replaced by the log path, which stays inside the
        // quotes.
        const std::string::size_type slot = arguments.find("%s");
        if (slot != std::string::npos)
            arguments.replace(slot, 2, logPath);

        // The lower-case and dash forms of the switch are expected to act like /S.
        EXPECT_EQ(runUninstaller(arguments), ExitRemoved);

        EXPECT_FALSE(fileExists(folder_ / "app.txt"));
        EXPECT_FALSE(fileExists(logPath));
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, key_));
        EXPECT_TRUE(fileExists(folder_ / "uninstall.exe"));
    }
}

// A product name may hold commas, and so may a value name: the product's
// registration key "...\Uninstall\Acme, Inc." and its values are found and
// removed. The
// longest key a value line names decides: a value that is gone already is not
// looked for in the key named by the text before a comma of the product name,
// which belongs to someone else.
TEST_F(UninstallLogTest, RegistryEntriesWithCommasInTheirNamesAreRemoved) {
    using testing_support::storedText;
    using testing_support::storedValue;
    using testing_support::storeValue;
    // The text after the last backslash of key_ makes the product name unique to this run.
    const std::string acme = "Acme" + key_.substr(key_.rfind('\\') + 1);
    const std::string uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const std::string registration = uninstallKey + acme + ", Inc.";
    // Splitting "HKLM,...\\<acme>, Inc.,DisplayName" at the first comma after the product name
    // would give this key and the value " Inc.,DisplayName", which the test expects to survive.
    const std::string lookalike = uninstallKey + acme;
    ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, registration, "UninstallString", storedText("x")));
    ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, registration, "Size, in KB", storedText("12")));
    // An empty name is the key's default value, which the log names "(Default)".
    ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, registration, "", storedText("default")));
    ASSERT_TRUE(
        storeValue(HKEY_LOCAL_MACHINE, lookalike, " Inc.,DisplayName", storedText("other")));
    std::string values;
    // DisplayName was never stored under the registration key, so it is the value that is already
    // gone.
    for (const char* name : {"UninstallString", "Size, in KB", "(Default)", "DisplayName"})
        values += "HKLM," + registration + "," + name + "\r\n";
    ASSERT_TRUE(writeFile(
        folder_ / "setup.log",
        log("Application_Name=" + acme + ", Inc.\r\n" + common().substr(common().find("\r\n") + 2),
            "[SHAREDFILES]\r\n[STDFILES]\r\n[APPFILES]\r\n"
            "[APPFOLDERS]\r\n[APPDIR]\r\n[REGVALUES]\r\n" +
                values + "[REGENTRY]\r\nHKLM," + registration + "\r\n[REGDLLS]\r\n[RUNAPPS]\r\n")));

    // Results are read before the HKLM keys are deleted, so a failed expectation still leaves no
    // keys behind.
    const long exitCode = runUninstaller();
    const bool registrationLeft = keyExists(HKEY_LOCAL_MACHINE, registration);
    const testing_support::StoredValue other =
        storedValue(HKEY_LOCAL_MACHINE, lookalike, " Inc.,DisplayName");
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE, registration);
    testing_support::deleteKeyTree(HKEY_LOCAL_MACHINE, lookalike);

    EXPECT_EQ(exitCode, ExitRemoved);
    EXPECT_FALSE(registrationLeft);
    EXPECT_EQ(other, storedText("other"));
}

// A key that gained a value the log does not list stays, is reported by the
// exit code, and the rest goes; an unknown switch changes nothing.
TEST_F(UninstallLogTest, ForeignContentStaysAndUnknownSwitchesAreRefused) {
    ASSERT_TRUE(writeFile(folder_ / "setup.log", goodLog()));
    // An unknown switch alone must stop the run before anything is removed.
    EXPECT_EQ(runUninstaller("/S /X"), ExitBadCommandLine);
    EXPECT_TRUE(fileExists(folder_ / "app.txt"));

    // "Mine" is not in the log, so the key now holds foreign content.
    ASSERT_TRUE(testing_support::storeValue(HKEY_CURRENT_USER, key_, "Mine",
                                            testing_support::storedText("user")));
    // The listed file still goes even though the key has to stay.
    EXPECT_EQ(runUninstaller(), ExitItemsLeft);
    EXPECT_FALSE(fileExists(folder_ / "app.txt"));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, key_));
}

} // namespace

namespace {

// /VERYSILENT removes as /S does and ends with the codes deployment tools
// read; /LOG=<file> says what happened.
TEST_F(UninstallLogTest, VerySilentEndsWithDeploymentCodesAndLogsTheRun) {
    const std::string diagnostic = folder_ / "removal.log";
    const struct {
        const char* situation;
        std::string arguments;
        bool withLog;
        long code;
        const char* logged;
    } cases[] = {
        {"unknown switch", "/VERYSILENT /X", true, 87,
         "The command line is not understood: unknown switch /X"},
        {"no uninstall log", "-verysilent", false, 1603, "There is no uninstall log"},
        {"removed", "/VERYSILENT", true, 0, "Uninstall log: "},
    };
    // The cases run in order, and only the last one removes anything, so the file and key are
    // checked once after the loop.
    for (const auto& c : cases) {
        if (c.withLog) {
            ASSERT_TRUE(writeFile(folder_ / "setup.log", goodLog()));
        } else {
            DeleteFileA((folder_ / "setup.log").c_str());
        }
        // The /LOG= switch is quoted as a whole, so a path with spaces stays one argument.
        EXPECT_EQ(runUninstaller(c.arguments + " \"/LOG=" + diagnostic + "\""), c.code)
            << c.situation;
        const std::string text = readFile(diagnostic);
        // The diagnostic file must contain both the case's message and a line with the same exit
        // code the process returned.
        EXPECT_NE(text.find(c.logged), std::string::npos) << c.situation << "\n" << text;
        EXPECT_NE(text.find("Exit code " + std::to_string(c.code) + "\r\n"), std::string::npos)
            << c.situation << "\n"
            << text;
    }
    EXPECT_FALSE(fileExists(folder_ / "app.txt"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, key_));
}

} // namespace
