/*
 * Converts one UTF-8 character at a time through UTF-16 with the Windows conversion functions, so
 * a failure is pinned to the byte where it happens. output is written only once every character
 * has passed.
 */
#include "setuppack/CodePage.h"

#include <windows.h>

#include <vector>

namespace {

// Length in bytes of the UTF-8 character that starts at `at`, 0 when invalid.
std::size_t characterLength(const std::string& text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, three; 0xF0
    // >> 3 is 30, four. A stray continuation byte such as 0x80 matches none of these and counts as
    // invalid.
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    // A character cut off by the end of the text is invalid as well.
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool convertOne(const std::string& utf8, unsigned codePage, std::string& output) {
    // This first call only measures; MB_ERR_INVALID_CHARS makes it fail on bytes that are not
    // valid UTF-8.
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                               static_cast<int>(utf8.size()), nullptr, 0);
    if (wideLength <= 0)
        return false;
    std::vector<wchar_t> wide(wideLength);
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        wideLength);
    BOOL usedDefault = FALSE;
    // With WC_NO_BEST_FIT_CHARS and usedDefault, any character the code page lacks becomes a
    // failure instead of a look-alike or the default character.
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return false;
    std::vector<char> bytes(length);
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, bytes.data(),
                        length, nullptr, &usedDefault);
    output.assign(bytes.begin(), bytes.end());
    return !usedDefault;
}

} // namespace

bool utf8ToCodePage(const std::string& utf8, unsigned codePage, std::string& output,
                    std::size_t& badOffset) {
    output.clear();
    badOffset = 0;
    // One character at a time, so that a failure names its place.
    std::string converted;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = characterLength(utf8, at);
        std::string piece;
        if (length == 0 || !convertOne(utf8.substr(at, length), codePage, piece)) {
            badOffset = at;
            return false;
        }
        converted += piece;
        at += length;
    }
    // Assigned only after the loop, so output stays empty on any failure.
    output = converted;
    return true;
}
