/*
 * Tests IniFileRecordHandler, which writes one "file,section,key,value" record into an INI file
 * through the platform's profile functions. A file that the first record creates is logged once
 * under APPFILES, after the log's own setup.log entry. A file that existed before is not logged,
 * and neither is a file named without a folder, which lands in the Windows directory. An empty
 * file field writes nothing and returns false without reporting an error.
 */
#include "setup/records/IniFileRecordHandler.h"

#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "tests/records/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class IniFileRecordTest : public testing::Test {
protected:
    // The value of `key` in [`section`], or "(missing)".
    std::string profileValue(const std::string& file, const std::string& section,
                             const std::string& key) {
        // Values longer than 255 characters would be cut off by this buffer; the values used here
        // are short.
        char value[256] = {};
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "(missing)", value, sizeof value,
                                 file.c_str());
        return value;
    }

    ScratchFolder folder;
    UninstallLog log{folder.path(), "setup.log", 1, false};
    ErrorLog errors{folder.path(), log};
    IniFileRecordHandler handler{log, errors};
    const std::string file = folder / "app.ini";
};

// The cases show that a fifth field is dropped ("a,b" gives "a") and that "&comma;" is kept as
// written, not decoded.
TEST_F(IniFileRecordTest, WritesOneEntryPerRecord) {
    const struct {
        std::string fields; // after the file field
        std::string section;
        std::string key;
        std::string value;
    } cases[] = {
        {"Options,Lang,en", "Options", "Lang", "en"},
        {"Options,Empty,", "Options", "Empty", ""},
        {"Options,Pair,a,b", "Options", "Pair", "a"},
        {"Options,Escaped,a&comma;b", "Options", "Escaped", "a&comma;b"},
        {"Other,Path,C:\\App\\data", "Other", "Path", "C:\\App\\data"},
        {"Options,Lang,fr", "Options", "Lang", "fr"},
    };
    for (const auto& c : cases) {
        const std::string record = file + "," + c.fields;
        EXPECT_TRUE(handler.process(record)) << record;
        EXPECT_EQ(profileValue(file, c.section, c.key), c.value) << record;
    }
    // Rewriting Lang keeps it in its first place, and sections appear in the order first written,
    // each line ending with "\r\n".
    EXPECT_EQ(readFile(file), "[Options]\r\n"
                              "Lang=fr\r\n"
                              "Empty=\r\n"
                              "Pair=a\r\n"
                              "Escaped=a&comma;b\r\n"
                              "[Other]\r\n"
                              "Path=C:\\App\\data\r\n");
    // Nothing is reported; the file the first record created is recorded
    // for removal, once.
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(log.entries("APPFILES"), (std::vector<std::string>{folder / "setup.log", file}));
}

TEST_F(IniFileRecordTest, AFileThatWasThereBeforeIsNotRecordedForRemoval) {
    const std::string existing = folder / "existing.ini";
    writeFile(existing, "[Options]\r\nOwn=1\r\n");
    // Even with the log at SystemFiles, the new file below goes to APPFILES and STDFILES stays
    // empty.
    log.setFileClass(UninstallLog::SystemFiles);
    EXPECT_TRUE(handler.process(existing + ",Options,Lang,en"));
    EXPECT_TRUE(handler.process(file + ",Options,Lang,en"));
    // A new file is an application file whatever class the run is at.
    EXPECT_EQ(log.entries("APPFILES"), (std::vector<std::string>{folder / "setup.log", file}));
    EXPECT_TRUE(log.entries("STDFILES").empty());
}

TEST_F(IniFileRecordTest, AnEmptyFileFieldWritesNothing) {
    // Both the empty field and the empty record return false and report nothing.
    EXPECT_FALSE(handler.process(",Options,Lang,en"));
    EXPECT_FALSE(handler.process(""));
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(IniFileRecordTest, ShortRecordsWriteEmptyNames) {
    // The platform decides what an empty key name means; the handler passes
    // empty texts, never null pointers that would delete entries.
    ASSERT_TRUE(handler.process(file + ",Options,Keep,1"));
    // Return values are ignored; only their effect on Keep is checked.
    handler.process(file + ",Options");
    handler.process(file + ",Options,Keep");
    // Reading "" rather than "(missing)" shows that Keep was overwritten with an empty value, not
    // deleted.
    EXPECT_EQ(profileValue(file, "Options", "Keep"), "");
}

TEST_F(IniFileRecordTest, ABareFileNameLandsInTheWindowsDirectory) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string name = uniqueName("records") + ".ini";
    const std::string path = std::string(windows) + "\\" + name;
    // Given a name without a folder, the profile functions place the file in the Windows
    // directory.
    EXPECT_TRUE(handler.process(name + ",Options,Lang,en"));
    EXPECT_EQ(profileValue(path, "Options", "Lang"), "en");
    EXPECT_TRUE(fileExists(path));
    // The uninstaller takes no application file from the Windows folder.
    EXPECT_EQ(log.entries("APPFILES"), std::vector<std::string>{folder / "setup.log"});
    // The file lies outside the scratch folder, so the test deletes it itself.
    DeleteFileA(path.c_str());
}

} // namespace
