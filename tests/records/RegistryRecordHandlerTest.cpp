/*
 * Drives RegistryRecordHandler::process with comma-separated key and value records against the
 * real registry, then checks three things side by side: what exists in the registry, what the
 * UninstallLog holds under REGENTRY and REGVALUES, and what the ErrorLog collected. Each fixture
 * test works below a key named uniquely for the run, and TearDown deletes that path under all four
 * roots whether or not the test touched them. Some tests switch the handler to Always mode and
 * back to Normal around single calls, so the order of those calls decides what gets logged.
 * rootKey and rootName are tested on their own, without the fixture.
 */
#include "setup/records/RegistryRecordHandler.h"

#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/RegistryRoot.h"
#include "tests/records/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A key of the running test below HKCU\Software (and, where a test needs it,
// the same path below the other roots), removed again at the end.
class RegistryRecordTest : public testing::Test {
protected:
    // Deleting under every root, not only HKCU, covers the tests that create the same path under
    // HKLM, HKCR and HKU.
    void TearDown() override {
        deleteKeyTree(HKEY_CURRENT_USER, key);
        deleteKeyTree(HKEY_LOCAL_MACHINE, key);
        deleteKeyTree(HKEY_CLASSES_ROOT, classKey);
        deleteKeyTree(HKEY_USERS, usersKey);
    }

    // Members are built in declaration order: the scratch folder before the log that writes into
    // it, and the log before the ErrorLog and handler that are given it, so each one exists when
    // it is passed on.
    ScratchFolder folder;
    UninstallLog log{folder.path(), "setup.log", 1, false};
    ErrorLog errors{folder.path(), log};
    RegistryRecordHandler handler{log, errors};
    const std::string key = "Software\\" + uniqueName("RecordTests");
    // The classes root takes the unique name directly, and the users root reaches the same
    // Software path through the .DEFAULT hive, so all four roots get a key that this run can
    // remove.
    const std::string classKey = uniqueName("RecordTests");
    const std::string usersKey = ".DEFAULT\\" + key;
};

