/*
 * Checks that IniDocument keeps a file's bytes exactly as stored and reads values out of them.
 * Embedded zeros, lone carriage returns and line feeds, and every byte value are all kept. An
 * empty file gives empty text and no lines. A missing file, a missing folder or an empty name
 * throws a FileException carrying code 2 and the name as it was passed.
 */
#include "setup/errors/FileException.h"
#include "setup/text/IniDocument.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using testing_support::ScratchFolder;
using testing_support::writeFile;

TEST(IniDocumentFile, HoldsTheFileBytesExactly) {
    ScratchFolder folder("load");
    // "ProductName" holds an embedded zero, and "Lone" holds a bare '\r' and a bare '\n';
    // getString returns both inside the value, so only the "\r\n" pair ends a line.
    std::string bytes = "[GENERAL_INFO]\r\nProductName=Va\0ntra\r\nLone=a\rb\nc\r\n\xff\x80\0"s;
    // Appending each of the 256 byte values once proves that text() alters and drops none of them.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    ASSERT_TRUE(writeFile(folder.file("Setup.ini"), bytes));

    // With and without a trailing '\' on the directory.
    for (const std::string& directory : {folder.path(), folder.path() + "\\"}) {
        const IniDocument document(directory, "Setup.ini");
        EXPECT_EQ(document.text(), bytes);
        // The s suffix keeps the zero in the expected literal, so all seven characters of
        // "Va\0ntra" are compared rather than just "Va".
        EXPECT_EQ(document.getString("GENERAL_INFO", "ProductName", ""), "Va\0ntra"s);
        EXPECT_EQ(document.getString("GENERAL_INFO", "Lone", ""), "a\rb\nc");
    }
}

TEST(IniDocumentFile, EmptyFileIsAnEmptyDocument) {
    ScratchFolder folder("empty");
    ASSERT_TRUE(writeFile(folder.file("English.dat"), ""));
    const IniDocument document(folder.path(), "English.dat");
    EXPECT_EQ(document.text(), "");
    EXPECT_EQ(document.lineCount("UNINSTALL_DIALOG"), 0);
}

TEST(IniDocumentFile, MissingFileThrowsCannotOpenWithTheBareName) {
    ScratchFolder folder("missing");
    const struct {
        std::string directory;
        const char* name;
    } cases[] = {
        {folder.path(), "German.dat"},
        {folder.path() + "\\no such folder", "German.dat"},
        {folder.path(), ""},
    };
    for (const auto& c : cases) {
        try {
            IniDocument document(c.directory, c.name);
            // Reaching this line means the constructor returned, so no exception was thrown for
            // this case.
            ADD_FAILURE() << "no exception for " << c.directory << " " << c.name;
        } catch (const FileException& e) {
            EXPECT_EQ(e.code(), 2);
            EXPECT_EQ(e.fileName(), c.name);
        }
    }
}

} // namespace
