/*
 * Tests FileTypeRecordHandler, which takes a comma-separated record of extension, type name,
 * description, open command and an optional icon file and index. It writes them under
 * HKEY_CLASSES_ROOT through a RegistryRecordHandler, which logs each key made as "HKCR,<subkey>"
 * in the log's REGENTRY section. The fixture builds the log, the error log, the registry handler
 * and the file type handler in member order, each using the ones before it. The extension and type
 * name are unique to the run, and TearDown removes both key trees. Escaped commas are decoded,
 * empty key names make the record fail untouched, and a key that cannot be created stops the
 * record.
 */
#include "setup/records/FileTypeRecordHandler.h"

#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/records/RegistryRecordHandler.h"
#include "tests/records/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// An extension and a type name of the running test under HKEY_CLASSES_ROOT,
// removed again at the end.
class FileTypeRecordTest : public testing::Test {
protected:
    void TearDown() override {
        deleteKeyTree(HKEY_CLASSES_ROOT, extension);
        deleteKeyTree(HKEY_CLASSES_ROOT, typeName);
    }

    // The default value of a key under HKEY_CLASSES_ROOT.
    static StoredValue defaultOf(const std::string& subkey) {
        // An empty value name reads the key's default value.
        return storedValue(HKEY_CLASSES_ROOT, subkey, "");
    }

    // A default value as it reads back. The handler passes the text without
    // its terminating zero; NT-family systems (and Wine) add the zero
    // themselves when the byte after the data is one.
    static StoredValue text(const std::string& value) {
        return stored(REG_SZ, value + std::string(1, '\0'));
    }

    Texts keysLogged(const Texts& subkeys) {
        Texts entries;
        for (const std::string& subkey : subkeys)
            entries.push_back("HKCR," + subkey);
        return entries;
    }

    ScratchFolder folder;
    UninstallLog log{folder.path(), "setup.log", 1, false};
    ErrorLog errors{folder.path(), log};
    RegistryRecordHandler registry{log, errors};
    // Declared after registry, so it is constructed after the handler it holds.
    FileTypeRecordHandler handler{registry};
    const std::string extension = "." + uniqueName("rtx");
    const std::string typeName = uniqueName("RecordTestFile");
    const std::string command = "\"C:\\Program Files\\Abc\\abc.exe\" \"%1\"";
};

TEST_F(FileTypeRecordTest, WritesTheAssociationWithoutIconAndLogsEachKeyInOrder) {
    // Five fields with no icon fields; the command itself holds quotes and a space but no comma.
    EXPECT_TRUE(handler.process(extension + "," + typeName + ",Abc document," + command));

    EXPECT_EQ(defaultOf(extension), text(typeName));
    EXPECT_EQ(defaultOf(typeName), text("Abc document"));
    EXPECT_EQ(defaultOf(typeName + "\\shell\\open\\command"), text(command));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, typeName + "\\DefaultIcon"));
    // Every key on the path is logged once, in creation order, including the intermediate shell
    // and shell\open keys.
    EXPECT_EQ(log.entries("REGENTRY"),
              keysLogged({extension, typeName, typeName + "\\shell", typeName + "\\shell\\open",
                          typeName + "\\shell\\open\\command"}));
    // Only keys are logged; no value entry is written for these defaults.
    EXPECT_TRUE(log.entries("REGVALUES").empty());
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(FileTypeRecordTest, TheIconIsWrittenWithItsIndexWhenGiven) {
    const struct {
        std::string iconFields;
        // The cases show that a trailing empty index drops its comma, and that an index without an
        // icon file writes no DefaultIcon key.
        std::string icon; // empty: no DefaultIcon key
    } cases[] = {
        {",C:\\App\\abc.exe,0", "C:\\App\\abc.exe,0"},
        {",C:\\App\\abc.exe,-3", "C:\\App\\abc.exe,-3"},
        {",C:\\App\\abc.exe,", "C:\\App\\abc.exe"},
        {",C:\\App\\abc.exe", "C:\\App\\abc.exe"},
        {",,5", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Clearing the type tree each pass means a missing DefaultIcon reflects only the current
        // record.
        deleteKeyTree(HKEY_CLASSES_ROOT, typeName);
        const std::string record = extension + "," + typeName + ",Abc," + command + c.iconFields;
        EXPECT_TRUE(handler.process(record)) << record;
        if (c.icon.empty())
            EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, typeName + "\\DefaultIcon")) << record;
        else
            EXPECT_EQ(defaultOf(typeName + "\\DefaultIcon"), text(c.icon)) << record;
    }
    // Six records wrote the same keys, yet each key appears only once, in the order it was first
    // made.
    EXPECT_EQ(log.entries("REGENTRY"),
              keysLogged({extension, typeName, typeName + "\\shell", typeName + "\\shell\\open",
                          typeName + "\\shell\\open\\command", typeName + "\\DefaultIcon"}));
}

