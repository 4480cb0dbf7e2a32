/*
 * Tests the shared-DLL use counts kept as values under the SharedDLLs key of HKEY_LOCAL_MACHINE,
 * and the self-registration that starts Regsvr32.exe. SharedCountTest gives each test its own
 * value name, made from the test's name, and deletes that value before and after the test, so no
 * count carries from one test to the next. SelfRegisterTest and RegistrationFlagsTest point
 * START_PROBE_OUTPUT at a file and then read back the lines that the started program writes there.
 * RegistrationFlagsTest builds a one-member archive and feeds install lines to FileInstaller. It
 * then checks the stored count, the recorded command line and the uninstall log sections.
 */
#include "setup/config/SetupContext.h"
#include "setup/install/files/FileInstaller.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/system/SharedDll.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace install_tests;
using testing_support::keyExists;
using testing_support::stored;
using testing_support::storedValue;
using testing_support::StoredValue;
using testing_support::storeValue;

const char sharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// A fresh prefix may lack the key; the tests that read it before any count is
// written make it.
void ensureSharedDllsKey() {
    // RegCreateKeyExA opens the key when it exists and creates it when it does not, so this call
    // is harmless on every run. The handle is only needed so that it can be closed.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, sharedDllsKey, 0, nullptr, 0, KEY_READ, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

void deleteValue(const std::string& name) {
    // Storing a default StoredValue removes the value. The "last user" case below relies on this
    // too, since it expects that same empty value once the count has gone to zero.
    storeValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name, StoredValue());
}

// The count stored for `name`; -1 when there is no REG_DWORD of that name.
long storedCount(const std::string& name) {
    const StoredValue value = storedValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name);
    // Anything other than a 4-byte REG_DWORD reads as -1, including a 4-byte REG_BINARY count.
    // Tests that care about the type compare storedValue directly.
    if (!value.present || value.type != REG_DWORD || value.bytes.size() != 4)
        return -1;
    DWORD count = 0;
    // The four bytes are copied in machine order, the same order the bytes lambda further down
    // uses to write them.
    std::memcpy(&count, value.bytes.data(), 4);
    return static_cast<long>(count);
}

std::string testName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class SharedCountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureSharedDllsKey();
        // The path only names a registry value. No file is made there, and the test's own name
        // keeps the values of different tests apart.
        name_ = "C:\\install-tests\\" + testName() + ".dll";
        // Deleting first clears any count left behind by an earlier run that stopped before
        // TearDown.
        deleteValue(name_);
    }
    void TearDown() override { deleteValue(name_); }

    std::string name_;
};

// With no value present, the first install gives 1 and the second gives 2. The stored REG_DWORD
// then reads 2.
TEST_F(SharedCountTest, MissingValueStartsAtOneAndEachInstallAddsOne) {
    EXPECT_EQ(incrementSharedCount(name_), 1);
    EXPECT_EQ(incrementSharedCount(name_), 2);
    EXPECT_EQ(storedCount(name_), 2);
}

TEST_F(SharedCountTest, ValueThatIsNotAFourByteNumberStartsAgainAtOne) {
    const DWORD seven = 7;
    struct Case {
        DWORD type;
        std::string data;
        long expected;
    };
    // Only the REG_DWORD case counts on, going from 7 to 8. An 8-byte string ("1234567" plus its
    // NUL), a 2-byte string and a 2-byte binary are no counts, so each starts again at 1.
    const Case cases[] = {
        {REG_DWORD, std::string(reinterpret_cast<const char*>(&seven), 4), 8},
        {REG_SZ, std::string("1234567", 8), 1},
        {REG_SZ, std::string("7", 2), 1}, // short enough to fit, still not a count
        {REG_BINARY, std::string("\x05", 2), 1},
    };
    for (const Case& c : cases) {
        // Each case writes its own value first, so the count left by the case before it plays no
        // part.
        ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name_, stored(c.type, c.data)));
        EXPECT_EQ(incrementSharedCount(name_), c.expected) << "type " << c.type;
        EXPECT_EQ(storedCount(name_), c.expected) << "type " << c.type;
    }
}