// Root names must match exactly: lower case, the long HKEY_ form, surrounding spaces, a trailing
// backslash and the empty string all give nullptr.
TEST(RegistryRoot, OnlyTheFourShortNamesAreRoots) {
    EXPECT_EQ(rootKey("HKCR"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(rootKey("HKCU"), HKEY_CURRENT_USER);
    EXPECT_EQ(rootKey("HKLM"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(rootKey("HKU"), HKEY_USERS);
    for (const char* name : {"hklm", "HKEY_LOCAL_MACHINE", " HKLM", "HKLM ", "", "HKCC", "HKU\\"})
        EXPECT_EQ(rootKey(name), nullptr) << "'" << name << "'";
    // And back: each root gives its short name, any other key none.
    for (const char* name : {"HKCR", "HKCU", "HKLM", "HKU"})
        EXPECT_EQ(rootName(rootKey(name)), name);
    // HKEY_CURRENT_CONFIG is a predefined key but not one of the four, so it maps to the empty
    // name.
    EXPECT_EQ(rootName(HKEY_CURRENT_CONFIG), "");
}

TEST_F(RegistryRecordTest, KeyRecordsCreateUnderEachRootAndLogEveryLevelTheyCreate) {
    const struct {
        HKEY root;
        std::string record;
        std::string subkey;
        std::string entry;
    } cases[] = {
        {HKEY_CURRENT_USER, "key,HKCU," + key + "\\A\\B", key + "\\A\\B", "HKCU," + key + "\\A\\B"},
        {HKEY_LOCAL_MACHINE, "key,HKLM," + key, key, "HKLM," + key},
        {HKEY_CLASSES_ROOT, "key,HKCR," + classKey, classKey, "HKCR," + classKey},
        {HKEY_USERS, "key,HKU," + usersKey, usersKey, "HKU," + usersKey},
    };
    // Each record returns true on creating its key; the first one goes two levels below the test
    // key and creates the test key and A on the way.
    for (const auto& c : cases) {
        EXPECT_TRUE(handler.process(c.record)) << c.record;
        EXPECT_TRUE(keyExists(c.root, c.subkey)) << c.record;
    }
    // Only HKCU shows intermediate levels in the log, because the other cases name one level whose
    // parents already existed.
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, key + "\\A"));
    // Parents first; "Software" and the other roots' existing levels are not
    // the installation's.
    EXPECT_EQ(log.entries("REGENTRY"), (Texts{"HKCU," + key, "HKCU," + key + "\\A", cases[0].entry,
                                              cases[1].entry, cases[2].entry, cases[3].entry}));
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(RegistryRecordTest, TheLogListsCreatedLevelsDeepestFirstAndNoParentThatExisted) {
    // Normal mode: the second record creates A\\B and A\\B\\C, and each level it creates is
    // logged.
    ASSERT_TRUE(handler.process("key,HKCU," + key + "\\A"));
    ASSERT_TRUE(handler.process("key,HKCU," + key + "\\A\\B\\C"));
    // The uninstall registration never records a parent it did not name.
    handler.setLogMode(RegistryRecordHandler::Always);
    // In Always mode only the named R\\S is logged, although R is created along with it.
    ASSERT_TRUE(handler.process("key,HKCU," + key + "\\R\\S"));
    handler.setLogMode(RegistryRecordHandler::Normal);
    // write() prints REGENTRY in reverse recording order, so the first key recorded comes last,
    // followed directly by the [REGDLLS] section.
    log.write();

    const std::string text = readFile(folder / "setup.log");
    const std::string expected = "[REGENTRY]\r\n"
                                 "HKCU," +
                                 key +
                                 "\\R\\S\r\n"
                                 "HKCU," +
                                 key +
                                 "\\A\\B\\C\r\n"
                                 "HKCU," +
                                 key +
                                 "\\A\\B\r\n"
                                 "HKCU," +
                                 key +
                                 "\\A\r\n"
                                 "HKCU," +
                                 key +
                                 "\r\n"
                                 "[REGDLLS]";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(RegistryRecordTest, AnExistingKeyIsLoggedOnlyInAlwaysMode) {
    ASSERT_TRUE(handler.process("key,HKCU," + key));
    // Creating the same key again returns false and, in Normal mode, adds neither a log entry nor
    // an error.
    EXPECT_FALSE(handler.process("key,HKCU," + key));
    EXPECT_EQ(log.entries("REGENTRY"), Texts{"HKCU," + key});

    // A key that stays as it was is logged in Always mode, and so is one that
    // cannot be created at all (a name component beyond the platform's limit).
    const std::string existing = key + "\\Existing";
    // 300 characters exceed the 255-character limit for one registry key name, so this create has
    // to fail.
    const std::string impossible = key + "\\" + std::string(300, 'k');
    ASSERT_TRUE(handler.process("key,HKCU," + existing));
    handler.setLogMode(RegistryRecordHandler::Always);
    EXPECT_FALSE(handler.process("key,HKCU," + existing));
    EXPECT_FALSE(handler.process("key,HKCU," + impossible));
    handler.setLogMode(RegistryRecordHandler::Normal);
    // Back in Normal mode the failed create is reported but not logged, which is why only the
    // first impossible path appears in REGENTRY.
    EXPECT_FALSE(handler.process("key,HKCU," + impossible + "2"));

    EXPECT_EQ(log.entries("REGENTRY"),
              (Texts{"HKCU," + key, "HKCU," + existing, "HKCU," + impossible}));
    EXPECT_EQ(errors.messages(),
              (Texts{"Cannot create key:" + impossible, "Cannot create key:" + impossible + "2"}));
}

TEST_F(RegistryRecordTest, ValueRecordsStoreEachTypeAsConverted) {
    ASSERT_TRUE(handler.process("key,HKCU," + key));
    // String types s, String and S give REG_SZ, stored with the terminating NUL. DWORD data is
    // read as hex with an optional 0x and stops at the first non-hex character: 10 gives 0x10,
    // 12zz gives 0x12, zz gives 0, -1 wraps to 0xFFFFFFFF, and 12345678 is stored little-endian as
    // 78 56 34 12.
    const struct {
        std::string fields; // name, type and data
        std::string name;   // the value's name in the registry
        StoredValue value;
    } cases[] = {
        {"Text,s,hello", "Text", stored(REG_SZ, std::string("hello\0", 6))},
        {"Long,String,hello world", "Long", stored(REG_SZ, std::string("hello world\0", 12))},
        {"(Default),s,first", "", stored(REG_SZ, std::string("first\0", 6))},
        {",S,second", "", stored(REG_SZ, std::string("second\0", 7))},
        {"Dword,dword,10", "Dword", stored(REG_DWORD, std::string("\x10\0\0\0", 4))},
        {"Prefixed,d,0x1F", "Prefixed", stored(REG_DWORD, std::string("\x1f\0\0\0", 4))},
        {"Trailing,D,12zz", "Trailing", stored(REG_DWORD, std::string("\x12\0\0\0", 4))},
        {"NoDigits,d,zz", "NoDigits", stored(REG_DWORD, std::string(4, '\0'))},
        {"Negative,d,-1", "Negative", stored(REG_DWORD, std::string(4, '\xff'))},
        {"Large,d,12345678", "Large", stored(REG_DWORD, "\x78\x56\x34\x12")},
        {"Bytes,b,01 ff 100", "Bytes", stored(REG_BINARY, std::string("\x01\xff\x00", 3))},
        {"Spread,binary,\t0a  0B \t", "Spread", stored(REG_BINARY, "\x0a\x0b")},
        {"Blanks,b,   ", "Blanks", stored(REG_BINARY, "")},
        {"EmptyText,s,", "EmptyText", stored(REG_SZ, "")},
        {"EmptyOther,q,", "EmptyOther", stored(REG_SZ, "")},
        {"EmptyDword,d,", "EmptyDword", stored(REG_SZ, "")},
        {"Untyped,,1", "Untyped", StoredValue{}},
        {"Escaped,s,a&comma;b", "Escaped", stored(REG_SZ, std::string("a,b\0", 4))},
        {"Extra,s,x,y", "Extra", stored(REG_SZ, std::string("x\0", 2))},
    };
    // Binary data is hex tokens split on spaces and tabs, one byte each, so 100 keeps only 00.
    // Empty data of any type stores an empty REG_SZ, an empty type stores nothing yet still
    // succeeds, &comma; becomes a comma, and fields after the data are dropped.
    for (const auto& c : cases) {
        const std::string record = "value,HKCU," + key + "," + c.fields;
        EXPECT_TRUE(handler.process(record)) << record;
        EXPECT_EQ(storedValue(HKEY_CURRENT_USER, key, c.name), c.value) << record;
    }
    EXPECT_TRUE(errors.messages().empty());

    // The log keeps each value name as the record spelled it, so (Default) and the empty name are
    // two entries even though both wrote the one default value; Untyped is logged although nothing
    // was stored.
    const std::string prefix = "HKCU," + key + ",";
    Texts entries;
    for (const char* name :
         {"Text", "Long", "(Default)", "", "Dword", "Prefixed", "Trailing", "NoDigits", "Negative",
          "Large", "Bytes", "Spread", "Blanks", "EmptyText", "EmptyOther", "EmptyDword", "Untyped",
          "Escaped", "Extra"})
        entries.push_back(prefix + name);
    EXPECT_EQ(log.entries("REGVALUES"), entries);
}

TEST_F(RegistryRecordTest, ProblemsAreReportedByteForByteAndNothingIsLogged) {
    ASSERT_TRUE(handler.process("key,HKCU," + key));
    const std::string missing = key + "\\Missing";
    // A value aimed at a key that does not exist is refused rather than creating that key, and
    // messages quote the fields after &comma; is decoded.
    const struct {
        std::string record;
        std::string message;
    } cases[] = {
        {"value,HKCU," + missing + ",N,s,hello",
         "Cannot create value:key='" + missing + "' value name='N' value type='s' value='hello"},
        {"value,HKCU," + key + ",Q,q,1",
         "Cannot create value:key='" + key + "' value name='Q' value type='q' value='1"},
        {"value,HKCU," + key + ",(Default),x&comma;y,a&comma;b",
         "Cannot create value:key='" + key +
             "' value name='(Default)' value type='x,y' value='a,b"},
        {"Key,HKLM,Software", "Invalid record type(need key or value):Key"},
        {"values,HKCU," + key, "Invalid record type(need key or value):values"},
        {"key,HKXX,Software", "Invalid major key:HKXX"},
        {"Key,HKXX,Software", "Invalid major key:HKXX"},
        {"key,hklm,Software", "Invalid major key:hklm"},
        {"key,HKEY_LOCAL_MACHINE,Software", "Invalid major key:HKEY_LOCAL_MACHINE"},
        {"key, HKLM,Software", "Invalid major key: HKLM"},
        {"key", "Invalid major key:"},
        {"", "Invalid major key:"},
    };
    // The root is checked before the record type: Key,HKXX reports the root and Key,HKLM reports
    // the type, and a record with fewer than two fields reports an empty root.
    for (const auto& c : cases) {
        EXPECT_FALSE(handler.process(c.record)) << c.record;
        ASSERT_FALSE(errors.messages().empty()) << c.record;
        EXPECT_EQ(errors.messages().back(), c.message) << c.record;
    }
    // One message per case, so no case reported twice.
    EXPECT_EQ(errors.messages().size(), std::size(cases));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, missing));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, key, "Q"), StoredValue{});
    EXPECT_EQ(log.entries("REGENTRY"), Texts{"HKCU," + key});
    EXPECT_TRUE(log.entries("REGVALUES").empty());

    // The messages reach error.log in the order they were reported.
    errors.write();
    std::string expected;
    for (const auto& c : cases)
        expected += c.message + "\r\n";
    EXPECT_EQ(readFile(folder / "error.log"), expected);
}

// No result is asserted for the hostile records; they only have to finish. Bytes 1 to 255 include
// a comma at 44, so the data splits into several fields.
TEST_F(RegistryRecordTest, AnyBytesInARecordAreHandled) {
    std::string record = "value,HKCU," + key + ",";
    for (int byte = 1; byte < 256; ++byte)
        record += static_cast<char>(byte);
    ASSERT_TRUE(handler.process("key,HKCU," + key));
    handler.process(record);
    handler.process(std::string(100000, ','));
    handler.process("value,HKCU," + key + ",Big,b," + std::string(100000, '1'));
    // One hex token of 100000 digits still yields a single byte, expected to be 0xFF.
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, key, "Big"), stored(REG_BINARY, "\xff"));
}

} // namespace
