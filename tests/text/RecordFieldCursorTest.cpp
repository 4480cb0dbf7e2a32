/*
 * Checks how RecordFieldCursor splits a record into fields: first() takes a new record and returns
 * its first field, then each next() yields the following field and reports whether a comma was
 * found before it. Decoding of "&comma;" is optional. It is compared against decodeInPlace from
 * the reference header on fixed fields and on randomly built fields, and it is timed on a long
 * field. The last test expands variables with expandMarkingCommas, so commas that come from the
 * named values stay inside their field when the cursor's second argument is true.
 */
#include "setup/text/RecordFieldCursor.h"
#include "setup/text/VariableTable.h"
#include "tests/text/CommaEscapeReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Every field a handler reading `count` fields gets, with the flags of next().
struct Reading {
    // One entry per field asked for: the first comes from first() and the rest from next().
    std::vector<std::string> fields;
    // One flag per next() call, so it always holds one entry fewer than fields.
    std::vector<bool> found;
};

// Each field is preset to "stale" before next(), so a cursor that leaves the old value when no
// comma is left gets caught. For example, "no comma at all" read as 3 fields must give two empty
// strings.
Reading read(RecordFieldCursor& cursor, const std::string& record, int count) {
    Reading reading;
    reading.fields.push_back(cursor.first(record));
    for (int index = 1; index < count; ++index) {
        std::string field = "stale";
        reading.found.push_back(cursor.next(field));
        reading.fields.push_back(field);
    }
    return reading;
}

// A trailing comma makes the last field empty with its flag true, while a record one field short
// gives the same empty field with the flag false; blanks around fields are kept as written.
TEST(RecordFieldCursor, SplitsAtEveryCommaWithoutTrimming) {
    const struct {
        const char* record;
        int count;
        std::vector<std::string> fields;
        std::vector<bool> found;
    } cases[] = {
        {"no comma at all", 3, {"no comma at all", "", ""}, {false, false}},
        {"value,HKLM,Software\\X,Name,s,",
         6,
         {"value", "HKLM", "Software\\X", "Name", "s", ""},
         {true, true, true, true, true}},
        {"value,HKLM,Software\\X,Name,s",
         6,
         {"value", "HKLM", "Software\\X", "Name", "s", ""},
         {true, true, true, true, false}},
        {"a,b,c,d,e", 4, {"a", "b", "c", "d"}, {true, true, true}},
        {"a,,b", 3, {"a", "", "b"}, {true, true}},
        {" HKLM , x ", 2, {" HKLM ", " x "}, {true}},
        {"", 2, {"", ""}, {false}},
        {",", 3, {"", "", ""}, {true, false}},
        {",,", 3, {"", "", ""}, {true, true}},
    };
    for (const auto& c : cases) {
        RecordFieldCursor cursor;
        const Reading reading = read(cursor, c.record, c.count);
        EXPECT_EQ(reading.fields, c.fields) << c.record;
        EXPECT_EQ(reading.found, c.found) << c.record;
    }
}

// first() drops whatever the previous record had left ("c" here). next() on a one-field record
// returns false and clears the string passed in.
TEST(RecordFieldCursor, FirstStartsTheNextRecordAfresh) {
    RecordFieldCursor cursor;
    cursor.first("a,b,c");
    EXPECT_EQ(cursor.next(), "b");
    EXPECT_EQ(cursor.first("x"), "x");
    std::string field = "stale";
    EXPECT_FALSE(cursor.next(field));
    EXPECT_EQ(field, "");
    EXPECT_EQ(cursor.first("p,q"), "p");
    EXPECT_EQ(cursor.next(), "q");
}

// Splitting happens before decoding, so a decoded comma never splits a field. Only the exact
// lower-case "&comma;" is replaced; "&COMMA;" and an unterminated "&comma" stay as written.
TEST(RecordFieldCursor, DecodesCommaEscapesAfterSplittingOnlyWhenAsked) {
    const struct {
        const char* record;
        std::vector<std::string> decoded;
        std::vector<std::string> plain;
    } cases[] = {
        {"x&comma;y,z", {"x,y", "z"}, {"x&comma;y", "z"}},
        {"a&comma;&comma;b", {"a,,b", ""}, {"a&comma;&comma;b", ""}},
        {"&comma;,&comma", {",", "&comma"}, {"&comma;", "&comma"}},
        {"&&comma;comma;", {"&,comma;", ""}, {"&&comma;comma;", ""}},
        {"&COMMA;", {"&COMMA;", ""}, {"&COMMA;", ""}},
    };
    for (const auto& c : cases) {
        // true turns decoding on; the default cursor leaves escapes as written.
        RecordFieldCursor decoding(true);
        RecordFieldCursor plain;
        EXPECT_EQ(read(decoding, c.record, 2).fields, c.decoded) << c.record;
        EXPECT_EQ(read(plain, c.record, 2).fields, c.plain) << c.record;
    }
}