// Some installers store the count as 4-byte REG_BINARY: it counts like a
// REG_DWORD, up at installation and down at removal, and keeps its type.
// Other types and sizes are no count: installation starts them again at 1
// (a REG_DWORD), removal leaves them alone.
TEST_F(SharedCountTest, AFourByteBinaryCountsLikeADwordAndKeepsItsType) {
    // Gives the four bytes of a DWORD in memory order, the form in which REG_DWORD and 4-byte
    // REG_BINARY counts are stored.
    const auto bytes = [](DWORD number) {
        return std::string(reinterpret_cast<const char*>(&number), 4);
    };
    struct Case {
        const char* label;
        DWORD type;
        std::string data;
        std::int32_t read;     // sharedCount and decrementSharedCount of it
        StoredValue installed; // after incrementSharedCount
        StoredValue removed;   // after decrementSharedCount instead
    };
    // Take the "binary" case: it reads 7, an install stores 8 and keeps REG_BINARY, and a removal
    // stores 6. In "binary, last user", a removal from 1 to 0 leaves no value at all. Every other
    // case reads -1: an install replaces it with REG_DWORD 1, and a removal leaves its type and
    // bytes untouched.
    const Case cases[] = {
        {"dword", REG_DWORD, bytes(7), 7, stored(REG_DWORD, bytes(8)), stored(REG_DWORD, bytes(6))},
        {"binary", REG_BINARY, bytes(7), 7, stored(REG_BINARY, bytes(8)),
         stored(REG_BINARY, bytes(6))},
        {"binary, last user", REG_BINARY, bytes(1), 1, stored(REG_BINARY, bytes(2)), StoredValue()},
        {"binary, 2 bytes", REG_BINARY, std::string("\x07\x00", 2), -1, stored(REG_DWORD, bytes(1)),
         stored(REG_BINARY, std::string("\x07\x00", 2))},
        {"binary, 8 bytes", REG_BINARY, bytes(7) + bytes(0), -1, stored(REG_DWORD, bytes(1)),
         stored(REG_BINARY, bytes(7) + bytes(0))},
        {"string, 4 bytes", REG_SZ, std::string("123", 4), -1, stored(REG_DWORD, bytes(1)),
         stored(REG_SZ, std::string("123", 4))},
        {"big-endian", REG_DWORD_BIG_ENDIAN, bytes(7), -1, stored(REG_DWORD, bytes(1)),
         stored(REG_DWORD_BIG_ENDIAN, bytes(7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The starting value is written again before the removal, so the install and the removal
        // each begin from the case's own data.
        ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name_, stored(c.type, c.data)));
        EXPECT_EQ(sharedCount(name_), c.read);
        EXPECT_EQ(incrementSharedCount(name_), c.read < 0 ? 1 : c.read + 1);
        EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name_), c.installed);

        ASSERT_TRUE(storeValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name_, stored(c.type, c.data)));
        // For a value that is no count, the removal returns -1. Otherwise it returns one less than
        // the count that was read, for example 1 becomes 0.
        EXPECT_EQ(decrementSharedCount(name_), c.read < 0 ? -1 : c.read - 1);
        EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name_), c.removed);
    }
}

// A machine without the table (a 64-bit Windows may lack it in the 32-bit
// view) gets it with the first count: reading and removing never make it.
TEST_F(SharedCountTest, AMissingKeyIsCreatedByTheFirstCountOnly) {
    // Keep what the key holds, remove it, and put it back afterwards.
    std::vector<std::pair<std::string, StoredValue>> saved;
    HKEY key = nullptr;
    // The key is known to exist here, because SetUp has just made sure of it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, sharedDllsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char name[1024];
    for (DWORD i = 0;; ++i) {
        // length is both input and output of RegEnumValueA, so it is reset to the buffer size
        // before each call.
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        saved.emplace_back(name, storedValue(HKEY_LOCAL_MACHINE, sharedDllsKey, name));
    }
    RegCloseKey(key);
    // RegDeleteKeyA removes only a key that has no subkeys. The test stops here if the key still
    // has any.
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, sharedDllsKey), ERROR_SUCCESS);

    // Reading and removing run on the missing key first, and only then is the key looked for. That
    // way a key made by either of them shows up before the install creates it.
    const std::int32_t read = sharedCount(name_);
    const std::int32_t removed = decrementSharedCount(name_);
    const bool madeByReading = keyExists(HKEY_LOCAL_MACHINE, sharedDllsKey);
    const std::int32_t count = incrementSharedCount(name_);
    const long stored = storedCount(name_);

    // The key and its saved values are put back before any check is made, so they return whatever
    // the checks find.
    ensureSharedDllsKey();
    for (const auto& value : saved)
        storeValue(HKEY_LOCAL_MACHINE, sharedDllsKey, value.first, value.second);
    EXPECT_EQ(read, -1);
    EXPECT_EQ(removed, -1);
    EXPECT_FALSE(madeByReading);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(stored, 1);
}

