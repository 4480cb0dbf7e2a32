/*
 * Tests ErrorLog, which collects messages and writes them to error.log in the folder it is given,
 * each followed by CR LF. Writing also records that file in the UninstallLog under APPFILES,
 * leaves the log on the application class and empties the held messages. The destructor writes
 * whatever is still held. A failed write throws FileException and keeps the messages. When the
 * destructor cannot write during unwinding, the exception already in flight is the one the caller
 * sees.
 */
#include "setup/log/ErrorLog.h"

#include "setup/errors/FileException.h"
#include "setup/errors/WinException.h"
#include "setup/log/UninstallLog.h"
#include "tests/records/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ErrorLogTest : public testing::Test {
protected:
    ScratchFolder folder;
    // The log is enabled (last argument false), so it records entries. It already lists its own
    // setup.log under APPFILES, and later expectations start from that one entry.
    UninstallLog log{folder.path(), "setup.log", 1, false};
};

TEST_F(ErrorLogTest, WritesEveryMessageInOrderWithCrLfAndRecordsItself) {
    // Starting from the system class shows that ErrorLog moves the log to the application class
    // rather than keeping the current one.
    log.setFileClass(UninstallLog::SystemFiles);
    ErrorLog errors(folder.path(), log);
    EXPECT_EQ(errors.path(), folder / "error.log");
    errors.add("Invalid major key:HKXX");
    errors.add("Cannot create key:Software\\X");
    errors.add("Invalid major key:HKXX");
    // Duplicates are kept as they are, and an empty message still produces a bare CR LF line.
    errors.add("");
    errors.write();

    EXPECT_EQ(readFile(folder / "error.log"), "Invalid major key:HKXX\r\n"
                                              "Cannot create key:Software\\X\r\n"
                                              "Invalid major key:HKXX\r\n"
                                              "\r\n");
    EXPECT_TRUE(errors.messages().empty());
    // Recorded as an application file, and the log stays on that class.
    EXPECT_EQ(log.entries("APPFILES"),
              (std::vector<std::string>{folder / "setup.log", folder / "error.log"}));
    EXPECT_TRUE(log.entries("STDFILES").empty());
    EXPECT_EQ(log.fileClass(), UninstallLog::ApplicationFiles);

    // Nothing held any more: neither a second write nor the destructor
    // touches the file.
    DeleteFileA((folder / "error.log").c_str());
    // The first write emptied the held messages, so this write and the destructor have nothing to
    // put into a file.
    errors.write();
    EXPECT_FALSE(fileExists(folder / "error.log"));
}

TEST_F(ErrorLogTest, WithoutMessagesCreatesNoFileAndRecordsNothing) {
    {
        // A trailing backslash on the folder does not double the separator in the resulting path.
        ErrorLog errors(folder.path() + "\\", log);
        EXPECT_EQ(errors.path(), folder / "error.log");
        errors.write();
    }
    EXPECT_FALSE(fileExists(folder / "error.log"));
    EXPECT_EQ(log.entries("APPFILES"), std::vector<std::string>{folder / "setup.log"});
}

TEST_F(ErrorLogTest, TruncatesAnEarlierFile) {
    const std::string path = folder / "error.log";
    // The 100-byte file already present is replaced, not appended to.
    std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    ErrorLog errors(folder.path(), log);
    errors.add("one");
    errors.write();
    EXPECT_EQ(readFile(path), "one\r\n");
}

TEST_F(ErrorLogTest, DestructionWritesWhatIsStillHeld) {
    {
        ErrorLog errors(folder.path(), log);
        errors.add("Unknown link type:x");
    }
    EXPECT_EQ(readFile(folder / "error.log"), "Unknown link type:x\r\n");
    EXPECT_EQ(log.entries("APPFILES").back(), folder / "error.log");
}

TEST_F(ErrorLogTest, AFileThatCannotBeCreatedThrowsAndKeepsTheMessages) {
    const std::string missing = folder / "missing";
    ErrorLog errors(missing, log);
    errors.add("Cannot create key:A");
    try {
        errors.write();
        FAIL() << "no exception";
    } catch (const FileException& e) {
        EXPECT_EQ(e.fileName(), missing + "\\error.log");
        EXPECT_EQ(e.code(), FileException::DiskFull);
    }
    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Cannot create key:A"});
    // A failed write records nothing, so APPFILES still holds only the log's own file.
    EXPECT_EQ(log.entries("APPFILES"), std::vector<std::string>{folder / "setup.log"});
}

TEST_F(ErrorLogTest, AnUnwritableFileDuringAFailingStepLeavesTheFirstFailure) {
    // The step fails while the error log holds a message it cannot write: the
    // failure that ended the step is the one that arrives.
    try {
        ErrorLog errors(folder / "missing", log);
        errors.add("Cannot create key:A");
        // The caught exception is expected to carry this code. That shows the destructor's failed
        // attempt to create error.log changes neither the exception in flight nor its code.
        SetLastError(ERROR_INVALID_DATA);
        throw WinException("step failed");
    } catch (const WinException& e) {
        EXPECT_STREQ(e.message(), "step failed");
        EXPECT_EQ(e.code(), static_cast<std::uint32_t>(ERROR_INVALID_DATA));
    }
    EXPECT_EQ(log.entries("APPFILES"), std::vector<std::string>{folder / "setup.log"});
}

} // namespace
