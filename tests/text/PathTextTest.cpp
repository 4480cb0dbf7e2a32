/*
 * Tests the path helpers joinPath, splitPath, endsWithSeparator and directoryWalkStart, the
 * LeadByteTest stepping, and the folder checks pathRoot, isFullPath and checkFolderPath. Only '\'
 * separates. With a lead-byte table, a 0x5C that ends a double-byte character separates nothing,
 * so the same bytes are tried under 932, 936 and no lead bytes. The folder tests cover drive and
 * UNC roots and each problem checkFolderPath reports: empty, not full, forbidden character and too
 * long.
 */
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"
#include "tests/text/LeadByteTables.h"

#include <gtest/gtest.h>

namespace {

// A separator is added only when the directory is non-empty and does not already end in '\', so an
// empty name still gets one and an empty directory gives the name alone.
TEST(PathText, JoinAddsOneSeparatorOnlyWhereNeeded) {
    const struct {
        const char* directory;
        const char* name;
        const char* path;
    } cases[] = {
        {"C:\\Data\\", "a.ini", "C:\\Data\\a.ini"},
        {"C:\\Data", "a.ini", "C:\\Data\\a.ini"},
        {"", "a.ini", "a.ini"},
        {"C:\\", "a.ini", "C:\\a.ini"},
        {"\\", "a.ini", "\\a.ini"},
        {"C:\\Data", "", "C:\\Data\\"},
        {"C:\\Data", "Sub\\a.ini", "C:\\Data\\Sub\\a.ini"},
        {"C:\\Data/", "a.ini", "C:\\Data/\\a.ini"}, // only '\' counts as a separator
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(c.directory, c.name), c.path) << c.directory << " + " << c.name;
}

// The separator split at is dropped, so "\a.ini" gives an empty directory and loses its root,
// while "C:\Data\\a.ini" keeps one of its two backslashes.
TEST(PathText, SplitAtTheLastBackslash) {
    const struct {
        const char* path;
        const char* directory;
        const char* name;
    } cases[] = {
        {"C:\\Data\\a.ini", "C:\\Data", "a.ini"},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir",
         "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"},
        {"a.ini", "", "a.ini"},
        {"C:\\Data\\", "C:\\Data", ""},
        {"\\a.ini", "", "a.ini"},
        {"C:\\Data\\\\a.ini", "C:\\Data\\", "a.ini"},
        {"C:/Data/a.ini", "", "C:/Data/a.ini"},
        {"\\", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const SplitPath parts = splitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
}

TEST(PathText, SplitThenJoinGivesThePathBack) {
    // Each path here has a directory, so the separator join adds back is the one split removed.
    for (const char* path : {"C:\\Data\\a.ini", "C:\\a", "a.ini", "\\\\server\\share\\f"}) {
        const SplitPath parts = splitPath(path);
        EXPECT_EQ(joinPath(parts.directory, parts.name), path);
    }
}

// What a walk down a directory passes over: the text before its start.
TEST(PathText, DirectoryWalkNeverStartsAtTheServerOrTheShare) {
    const struct {
        const char* path;
        const char* passedOver; // null: no walk
    } cases[] = {
        {"C:\\A\\B\\C", "C:\\"},
        {"C:\\A", "C:\\"},
        {"\\A\\B", "\\"},
        {"A\\B\\C", "A\\"},
        {"\\\\server\\share\\A\\B", "\\\\server\\share\\"},
        {"\\\\server\\share\\A", "\\\\server\\share\\"},
        {"\\\\server\\share", nullptr},
        {"\\\\server", nullptr},
        {"\\\\", nullptr},
        {"relative", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = c.path;
        // directoryWalkStart gives the offset just past what the walk passes over: a drive and its
        // '\', a leading '\', the first relative component, or a UNC server and share; npos means
        // no walk.
        const std::string::size_type start = directoryWalkStart(path);
        if (c.passedOver == nullptr)
            EXPECT_EQ(start, std::string::npos) << c.path;
        else if (start == std::string::npos)
            ADD_FAILURE() << c.path << ": no walk";
        else
            EXPECT_EQ(path.substr(0, start), c.passedOver) << c.path;
    }
}

// In 932 and 936 the second byte of a character may be 0x5C, the byte of '\':
// 表 (932) is 0x95 0x5C. Such a byte separates nothing; a single-byte code
// page keeps reading every 0x5C as '\'.
TEST(PathText, TheSecondByteOfADoubleByteCharacterIsNoSeparator) {
    // A default LeadByteTest has no lead bytes, so it reads every 0x5C as '\'.
    const LeadByteTest singleByte;
    const LeadByteTest japanese = lead_bytes::japanese();
    const LeadByteTest chinese = lead_bytes::chinese();
    const struct {
        const char* label;
        // A reference to the tables above, which outlive the cases array.
        const LeadByteTest& leads;
        const char* path;
        const char* directory; // splitPath
        const char* name;
        bool endsWithSeparator;
        const char* passedOver; // by the directory walk; null: no walk
    } cases[] = {
        {"932, folder ends in 0x95 0x5C", japanese, "C:\\App\x95\x5C", "C:", "App\x95\x5C", false,
         "C:\\"},
        {"936, same bytes", chinese, "C:\\App\x95\x5C", "C:", "App\x95\x5C", false, "C:\\"},
        {"single-byte, same bytes", singleByte, "C:\\App\x95\x5C", "C:\\App\x95", "", true, "C:\\"},
        {"932, 0x5C second byte inside the path", japanese, "C:\\A\x95\x5C\\b.txt", "C:\\A\x95\x5C",
         "b.txt", false, "C:\\"},
        {"932, a separator after the character", japanese, "C:\\A\x95\x5C\\", "C:\\A\x95\x5C", "",
         true, "C:\\"},
        {"932, the first character ends in 0x5C", japanese, "\x95\x5C\\A\\B", "\x95\x5C\\A", "B",
         false, "\x95\x5C\\"},
        {"932, no separator at all", japanese, "\x95\x5C\x95\x5C", "", "\x95\x5C\x95\x5C", false,
         nullptr},
        // 0xB1 is a single-byte katakana in 932, a lead byte in 936.
        {"932, single-byte katakana before 0x5C", japanese, "C:\\A\xB1\\b", "C:\\A\xB1", "b", false,
         "C:\\"},
        {"936, lead byte 0xB1 before 0x5C", chinese, "C:\\A\xB1\\b", "C:", "A\xB1\\b", false,
         "C:\\"},
        {"932, a lead byte that ends the text", japanese, "C:\\A\\b\x95", "C:\\A", "b\x95", false,
         "C:\\"},
        {"932, server and share ending in 0x5C", japanese, "\\\\srv\x95\x5C\\share\x95\x5C\\A",
         "\\\\srv\x95\x5C\\share\x95\x5C", "A", false, "\\\\srv\x95\x5C\\share\x95\x5C\\"},
        {"932, a share with nothing below it", japanese, "\\\\srv\\share\x95\x5C", "\\\\srv",
         "share\x95\x5C", false, nullptr},
    };
    // In 936 0xB1 is a lead byte, so 0xB1 0x5C is one character and the split falls back to "C:".
    // A lead byte at the very end stands alone. A share ending in 0x95 0x5C has no separator after
    // it, so there is no walk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = c.path;
        // Read single-byte, "C:\App" then 0x95 0x5C splits at its last byte; under 932 and 936 it
        // splits at "C:".
        const SplitPath parts = splitPath(path, c.leads);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.name, c.name);
        // Joining the parts gives the path back, except when the directory is empty, where the
        // expected result is just the name.
        EXPECT_EQ(joinPath(parts.directory, parts.name, c.leads),
                  parts.directory.empty() ? parts.name : path);
        EXPECT_EQ(endsWithSeparator(path, c.leads), c.endsWithSeparator);
        const std::string::size_type start = directoryWalkStart(path, c.leads);
        if (c.passedOver == nullptr)
            EXPECT_EQ(start, std::string::npos);
        else if (start == std::string::npos)
            ADD_FAILURE() << "no walk";
        else
            EXPECT_EQ(path.substr(0, start), c.passedOver);
    }
}

TEST(PathText, JoinAddsASeparatorAfterACharacterEndingIn0x5C) {
    const LeadByteTest japanese = lead_bytes::japanese();
    // The directory's last byte is 0x5C but it ends a character, so a separator is added; with one
    // already present, none is doubled.
    EXPECT_EQ(joinPath("C:\\App\x95\x5C", "error.log", japanese), "C:\\App\x95\x5C\\error.log");
    EXPECT_EQ(joinPath("C:\\App\x95\x5C\\", "error.log", japanese), "C:\\App\x95\x5C\\error.log");
    // The single-byte reading glues the name to the character: the fault the
    // lead bytes prevent.
    EXPECT_EQ(joinPath("C:\\App\x95\x5C", "error.log"), "C:\\App\x95\x5C"
                                                        "error.log");
}

TEST(LeadByteTest, StepsByCharacters) {
    const LeadByteTest japanese = lead_bytes::japanese();
    const std::string text = "a\x95\x5C"
                             "b\x95";
    // next moves one byte, or two from a lead byte: 'a' at 0 goes to 1, and 0x95 at 1 steps over
    // 0x5C to 3.
    EXPECT_EQ(japanese.next(text, 0), 1u);
    EXPECT_EQ(japanese.next(text, 1), 3u);
    EXPECT_EQ(japanese.next(text, 3), 4u);
    EXPECT_EQ(japanese.next(text, 4), 5u); // a lead byte at the end stands alone
    EXPECT_TRUE(japanese.startsCharacter(text, 3));
    // Offset 2 is the 0x5C inside 0x95 0x5C and starts no character under 932; without lead bytes
    // every offset starts one.
    EXPECT_FALSE(japanese.startsCharacter(text, 2));
    EXPECT_TRUE(LeadByteTest().startsCharacter(text, 2));
    // Every byte value is checked against the ranges the tables were built from.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_EQ(japanese.isLead(b), (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
        EXPECT_EQ(lead_bytes::chinese().isLead(b), b >= 0x81 && b <= 0xFE);
        EXPECT_FALSE(LeadByteTest().isLead(b));
    }
}

} // namespace