// A setup directory with spaces in its name holding the probe program and a
// stand-in Regsvr32.exe; beside it a decoy "setup.exe" that an unquoted
// command line would start instead.
class SelfRegisterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setupDirectory_ = folder_.file("setup dir");
        CreateDirectoryA(setupDirectory_.c_str(), nullptr);
        const std::string tests = programDirectory();
        probe_ = setupDirectory_ + "\\install_probe.exe";
        ASSERT_TRUE(CopyFileA((tests + "\\install_probe.exe").c_str(), probe_.c_str(), FALSE));
        // The same Regsvr32 program is copied as setup.exe beside "setup dir". If an unquoted
        // "...\setup dir\Regsvr32.exe" started it, it would record a different path, and the
        // checks would fail.
        ASSERT_TRUE(CopyFileA((tests + "\\Regsvr32.exe").c_str(), folder_.file("setup.exe").c_str(),
                              FALSE));
        output_ = folder_.file("registrations.txt");
        SetEnvironmentVariableA("START_PROBE_OUTPUT", output_.c_str());
        // The started program sleeps 300 ms before it finishes writing. Only a caller that waits
        // for it will find all four lines in the file.
        SetEnvironmentVariableA("START_PROBE_SLEEP_MS", "300");
    }
    void TearDown() override {
        // Passing nullptr removes the variable, so tests that run later do not inherit it.
        SetEnvironmentVariableA("START_PROBE_OUTPUT", nullptr);
        SetEnvironmentVariableA("START_PROBE_SLEEP_MS", nullptr);
    }

    std::vector<std::string> registrations() const {
        std::vector<std::string> lines;
        // A missing output file cannot be opened, so the result is an empty list, meaning nothing
        // was started.
        std::ifstream in(output_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    ScratchFolder folder_;
    std::string setupDirectory_;
    std::string probe_;
    std::string output_;
};

TEST_F(SelfRegisterTest, RunsRegsvr32FromTheSetupDirectoryHiddenQuotedAndWaitsForIt) {
    const std::string regsvr32 = setupDirectory_ + "\\Regsvr32.exe";
    ASSERT_TRUE(
        CopyFileA((programDirectory() + "\\Regsvr32.exe").c_str(), regsvr32.c_str(), FALSE));
    const std::string library = folder_.file("my lib.dll");

    ASSERT_EQ(runProcess("\"" + probe_ + "\" register \"" + library + "\""), 0);

    // Path, command line, current directory and show command of one start.
    const std::vector<std::string> lines = registrations();
    // Exactly four lines means exactly one start was recorded.
    ASSERT_EQ(lines.size(), 4u) << "the registration was not waited for, or the decoy ran";
    // The path is compared without regard to case, because the reported path may differ in letter
    // case from the one built here.
    EXPECT_STRCASEEQ(lines[0].c_str(), regsvr32.c_str());
    // Both the program and the library are quoted, because both paths contain a space.
    EXPECT_EQ(lines[1], "\"" + regsvr32 + "\" /s \"" + library + "\"");
    EXPECT_EQ(lines[3], std::to_string(SW_HIDE));
}

TEST_F(SelfRegisterTest, MissingRegsvr32IsIgnored) {
    // This test copies no Regsvr32.exe into the setup directory. The probe still exits with 0 and
    // records nothing.
    ASSERT_EQ(runProcess("\"" + probe_ + "\" register \"" + folder_.file("a.dll") + "\""), 0);
    EXPECT_TRUE(registrations().empty());
}

// Flags 2, 4 and 8 through the file installer, with the stand-in Regsvr32.exe
// that lies beside the test program.
class RegistrationFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureSharedDllsKey();
        archive_ = folder_.file("setup.zip");
        ArchiveWriter writer(archive_);
        ASSERT_TRUE(writer.add("lib.dll", "library bytes", dosDateTime(2004, 1, 2, 3, 4, 6)));
        ASSERT_TRUE(writer.close());
        output_ = folder_.file("registrations.txt");
        SetEnvironmentVariableA("START_PROBE_OUTPUT", output_.c_str());
        log_ = std::make_unique<UninstallLog>(folder_.path(), "setup.log", 1, false);
        errors_ = std::make_unique<ErrorLog>(folder_.path(), *log_);
        installer_ = std::make_unique<FileInstaller>(*log_, *errors_, nullptr, nullptr, context_,
                                                     nullptr, archive_);
    }
    void TearDown() override {
        SetEnvironmentVariableA("START_PROBE_OUTPUT", nullptr);
        // Removes the count stored for every path handed out by destination.
        for (const std::string& name : counted_)
            deleteValue(name);
        // The objects are released in the reverse order of their creation. The installer holds the
        // error log and the uninstall log, and the error log holds the uninstall log.
        installer_.reset();
        errors_.reset();
        log_.reset();
    }

    std::string destination(const char* name) {
        // Records the path so that TearDown can delete its count.
        counted_.push_back(folder_.file(name));
        return counted_.back();
    }
    std::string registered() const {
        std::ifstream in(output_);
        std::string all, line;
        while (std::getline(in, line))
            all += line + "\n";
        return all;
    }
    bool logged(const char* section, const std::string& text) const {
        const std::vector<std::string> entries = log_->entries(section);
        return std::find(entries.begin(), entries.end(), text) != entries.end();
    }

    ScratchFolder folder_;
    std::string archive_;
    std::string output_;
    SetupContext context_;
    std::unique_ptr<UninstallLog> log_;
    std::unique_ptr<ErrorLog> errors_;
    std::unique_ptr<FileInstaller> installer_;
    std::vector<std::string> counted_;
};

