/*
 * Reads numbers from text the way the C library's strtoul and atoi do, and writes numbers as
 * zero-padded digit strings. Both readers use skipToDigits for the leading white space and sign.
 * Each accumulates in 64 bits and saturates instead of wrapping once the value leaves its range.
 * readBinaryTokens splits the text at blanks and reads each token with parseUnsigned in base 16.
 * The two writers share digitsText, which produces digits from the lowest one upward.
 */
#include "setup/text/TextNumber.h"

#include <climits>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of a digit in bases up to 36; 99 for a byte that is no digit.
int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 exceeds every accepted base (at most 36), so the loop's test digitValue(c) < base also
    // rejects non-digits.
    return 99;
}

// Skips white space and reads an optional sign; returns true for a minus.
bool skipToDigits(const std::string& text, std::string::size_type& at) {
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    return negative;
}

} // namespace

std::uint32_t parseUnsigned(const std::string& text, int base) {
    if (base < 2 || base > 36)
        return 0;
    std::string::size_type at = 0;
    const bool negative = skipToDigits(text, at);
    // The prefix is looked for after the sign, so "-0x10" reads as 0x10 negated: 0xFFFFFFF0.
    if (base == 16 && at + 1 < text.size() && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X'))
        at += 2;
    std::uint64_t magnitude = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (; at < text.size() && digitValue(text[at]) < base; ++at) {
        anyDigit = true;
        // Once past 32 bits the magnitude stops changing, but the loop still consumes the
        // remaining digits. A value up to UINT32_MAX times 36 plus 35 fits in 64 bits, so no
        // single step can wrap.
        if (!overflow) {
            magnitude = magnitude * static_cast<std::uint64_t>(base) +
                        static_cast<std::uint64_t>(digitValue(text[at]));
            overflow = magnitude > UINT32_MAX;
        }
    }
    // "0x" without a digit after it reads as no digits: 0, as the "0" alone would.
    if (!anyDigit)
        return 0;
    if (overflow)
        return UINT32_MAX;
    const auto value = static_cast<std::uint32_t>(magnitude);
    // The negation is unsigned, so "-1" gives 0xFFFFFFFF and "-0" stays 0.
    return negative ? 0u - value : value;
}

int parseDecimal(const std::string& text) {
    std::string::size_type at = 0;
    const bool negative = skipToDigits(text, at);
    // The magnitude, held up to one past INT_MAX so that INT_MIN fits.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Clamping at every step keeps value * 10 + 9 far inside 64 bits. "-2147483649" stops at
        // 2147483648 and returns INT_MIN; "2147483648" stops at INT_MAX.
        if (value > limit)
            value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

std::vector<std::uint8_t> readBinaryTokens(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::string::size_type at = 0;
    for (;;) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos)
            break;
        std::string::size_type end = text.find_first_of(" \t\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        // Tokens are never dropped, so the byte count equals the token count. "1FF" keeps 0xFF,
        // and a token with no hex digit, such as "zz", gives 0.
        bytes.push_back(
            static_cast<std::uint8_t>(parseUnsigned(text.substr(at, end - at), 16) & 0xFF));
        at = end;
    }
    return bytes;
}

namespace {

std::string digitsText(std::uint64_t value, unsigned base, int width) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The do-while writes one digit even for 0, so zero gives "0". hexadecimalText(255, 4) builds
    // "FF", then pads it to "00FF".
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    // A width of zero or less adds no zeros, and digits beyond the width are kept.
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

} // namespace

std::string decimalText(std::uint64_t value, int width) {
    return digitsText(value, 10, width);
}

std::string hexadecimalText(std::uint64_t value, int width) {
    return digitsText(value, 16, width);
}
