#pragma once

// The lead bytes of the double-byte code pages for the text tests, and a scope
// that makes one of them the system's.

#include "setup/text/LeadByteTest.h"

namespace lead_bytes {

// Japanese Windows (932): 0x81 to 0x9F and 0xE0 to 0xFC; 0xA1 to 0xDF are
// single-byte katakana.
inline LeadByteTest japanese() {
    static const unsigned char ranges[] = {0x81, 0x9F, 0xE0, 0xFC};
    return LeadByteTest::fromRanges(ranges, 2);
}

// Simplified Chinese Windows (936): 0x81 to 0xFE.
inline LeadByteTest chinese() {
    static const unsigned char ranges[] = {0x81, 0xFE};
    return LeadByteTest::fromRanges(ranges, 1);
}

// Makes `test` the system's lead-byte test for the object's lifetime.
class SystemLeadBytesScope {
public:
    explicit SystemLeadBytesScope(const LeadByteTest& test) : saved_(systemLeadBytes()) {
        setSystemLeadBytes(test);
    }
    ~SystemLeadBytesScope() { setSystemLeadBytes(saved_); }
    SystemLeadBytesScope(const SystemLeadBytesScope&) = delete;
    SystemLeadBytesScope& operator=(const SystemLeadBytesScope&) = delete;

private:
    LeadByteTest saved_;
};

} // namespace lead_bytes
