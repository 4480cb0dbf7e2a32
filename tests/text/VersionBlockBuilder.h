#pragma once

// Version blocks laid out byte by byte as the resource compiler lays them
// out, with room to break any node's lengths: the reader's tests and the
// tests that write such blocks into files as resources share them.

#include <cstdint>
#include <string>
#include <vector>

namespace version_block {

struct Node {
    std::string key;   // ASCII, written as 16-bit characters with a zero after them
    std::string value; // the value's bytes
    bool text = false; // a text value: its length is counted in 16-bit characters
    std::vector<Node> children;
    // Added to the length and the value's length that the node would carry,
    // to make a damaged block.
    int lengthChange = 0;
    int valueLengthChange = 0;
};

inline void appendWord(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
}

inline void appendDoubleWord(std::string& bytes, std::uint32_t value) {
    appendWord(bytes, value & 0xFFFF);
    appendWord(bytes, value >> 16);
}

inline void padToFour(std::string& bytes) {
    while (bytes.size() % 4 != 0)
        bytes += '\0';
}

// The node's bytes; it starts on a 4-byte boundary of its block, so aligning
// within it aligns within the block. The last child is not padded at its end.
inline std::string bytesOf(const Node& node) {
    std::string bytes(6, '\0');
    for (const char c : node.key)
        appendWord(bytes, static_cast<unsigned char>(c));
    appendWord(bytes, 0);
    padToFour(bytes);
    bytes += node.value;
    for (const Node& child : node.children) {
        padToFour(bytes);
        bytes += bytesOf(child);
    }
    const unsigned valueLength =
        static_cast<unsigned>(node.text ? node.value.size() / 2 : node.value.size());
    std::string header;
    appendWord(header, static_cast<unsigned>(static_cast<int>(bytes.size()) + node.lengthChange));
    appendWord(header,
               static_cast<unsigned>(static_cast<int>(valueLength) + node.valueLengthChange));
    appendWord(header, node.text ? 1 : 0);
    bytes.replace(0, 6, header);
    return bytes;
}

// A text value: ASCII written as 16-bit characters, a zero after them.
inline std::string textValue(const std::string& text) {
    std::string bytes;
    for (const char c : text)
        appendWord(bytes, static_cast<unsigned char>(c));
    appendWord(bytes, 0);
    return bytes;
}

// The fixed record: the signature, then the twelve words after it.
inline std::string fixedRecord(const std::vector<std::uint32_t>& words) {
    std::string bytes;
    appendDoubleWord(bytes, 0xFEEF04BD);
    for (const std::uint32_t word : words)
        appendDoubleWord(bytes, word);
    return bytes;
}

// A whole block as a resource compiler writes it: the fixed record (file
// version 2.0.0.5, product version 1.2.3.4), a string table, and the
// translations (language, code page) in `translations`.
inline Node typicalBlock(const std::vector<std::uint16_t>& translations = {0x0409, 1252}) {
    Node description{"FileDescription", textValue("Fixture"), true, {}};
    Node table{"040904E4", "", true, {description}};
    Node strings{"StringFileInfo", "", true, {table}};
    std::string entries;
    for (const std::uint16_t value : translations)
        appendWord(entries, value);
    Node translation{"Translation", entries, false, {}};
    Node variables{"VarFileInfo", "", true, {translation}};
    return Node{"VS_VERSION_INFO",
                fixedRecord({0x00010000, 0x00020000, 0x00000005, 0x00010002, 0x00030004, 0x3F, 0,
                             0x00040004, 2, 0, 0, 0}),
                false,
                {strings, variables}};
}

} // namespace version_block
