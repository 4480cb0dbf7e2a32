#pragma once

#include <array>
#include <cstddef>
#include <string>

// Which bytes of an ANSI code page begin a double-byte character. In the code
// pages of Chinese, Japanese and Korean Windows the second byte of such a
// character may be any byte from 0x40 up, so it can look like '\', '[', '|'
// or a letter; text that holds them has to be read a character at a time.
// A test without lead bytes is a single-byte code page: every byte is a
// character of its own.
class LeadByteTest {
public:
    LeadByteTest() = default;

    // Lead bytes in pairs of first and last byte of a range, as the platform
    // reports them for a code page; `pairs` holds 2 * count bytes.
    static LeadByteTest fromRanges(const unsigned char* pairs, std::size_t count);

    void setLead(unsigned char byte) { lead_[byte] = true; }
    bool isLead(unsigned char byte) const { return lead_[byte]; }

    // Where the character that starts at `at` ends: two bytes on from a lead
    // byte (the platform pairs a lead byte with whatever byte follows it), one
    // byte on otherwise and for a lead byte that ends the text.
    std::size_t next(const std::string& text, std::size_t at) const {
        return at + 1 < text.size() && isLead(static_cast<unsigned char>(text[at])) ? at + 2
                                                                                    : at + 1;
    }

    // Whether `at` is where a character starts, judged from `from`, which must
    // be a character start itself (0, or just after a CR LF or another byte
    // below 0x40, which a second byte never is in valid text).
    bool startsCharacter(const std::string& text, std::size_t at, std::size_t from = 0) const;

private:
    std::array<bool, 256> lead_{};
};

// The test that the path and text rules use unless one is handed to them:
// single-byte until a program sets it. Setup and the uninstaller set it from
// the system's ANSI code page at start-up, before a second thread runs; after
// that it is only read.
const LeadByteTest& systemLeadBytes();
void setSystemLeadBytes(const LeadByteTest& test);