TEST_F(RegistrationFlagsTest, FileIsRecordedThenCountedThenRegistered) {
    const std::string library = destination("lib.dll");
    // Flags 6 are 2 plus 4. This test finds the file counted, registered and entered in both
    // APPFILES and REGDLLS.
    installer_->process("x,lib.dll," + library + ",6");

    EXPECT_EQ(storedCount(library), 1);
    EXPECT_NE(registered().find("/s \"" + library + "\""), std::string::npos) << registered();
    EXPECT_TRUE(logged("APPFILES", library));
    EXPECT_TRUE(logged("REGDLLS", library));
}

TEST_F(RegistrationFlagsTest, KeptFileIsCountedAndFlag8KeepsRegistrationOutOfTheLog) {
    const std::string kept = destination("kept.dll");
    ASSERT_TRUE(writeFile(kept, "installed earlier"));
    // The file already exists and keeps its contents, yet flag 4 still counts it once.
    installer_->process("x,lib.dll," + kept + ",4,7");
    EXPECT_EQ(storedCount(kept), 1);
    EXPECT_EQ(readFile(kept), "installed earlier");

    const std::string quiet = destination("quiet.dll");
    // Flags 10 are 2 plus 8. The file is registered but appears in neither log section, and
    // without flag 4 it gets no count.
    installer_->process("x,lib.dll," + quiet + ",10");
    EXPECT_NE(registered().find("/s \"" + quiet + "\""), std::string::npos);
    EXPECT_FALSE(logged("APPFILES", quiet));
    EXPECT_FALSE(logged("REGDLLS", quiet));
    // A result of -1 means no REG_DWORD count was written for this path.
    EXPECT_EQ(storedCount(quiet), -1);
}

} // namespace
