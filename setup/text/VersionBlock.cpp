#include "setup/text/VersionBlock.h"

#include <algorithm>

namespace {

// A node's length, its value's length and its type, 16 bits each.
const std::size_t nodeHeaderSize = 6;
const std::size_t fixedRecordSize = 13 * 4;
const std::uint16_t textValue = 1;

std::size_t alignedUp(std::size_t offset) {
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

// The little-endian words at `offset`; the caller has checked that they lie
// inside the block.
std::uint16_t word(const unsigned char* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t doubleWord(const unsigned char* bytes, std::size_t offset) {
    return word(bytes, offset) | static_cast<std::uint32_t>(word(bytes, offset + 2)) << 16;
}

// Where a node lies, as offsets from the start of the block: the whole node
// is [start, end), its key has keyLength characters from start + 6, its
// value valueSize bytes from value, and its children begin at children. All
// of it lies inside [start, end).
struct Node {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t keyLength = 0;
    std::size_t value = 0;
    std::size_t valueSize = 0;
    std::size_t children = 0;
};

// Reads the node at `start`, which must end at or before `limit`; false when
// its length or its key or value would run past that.
bool readNode(const unsigned char* bytes, std::size_t start, std::size_t limit, Node& node) {
    if (start > limit || limit - start < nodeHeaderSize)
        return false;
    const std::size_t length = word(bytes, start);
    if (length < nodeHeaderSize || length > limit - start)
        return false;
    node.start = start;
    node.end = start + length;

    const std::size_t keyStart = start + nodeHeaderSize;
    std::size_t position = keyStart;
    for (;; position += 2) {
        if (node.end - position < 2)
            return false; // the key has no terminating zero inside the node
        if (word(bytes, position) == 0)
            break;
    }
    node.keyLength = (position - keyStart) / 2;

    const std::size_t valueLength = word(bytes, start + 2);
    node.valueSize = word(bytes, start + 4) == textValue ? valueLength * 2 : valueLength;
    node.value = alignedUp(position + 2);
    if (node.valueSize == 0)
        node.value = std::min(node.value, node.end);
    else if (node.value > node.end || node.end - node.value < node.valueSize)
        return false;
    node.children = std::min(alignedUp(node.value + node.valueSize), node.end);
    return true;
}

// Whether the node's key is `key`, letters in any case; `key` is ASCII.
bool keyIs(const unsigned char* bytes, const Node& node, const char* key) {
    const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    std::size_t index = 0;
    for (; key[index] != '\0'; ++index) {
        if (index == node.keyLength)
            return false;
        const unsigned c = word(bytes, node.start + nodeHeaderSize + 2 * index);
        if (lower(c) != lower(static_cast<unsigned char>(key[index])))
            return false;
    }
    return index == node.keyLength;
}

enum class Search { Found, Missing, Damaged };

// The first child of `parent` with the key `key`. The children follow one
// another on 4-byte boundaries; a zero length, or fewer than two bytes left,
// ends them (the parent may be padded with zeros).
Search findChild(const unsigned char* bytes, const Node& parent, const char* key, Node& child) {
    std::size_t position = parent.children;
    while (parent.end - position >= 2 && word(bytes, position) != 0) {
        if (!readNode(bytes, position, parent.end, child))
            return Search::Damaged;
        if (keyIs(bytes, child, key))
            return Search::Found;
        position = std::min(alignedUp(child.end), parent.end);
    }
    return Search::Missing;
}

} // namespace

bool readVersionBlock(const unsigned char* bytes, std::size_t size, VersionBlock& block) {
    Node root;
    if (bytes == nullptr || !readNode(bytes, 0, size, root) ||
        !keyIs(bytes, root, "VS_VERSION_INFO") || root.valueSize < fixedRecordSize)
        return false;
    VersionBlock read;
    for (std::size_t index = 0; index < read.fixed.size(); ++index)
        read.fixed[index] = doubleWord(bytes, root.value + 4 * index);
    if (read.fixed[0] != versionSignature)
        return false;
    read.length = root.end;

    Node fileInfo, translation;
    Search search = findChild(bytes, root, "VarFileInfo", fileInfo);
    if (search == Search::Found)
        search = findChild(bytes, fileInfo, "Translation", translation);
    if (search == Search::Damaged)
        return false;
    if (search == Search::Found && translation.valueSize >= 4) {
        read.language = word(bytes, translation.value);
        read.codePage = word(bytes, translation.value + 2);
    }
    block = read;
    return true;
}
