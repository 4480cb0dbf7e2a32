#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The version block of an executable file (the bytes of its version
// resource), read as data. The block is a tree of nodes, each a length in
// bytes, the length of its value, its type (1: the value is text, its length
// counted in 16-bit characters; 0: binary, counted in bytes), a key of 16-bit
// characters ending in a zero, then the value and the child nodes, each of
// these starting on a 4-byte boundary of the block. The root's key is
// "VS_VERSION_INFO" and its value the fixed record; the first entry of the
// value of its child "VarFileInfo" \ "Translation" is the language and code
// page of the file's texts.
struct VersionBlock {
    // The 13 words of the fixed record, the signature 0xFEEF04BD first.
    std::array<std::uint32_t, 13> fixed = {};
    // The first entry of the translation table; language 0 and code page 1252
    // when the block has none.
    std::uint16_t language = 0;
    std::uint16_t codePage = 1252;
    // The root's own length: the bytes of the block that belong to it.
    std::size_t length = 0;
};

const std::uint32_t versionSignature = 0xFEEF04BD;

// Reads the block in the `size` bytes at `bytes`, which must all be readable.
// False, with `block` as it was, when the root is not a "VS_VERSION_INFO" node
// carrying a fixed record with the signature, or when any length on the way to
// the fixed record and the translation runs outside the node that holds it (or
// outside `size`): a damaged block counts as none. Nothing outside the `size`
// bytes is read, whatever the lengths say. A missing or short translation
// leaves the defaults.
bool readVersionBlock(const unsigned char* bytes, std::size_t size, VersionBlock& block);
