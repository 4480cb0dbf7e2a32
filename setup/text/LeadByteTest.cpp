/*
 * Builds lead-byte tests from the platform's range pairs and tells character starts by stepping
 * whole characters. The process-wide test is a function-local static that the setter overwrites by
 * copy assignment.
 */
#include "setup/text/LeadByteTest.h"

namespace {

LeadByteTest& systemTest() {
    static LeadByteTest test;
    return test;
}

} // namespace

LeadByteTest LeadByteTest::fromRanges(const unsigned char* pairs, std::size_t count) {
    LeadByteTest test;
    for (std::size_t range = 0; range < count; ++range)
        for (unsigned byte = pairs[2 * range]; byte <= pairs[2 * range + 1]; ++byte)
            test.setLead(static_cast<unsigned char>(byte));
    return test;
}

bool LeadByteTest::startsCharacter(const std::string& text, std::size_t at,
                                   std::size_t from) const {
    // The loop steps one whole character at a time. If a step jumps past `at`, then `at` is the
    // second byte of a double-byte character.
    while (from < at)
        from = next(text, from);
    return from == at;
}

const LeadByteTest& systemLeadBytes() {
    return systemTest();
}

void setSystemLeadBytes(const LeadByteTest& test) {
    systemTest() = test;
}
