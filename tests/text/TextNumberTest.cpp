/*
 * Checks the text-to-number helpers. parseUnsigned and parseDecimal skip white space, take a sign
 * and leading digits, clamp on overflow and give 0 when no digit is found. readBinaryTokens turns
 * blank-separated hex tokens into bytes, and decimalText and hexadecimalText write digits padded
 * with zeros.
 */
#include "setup/text/TextNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A minus sign wraps the value as unsigned conversion does, so "-0x10" is 0xFFFFFFF0. Overflow in
// either direction saturates at 0xFFFFFFFF, and "0x" or "- 1" with no digit right after gives 0.
TEST(RecordNumber, ReadsHexLikeTheUnsignedConversion) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"10", 0x10},
        {"0x1F", 31},
        {"0X1f", 31},
        {"12zz", 0x12},
        {"zz", 0},
        {"", 0},
        {"0x", 0},
        {"0xzz", 0},
        {" \t\r\n\v\f7", 7},
        {"+ff", 0xFF},
        {"-1", 0xFFFFFFFF},
        {"-0x10", 0xFFFFFFF0},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"100000000", 0xFFFFFFFF},
        {"-100000000", 0xFFFFFFFF},
        {"000000000000000000001", 1},
        {"- 1", 0},
        {"1 2", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUnsigned(c.text, 16), c.value) << "'" << c.text << "'";
}

// Base 10 has no prefix, so "0x10" reads only its 0. Out-of-range text clamps to INT_MAX or
// INT_MIN.
TEST(RecordNumber, ReadsDecimalLikeTheSignedConversion) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"3", 3},
        {"  -7", -7},
        {"+12x", 12},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"1.5", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDecimal(c.text), c.value) << "'" << c.text << "'";
}

// Each token is read as hex and cut to its low byte, so "100" gives 0x00 and "-1" gives 0xFF. "zz"
// still gives a 0 byte, while an empty or blank text gives none.
TEST(RecordNumber, BinaryTokensKeepTheLowByte) {
    const struct {
        const char* text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"01 ff 100", {0x01, 0xFF, 0x00}},           {"   \t  ", {}},  {"", {}},
        {"\r\n0x7f\t\t-1  zz ", {0x7F, 0xFF, 0x00}}, {"1\v2", {0x01}}, // a vertical tab does not
                                                                       // separate tokens
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBinaryTokens(c.text), c.bytes) << "'" << c.text << "'";
}

// The width is a minimum, so 1234 at width 2 keeps all its digits. Hex digits are upper case, and
// width 0 still writes at least one digit.
TEST(RecordNumber, WritesDigitsPaddedLikeTheFormatter) {
    const struct {
        std::uint64_t value;
        int width;
        const char* decimal;
        const char* hexadecimal;
    } cases[] = {
        {0, 1, "0", "0"},
        {0, 3, "000", "000"},
        {7, 3, "007", "007"},
        {1234, 2, "1234", "4D2"},
        {0xABCDEF, 8, "11259375", "00ABCDEF"},
        {UINT64_MAX, 0, "18446744073709551615", "FFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimalText(c.value, c.width), c.decimal) << c.value;
        EXPECT_EQ(hexadecimalText(c.value, c.width), c.hexadecimal) << c.value;
    }
}

} // namespace
