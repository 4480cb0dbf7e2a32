/*
 * Tests for readVersionBlock. Each case starts from the builder's typical block. Some cases change
 * one node, its key or one of its declared lengths and then serialize it with bytesOf; others cut
 * the bytes short. The result goes through the local read helper, so every parse sees a buffer no
 * longer than its input. Sound variants must yield the fixed record and the first translation.
 * Damaged ones must return false and leave the VersionBlock untouched.
 */
#include "setup/text/VersionBlock.h"
#include "tests/text/VersionBlockBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using version_block::bytesOf;
using version_block::Node;
using version_block::typicalBlock;

// Reads `bytes` from a buffer of exactly their size, so that a read past the
// end is one the sanitizers see.
bool read(const std::string& bytes, VersionBlock& block) {
    const std::vector<unsigned char> exact(bytes.begin(), bytes.end());
    // An empty input is passed as a null pointer with size zero, so the reader's empty case is
    // always exercised with null rather than with whatever data() returns for an empty vector.
    return readVersionBlock(exact.empty() ? nullptr : exact.data(), exact.size(), block);
}

TEST(VersionBlock, ReadsTheFixedRecordAndTheFirstTranslation) {
    // The translation words come in language and code-page pairs; with two pairs given, only the
    // first, 0x0407 and 1200, is expected in the result.
    const std::string bytes = bytesOf(typicalBlock({0x0407, 1200, 0x0409, 1252}));
    VersionBlock block;
    ASSERT_TRUE(read(bytes, block));
    // The fixed record is copied into a vector so that a mismatch prints all 13 words (52 bytes)
    // at once.
    const std::vector<std::uint32_t> fixed(block.fixed.begin(), block.fixed.end());
    EXPECT_EQ(fixed, (std::vector<std::uint32_t>{0xFEEF04BD, 0x00010000, 0x00020000, 5, 0x00010002,
                                                 0x00030004, 0x3F, 0, 0x00040004, 2, 0, 0, 0}));
    EXPECT_EQ(block.language, 0x0407);
    EXPECT_EQ(block.codePage, 1200);
    // Nothing follows the root here, so its length equals the whole input.
    EXPECT_EQ(block.length, bytes.size());
}

// Blocks that are whole but unusual: read, the translation where there is one.
TEST(VersionBlock, ReadsSoundBlocksOfEveryShape) {
    const struct {
        const char* what;
        std::function<std::string()> bytes;
        std::uint16_t language, codePage;
    } cases[] = {
        {"no VarFileInfo",
         [] {
             Node root = typicalBlock();
             // The last child of the typical root is VarFileInfo, so only StringFileInfo is left;
             // the expected result then falls back to language 0 and code page 1252.
             root.children.pop_back();
             return bytesOf(root);
         },
         0, 1252},
        {"a Translation of two bytes", [] { return bytesOf(typicalBlock({0x0407})); }, 0, 1252},
        {"a VarFileInfo without Translation",
         [] {
             Node root = typicalBlock();
             // Renaming the Translation node keeps VarFileInfo but leaves nothing to take the
             // translation from, so the same 0 and 1252 are expected.
             root.children[1].children[0].key = "Other";
             return bytesOf(root);
         },
         0, 1252},
        {"keys in another case",
         [] {
             Node root = typicalBlock();
             // Every key is in a different case, yet the translation 0x0409/1252 is still
             // expected, so key matching ignores case.
             root.key = "vs_version_info";
             root.children[1].key = "VARFILEINFO";
             root.children[1].children[0].key = "translation";
             return bytesOf(root);
         },
         0x0409, 1252},
        {"no children",
         [] {
             Node root = typicalBlock();
             root.children.clear();
             return bytesOf(root);
         },
         0, 1252},
        {"zeros after the last child, inside the root",
         [] {
             Node root = typicalBlock();
             // Raising the declared root length by 8 and appending 8 zero bytes keeps the root
             // within the input, with padding after its last child.
             root.lengthChange = 8;
             return bytesOf(root) + std::string(8, '\0');
         },
         0x0409, 1252},
        {"bytes after the root", [] { return bytesOf(typicalBlock()) + "more"; }, 0x0409, 1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VersionBlock block;
        ASSERT_TRUE(read(c.bytes(), block));
        // Both fixed words are checked in every shape to show that the fixed record was read,
        // whatever the children look like.
        EXPECT_EQ(block.fixed[2], 0x00020000u);
        EXPECT_EQ(block.fixed[3], 5u);
        EXPECT_EQ(block.language, c.language);
        EXPECT_EQ(block.codePage, c.codePage);
    }
}

// Damaged blocks are no version record: nothing is read from them, and no
// length makes the reader step outside the bytes it was given.
TEST(VersionBlock, DamagedBlocksAreNone) {
    const auto changed = [](const std::function<void(Node&)>& change) {
        Node root = typicalBlock();
        change(root);
        return bytesOf(root);
    };
    // The serialized typical block gives the cut points for the truncation cases.
    const std::string whole = bytesOf(typicalBlock());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no bytes", ""},
        {"less than a node's header", whole.substr(0, 5)},
        {"cut inside the fixed record", whole.substr(0, 60)},
        {"cut inside the children", whole.substr(0, whole.size() - 10)},
        {"the root longer than the bytes", changed([](Node& root) { root.lengthChange = 1; })},
        {"the root at its longest", changed([](Node& root) { root.lengthChange = 0xFFFF; })},
        {"the root shorter than a header",
         changed([&whole](Node& root) { root.lengthChange = 5 - static_cast<int>(whole.size()); })},
        {"the root ending inside its key", changed([&whole](Node& root) {
             // The declared length becomes whole.size() + (20 − whole.size()) = 20, which ends the
             // root inside its key.
             root.lengthChange = 20 - static_cast<int>(whole.size());
         })},
        {"the root ending inside the fixed record", changed([&whole](Node& root) {
             root.lengthChange = 80 - static_cast<int>(whole.size());
         })},
        {"a fixed record of 51 bytes", changed([](Node& root) { root.value.pop_back(); })},
        {"no fixed record", changed([](Node& root) { root.valueLengthChange = -52; })},
        {"the fixed record longer than the root",
         changed([](Node& root) { root.valueLengthChange = 0xFFFF - 52; })},
        {"another signature", changed([](Node& root) { root.value[0] = 0; })},
        {"another key", changed([](Node& root) { root.key = "VS_VERSION_INFX"; })},
        {"StringFileInfo running past the root",
         changed([](Node& root) { root.children[0].lengthChange = 400; })},
        {"StringFileInfo shorter than a header", changed([](Node& root) {
             // The change is computed from the child's own serialized size, so its declared length
             // becomes exactly 3, below a header.
             root.children[0].lengthChange = 3 - static_cast<int>(bytesOf(root.children[0]).size());
         })},
        {"VarFileInfo running past the root",
         changed([](Node& root) { root.children[1].lengthChange = 4; })},
        {"Translation running past VarFileInfo",
         changed([](Node& root) { root.children[1].children[0].lengthChange = 4; })},
        {"the translation's value running past its node",
         changed([](Node& root) { root.children[1].children[0].valueLengthChange = 0x7FF0; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VersionBlock block;
        // Values 7 and 8 are sentinels; a failed read must not overwrite them, nor fixed[0], which
        // a fresh block holds as 0.
        block.language = 7;
        block.codePage = 8;
        EXPECT_FALSE(read(c.bytes, block));
        EXPECT_EQ(block.language, 7);
        EXPECT_EQ(block.codePage, 8);
        EXPECT_EQ(block.fixed[0], 0u) << "left as it was";
    }
}

} // namespace