// Takes the field by value so decodeCommaEscapes can change the copy in place.
std::string decoded(std::string field) {
    decodeCommaEscapes(field);
    return field;
}

// The fixed fields put escapes next to each other, inside partial escapes and beside real commas,
// where a single-pass decoder could differ from replacing in place.
TEST(DecodeCommaEscapes, MatchesReplacingInPlace) {
    const char* const fixed[] = {"",
                                 "&comma;",
                                 "&comma;&comma;",
                                 "&comma",
                                 "comma;",
                                 "&&comma;;",
                                 "&comma;comma;",
                                 "&c&comma;omma;",
                                 "&com&comma;ma;",
                                 "x&comma;y&comma;z",
                                 "&amp;comma;",
                                 "&comma;&comma",
                                 ",&comma;,",
                                 "&&&comma;&&"};
    for (const char* field : fixed)
        EXPECT_EQ(decoded(field), decodeInPlace(field)) << field;

    // Fields cut from pieces of the escape, so that near misses, overlaps and
    // runs of escapes are frequent; a fixed seed keeps failures repeatable.
    const std::string pieces[] = {"&",   "comma", ";", "&comma;",           "&com",
                                  "ma;", ",",     "x", std::string(1, '\0')};
    std::mt19937 random(20240611);
    // 0 to 8 picks any of the nine pieces, including the NUL byte.
    std::uniform_int_distribution<int> piece(0, 8);
    // Up to 60 pieces per field; 0 pieces gives the empty field.
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 20000; ++round) {
        std::string field;
        for (int count = length(random); count > 0; --count)
            field += pieces[piece(random)];
        // ASSERT ends the test at the first mismatch, so one bad case is not reported thousands of
        // times.
        ASSERT_EQ(decoded(field), decodeInPlace(field)) << field;
    }
}

TEST(DecodeCommaEscapes, LongFieldsTakeLinearTime) {
    // Replacing in place moves the rest of the field at every escape: with
    // 4 MiB of escapes that runs far past the test's time-out, while one pass
    // takes milliseconds.
    std::string field;
    std::string expected;
    // 4 MiB divided by the 8 bytes of "&comma;x" gives 524288 units, and each unit decodes to
    // ",x".
    for (int i = 0; i < 4 * 1024 * 1024 / 8; ++i) {
        field += "&comma;x";
        expected += ",x";
    }
    EXPECT_EQ(decoded(field), expected);
}

TEST(RecordFieldCursor, HandlesAnyBytes) {
    std::string record;
    for (int byte = 0; byte < 256; ++byte)
        record += static_cast<char>(byte);
    // Two copies of every byte value give a record with two real commas and a NUL byte. Joining
    // the fields with commas must give the record back unchanged.
    record += record;
    RecordFieldCursor cursor(true);
    std::string joined = cursor.first(record);
    std::string field;
    while (cursor.next(field))
        joined += "," + field;
    EXPECT_EQ(joined, record);
}

} // namespace

namespace {

// The commas of what a person typed stay inside their field in records of
// every kind, decoding "&comma;" or not; a comma of any other value still
// separates fields, as authors write records that rely on it.
TEST(RecordFieldCursor, TypedCommasStayInTheirField) {
    VariableTable variables;
    variables.set("AppDir", "C:\\Smith, Jones\\%Leaf%");
    variables.set("Leaf", "Tool");
    variables.set("UserName", "Lovelace, Ada");
    variables.set("Fields", "one,two");
    std::string record = "%AppDir%\\app.ini,%UserName%,%Fields%,a&comma;b";
    // Only AppDir and UserName are marked; Leaf is reached through AppDir, while Fields is
    // expanded unmarked, so its comma still splits "one" from "two".
    variables.expandMarkingCommas(record, {"AppDir", "UserName"});

    for (bool decode : {false, true}) {
        // The second argument true makes the cursor keep marked commas inside their field, in both
        // decoding modes.
        RecordFieldCursor cursor(decode, true);
        EXPECT_EQ(cursor.first(record), "C:\\Smith, Jones\\Tool\\app.ini");
        EXPECT_EQ(cursor.next(), "Lovelace, Ada");
        EXPECT_EQ(cursor.next(), "one");
        EXPECT_EQ(cursor.next(), "two");
        EXPECT_EQ(cursor.next(), decode ? "a,b" : "a&comma;b");
    }
}

} // namespace
