// The version block reader on any bytes: under the sanitizers no length makes
// it read outside the input. A block it reads is bounded by its root: the
// root's own bytes alone, and the input with more bytes after it, read the
// same.
#include "fuzz/FuzzCheck.h"
#include "setup/text/VersionBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool same(const VersionBlock& a, const VersionBlock& b) {
    return a.fixed == b.fixed && a.language == b.language && a.codePage == b.codePage &&
           a.length == b.length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A buffer of exactly the input's size, so that a read past it is seen.
    const std::vector<unsigned char> bytes(data, data + size);
    VersionBlock block;
    if (!readVersionBlock(bytes.data(), bytes.size(), block))
        return 0;
    FUZZ_CHECK(block.fixed[0] == versionSignature);
    FUZZ_CHECK(block.length <= size);

    const std::vector<unsigned char> root(bytes.begin(), bytes.begin() + block.length);
    VersionBlock alone;
    FUZZ_CHECK(readVersionBlock(root.data(), root.size(), alone));
    FUZZ_CHECK(same(alone, block));

    std::vector<unsigned char> longer(bytes);
    longer.insert(longer.end(), 64, 0xFF);
    VersionBlock extended;
    FUZZ_CHECK(readVersionBlock(longer.data(), longer.size(), extended));
    FUZZ_CHECK(same(extended, block));
    return 0;
}
