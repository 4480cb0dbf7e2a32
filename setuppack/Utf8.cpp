/*
 * Returns true only for well-formed UTF-8 that holds at least one multibyte sequence; pure ASCII
 * and any bad or cut-off sequence give false.
 */
#include "setuppack/CodePage.h"

bool isNonAsciiUtf8(const std::string& text) {
    bool nonAscii = false;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // Length 0 rejects stray continuation bytes, overlong leads 0xC0/0xC1 and leads above
        // 0xF4.
        std::size_t length = lead < 0x80                         ? 1
                             : lead >= 0xC2 && (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14                 ? 3
                             : lead <= 0xF4 && (lead >> 3) == 30 ? 4
                                                                 : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        nonAscii = nonAscii || length > 1;
        at += length;
    }
    return nonAscii;
}
