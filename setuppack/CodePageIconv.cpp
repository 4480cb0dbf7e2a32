/*
 * Converts with iconv in a single call into a buffer twice the input size plus 16, then rejects
 * any partial or approximated result.
 */
#include "setuppack/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

bool utf8ToCodePage(const std::string& utf8, unsigned codePage, std::string& output,
                    std::size_t& badOffset) {
    output.clear();
    badOffset = 0;
    // Code page 1252 becomes the iconv name "CP1252". When iconv_open knows no such name, the
    // result is false with offset 0.
    const std::string target = "CP" + std::to_string(codePage);
    iconv_t converter = iconv_open(target.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::vector<char> in(utf8.begin(), utf8.end());
    std::vector<char> out(utf8.size() * 2 + 16);
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    // On a stop, inPointer rests on the first byte not converted, so its distance from the start
    // is the offset of the failing character.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        badOffset = static_cast<std::size_t>(inPointer - in.data());
        return false;
    }
    // iconv counts characters it could only approximate; the code page must
    // hold every character as written.
    if (result != 0) {
        // iconv gives no position for an approximation, so the offset points past the end.
        badOffset = utf8.size();
        return false;
    }
    output.assign(out.data(), outPointer);
    return true;
}