namespace {

TEST(FolderPath, TheRootOfAFullPath) {
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"C:\\Program Files\\Tool", "C:\\"},
        {"d:\\", "d:\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"\\\\server\\share\\Apps\\Tool", "\\\\server\\share\\"},
        {"Tool", ""},
        {"%AppDIR%\\readme.txt", ""},
        {"\\Tool", ""},
        {"C:Tool", ""},
        {"1:\\Tool", ""},
        {"\\\\server", ""},
        {"\\\\server\\", ""},
        {"\\\\\\share", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathRoot(c.path, LeadByteTest()), c.root) << c.path;
        // isFullPath holds exactly when pathRoot is non-empty. A drive root needs ':' and '\', and
        // a digit is no drive. A UNC root needs a non-empty server and share and gets a trailing
        // '\' added, as "\\server\share" shows.
        EXPECT_EQ(isFullPath(c.path, LeadByteTest()), *c.root != '\0') << c.path;
    }
}

TEST(FolderPath, WhatAFolderMustBeToHoldThePackage) {
    // The three bytes of "C:\" plus kLongestFolderPath - 3 letters make the path exactly
    // kLongestFolderPath long.
    const std::string longest = "C:\\" + std::string(kLongestFolderPath - 3, 'a');
    // kLongestFilePath - 13 leaves room for '\', eight letters, '.' and three letters: 1 + 8 + 1 +
    // 3 = 13.
    const struct {
        std::string path;
        FolderRoom room;
        FolderProblem problem;
    } cases[] = {
        {"C:\\Program Files\\Smith, Jones\\Tool", {}, FolderProblem::None},
        {"\\\\server\\share\\Tool\\", {}, FolderProblem::None},
        {"", {}, FolderProblem::Empty},
        {"Tool", {}, FolderProblem::NotFullPath},
        {"\\Tool", {}, FolderProblem::NotFullPath},
        {"C:\\Tools:Old", {}, FolderProblem::BadCharacter},
        {"C:\\Tool?", {}, FolderProblem::BadCharacter},
        {"C:\\A/B", {}, FolderProblem::BadCharacter},
        {"C:\\A|B", {}, FolderProblem::BadCharacter},
        {"C:\\A\tB", {}, FolderProblem::BadCharacter},
        {"\\\\ser*ver\\share\\Tool", {}, FolderProblem::BadCharacter},
        // The longest folder, then with room for the files below it.
        {longest, {0, 0}, FolderProblem::None},
        {longest + "\\", {0, 0}, FolderProblem::None},
        {longest + "a", {0, 0}, FolderProblem::TooLong},
        // By default a name of 8 and 3 characters must fit below the folder.
        {longest.substr(0, kLongestFilePath - 13), {}, FolderProblem::None},
        {longest, {}, FolderProblem::TooLong},
        {"C:\\" + std::string(kLongestFilePath - 3 - 19, 'a'), {20, 0}, FolderProblem::TooLong},
        {"C:\\" + std::string(kLongestFolderPath - 3 - 20, 'a'), {12, 20}, FolderProblem::None},
        {"C:\\" + std::string(320, 'a'), {}, FolderProblem::TooLong},
    };
    // Commas are allowed, but ':' after the drive, '?', '/', '|', TAB and '*' in a server are not.
    // A trailing '\' keeps the longest folder within the limit, while one more letter makes it too
    // long.
    for (const auto& c : cases)
        EXPECT_EQ(checkFolderPath(c.path, c.room, LeadByteTest()), c.problem) << c.path;
}

TEST(FolderPath, ASecondByteIsNoForbiddenCharacter) {
    LeadByteTest leads;
    // A table whose only lead byte is 0x81, so 0x81 makes the next byte part of its character.
    leads.setLead(0x81);
    // 0x81 0x7C is one character, whose second byte looks like '|'.
    const std::string path = "C:\\\x81|\\Tool";
    EXPECT_EQ(checkFolderPath(path, FolderRoom(), leads), FolderProblem::None);
    // Without lead bytes the same '|' is forbidden.
    EXPECT_EQ(checkFolderPath(path, FolderRoom(), LeadByteTest()), FolderProblem::BadCharacter);
}

} // namespace