TEST_F(FileTypeRecordTest, CommaEscapesAreDecodedInEveryField) {
    // The escapes "&comma;" in the description, command and icon file each become a comma; the
    // icon file "shell32.dll,x" joined with index 4 reads back as "shell32.dll,x,4".
    EXPECT_TRUE(handler.process(extension + "," + typeName +
                                ",One&comma; two,abc.exe /a&comma;b \"%1\",shell32.dll&comma;x,4"));
    EXPECT_EQ(defaultOf(typeName), text("One, two"));
    EXPECT_EQ(defaultOf(typeName + "\\shell\\open\\command"), text("abc.exe /a,b \"%1\""));
    EXPECT_EQ(defaultOf(typeName + "\\DefaultIcon"), text("shell32.dll,x,4"));
}

TEST_F(FileTypeRecordTest, ExistingKeysAreOverwrittenAndStillLogged) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, extension.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Four bytes store "Old" with its terminating zero as an earlier default value.
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>("Old"), 4);
    RegCloseKey(key);

    EXPECT_TRUE(handler.process(extension + "," + typeName + ",Abc," + command));
    EXPECT_EQ(defaultOf(extension), text(typeName));
    // A key that existed before the record is still logged, first in the list.
    EXPECT_EQ(log.entries("REGENTRY").front(), "HKCR," + extension);
}

TEST_F(FileTypeRecordTest, NamesAreUsedAsWrittenAndNestedTypesLogOnlyTheirKeys) {
    // No dot is added to the extension; a type name with a backslash makes
    // nested keys, of which only the named ones are logged.
    const std::string bare = extension.substr(1);
    const std::string nested = typeName + "\\Inner";
    EXPECT_TRUE(handler.process(bare + "," + nested + ",Nested," + command));
    EXPECT_EQ(defaultOf(bare), text(nested));
    EXPECT_EQ(defaultOf(nested), text("Nested"));
    // The intermediate typeName key is made but keeps no default value.
    EXPECT_EQ(defaultOf(typeName), StoredValue{});
    EXPECT_EQ(log.entries("REGENTRY"),
              keysLogged({bare, nested, nested + "\\shell", nested + "\\shell\\open",
                          nested + "\\shell\\open\\command"}));
    // TearDown removes only the dotted extension, so the bare one is removed here.
    deleteKeyTree(HKEY_CLASSES_ROOT, bare);
}

TEST_F(FileTypeRecordTest, ARecordWithoutExtensionOrTypeNameLeavesTheRootAlone) {
    // A record with an empty extension or type name would otherwise write to the root key's own
    // default value.
    const StoredValue rootDefault = defaultOf("");
    for (const std::string& record :
         {"," + typeName + ",Abc," + command, extension + ",,Abc," + command, std::string(),
          std::string(",,,")}) {
        EXPECT_FALSE(handler.process(record)) << record;
    }
    EXPECT_EQ(defaultOf(""), rootDefault);
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, extension));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, typeName));
    EXPECT_TRUE(log.entries("REGENTRY").empty());
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(FileTypeRecordTest, AKeyThatCannotBeMadeEndsTheRecordSilently) {
    // A type name component beyond the platform's limit: the extension is
    // written and logged, nothing after it.
    const std::string tooLong = typeName + std::string(300, 't');
    // The record fails, yet nothing is reported to the error log.
    EXPECT_FALSE(handler.process(extension + "," + tooLong + ",Abc," + command));
    // The extension's default, which is written before the type key is attempted, keeps the
    // too-long name.
    EXPECT_EQ(defaultOf(extension), text(tooLong));
    EXPECT_EQ(log.entries("REGENTRY"), keysLogged({extension}));
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
