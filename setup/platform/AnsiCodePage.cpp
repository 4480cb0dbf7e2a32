#include "setup/platform/AnsiCodePage.h"

#include <windows.h>

LeadByteTest ansiCodePageLeadBytes() {
    CPINFO info = {};
    if (!GetCPInfo(CP_ACP, &info))
        return LeadByteTest();
    // The ranges end at the first pair of zeros.
    std::size_t ranges = 0;
    while (ranges < MAX_LEADBYTES / 2 && info.LeadByte[2 * ranges] != 0)
        ++ranges;
    return LeadByteTest::fromRanges(info.LeadByte, ranges);
}

void useAnsiCodePageLeadBytes() {
    setSystemLeadBytes(ansiCodePageLeadBytes());
}
