/*
 * Tests FileVersionInfo, which reads the version resource of a file without running its code. It
 * exposes the fixed record, the language and code page of the translation, and the raw block. When
 * nothing valid is found, valid() is false, the fixed record is all zero, the language is 0, the
 * code page is 1252 and data() is empty. Prebuilt DLLs beside the test program cover the good
 * cases. Copies of a DLL without a version block are given handmade or damaged resources, and for
 * one of them the resource directory is patched to claim more bytes than the file holds.
 */
#include "setup/platform/FileVersionInfo.h"
#include "tests/support/TestFiles.h"
#include "tests/text/VersionBlockBuilder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The test DLLs lie beside the test program.
std::string besideProgram(const char* name) {
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string path(program, length);
    // Keeps the program's folder with its trailing backslash. Without any backslash, rfind gives
    // npos, npos + 1 wraps to 0 and only the name is returned.
    return path.substr(0, path.rfind('\\') + 1) + name;
}

TEST(FileVersionInfo, ReadsTheFixedRecordAndTranslation) {
    const struct {
        const char* dll;
        DWORD fileVersionLow;
        WORD language;
        WORD codePage;
    } cases[] = {
        {"version_2_0_0_5.dll", 5, 0x0409, 1252},
        {"version_2_0_0_9.dll", 9, 0x0407, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dll);
        const std::string path = besideProgram(c.dll);
        const FileVersionInfo info(path);
        ASSERT_TRUE(info.valid());
        const VS_FIXEDFILEINFO& fixed = info.fixed();
        EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
        // Each version DWORD packs two 16-bit parts, the higher one times 65536. For example, 2.0
        // is 2 * 65536 + 0 = 131072.
        EXPECT_EQ(fixed.dwFileVersionMS, 2u * 65536 + 0);
        EXPECT_EQ(fixed.dwFileVersionLS, 0u * 65536 + c.fileVersionLow);
        EXPECT_EQ(fixed.dwProductVersionMS, 1u * 65536 + 2);
        EXPECT_EQ(fixed.dwProductVersionLS, 3u * 65536 + 4);
        EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
        EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
        EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_DLL));
        EXPECT_EQ(info.language(), c.language);
        EXPECT_EQ(info.codePage(), c.codePage);
        EXPECT_FALSE(info.data().empty());
        // A null module handle shows that reading the record did not leave the DLL loaded in this
        // process.
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the DLL stays loaded";
    }
}

void expectNothingRead(const FileVersionInfo& info) {
    EXPECT_FALSE(info.valid());
    // Value-initialising the record gives all zeros to compare against byte for byte.
    const VS_FIXEDFILEINFO zero = {};
    EXPECT_EQ(memcmp(&info.fixed(), &zero, sizeof zero), 0) << "all 13 words zero";
    EXPECT_EQ(info.language(), 0);
    EXPECT_EQ(info.codePage(), 1252);
}

TEST(FileVersionInfo, ModuleWithoutVersionBlockHasNone) {
    const std::string path = besideProgram("version_none.dll");
    const FileVersionInfo info(path);
    expectNothingRead(info);
    EXPECT_TRUE(info.data().empty());
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the DLL stays loaded";
}

TEST(FileVersionInfo, FilesThatAreNoModuleHaveNone) {
    testing_support::ScratchFolder folder;
    // A DOS program: the MZ header with no Windows header behind it.
    std::string dosProgram(64, '\0');
    dosProgram[0] = 'M';
    dosProgram[1] = 'Z';
    const std::string files[] = {
        folder.write("readme.txt", "FILEVERSION 2,0,0,5\r\nnot a module\r\n"),
        folder.write("dos.exe", dosProgram),
        folder.write("empty.dll", ""),
        folder.path() + "\\missing.dll",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        expectNothingRead(FileVersionInfo(file));
    }
}

// The trace the initialisation of version_2_0_0_7_tracing.dll leaves.
const char initialisationTrace[] = "VERSION_FIXTURE_INITIALISED";

bool traced() {
    // With a null buffer and size 0, GetEnvironmentVariableA returns 0 only when the variable does
    // not exist, so any nonzero result means the DLL's initialisation set it.
    return GetEnvironmentVariableA(initialisationTrace, nullptr, 0) != 0;
}

// The record of a DLL about to be installed or replaced is read without its
// code running in the installer. Loading the DLL for real shows that the
// fixture does leave its trace.
TEST(FileVersionInfo, ReadsTheRecordWithoutRunningTheFilesCode) {
    const std::string path = besideProgram("version_2_0_0_7_tracing.dll");
    // Clears any trace left by an earlier run, so only this read could set it.
    SetEnvironmentVariableA(initialisationTrace, nullptr);
    const FileVersionInfo info(path);
    EXPECT_TRUE(info.valid());
    EXPECT_EQ(info.fixed().dwFileVersionLS, 7u);
    EXPECT_FALSE(traced()) << "the DLL's initialisation ran";
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the DLL stays loaded";

    // Loading the DLL for real must leave the trace; otherwise the check before it could not tell
    // whether the DLL's code had run.
    const HMODULE loaded = LoadLibraryA(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(traced());
    FreeLibrary(loaded);
    SetEnvironmentVariableA(initialisationTrace, nullptr);
}

// A copy of the DLL without a version block in `folder`, given `block` as its
// version resource.
std::string withVersionResource(const testing_support::ScratchFolder& folder,
                                const std::string& name, const std::string& block) {
    // Starts from a copy of the DLL without a version block. An empty path signals any failure of
    // the resource update, and the caller asserts against that.
    const std::string path =
        folder.write(name, testing_support::readFile(besideProgram("version_none.dll")));
    const HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (update == nullptr)
        return std::string();
    // UpdateResourceA takes a non-const pointer, so the block is passed through a local copy.
    std::string bytes = block;
    if (!UpdateResourceA(update, RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO),
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), &bytes[0],
                         static_cast<DWORD>(bytes.size())) ||
        !EndUpdateResourceA(update, FALSE))
        return std::string();
    return path;
}

template <class T> T readAt(const std::string& file, std::size_t offset) {
    // A read that would pass the end of the file yields a zero-filled T, so a damaged or short
    // file walks to zeros instead of out of bounds.
    T value = {};
    if (offset + sizeof value <= file.size())
        std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// Rewrites the size that the resource directory of the DLL `path` gives its
// version resource. Returns the offset in the file where the resource's bytes
// start; 0 when the directory cannot be walked.
std::size_t claimVersionResourceSize(const std::string& path, DWORD size) {
    std::string file = testing_support::readFile(path);
    const auto dos = readAt<IMAGE_DOS_HEADER>(file, 0);
    const auto nt = readAt<IMAGE_NT_HEADERS>(file, dos.e_lfanew);
    // The section table follows the signature, the file header and the optional header, whose size
    // the file header gives.
    const std::size_t sections = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                                 nt.FileHeader.SizeOfOptionalHeader;
    // Maps a relative virtual address to a file offset through the section that holds it in its
    // raw data. 0 means no section holds it and doubles as the failure value.
    const auto fileOffset = [&](DWORD address) -> std::size_t {
        for (WORD index = 0; index < nt.FileHeader.NumberOfSections; ++index) {
            const auto section =
                readAt<IMAGE_SECTION_HEADER>(file, sections + index * sizeof(IMAGE_SECTION_HEADER));
            if (address >= section.VirtualAddress &&
                address - section.VirtualAddress < section.SizeOfRawData)
                return address - section.VirtualAddress + section.PointerToRawData;
        }
        return 0;
    };
    const std::size_t root =
        fileOffset(nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress);
    if (root == 0)
        return 0;
    // The type RT_VERSION, then its first name and that name's first language.
    std::size_t entry = 0;
    // Walks the three levels of the resource tree: type, then name, then language. Each entry is 8
    // bytes, an id or name DWORD followed by an offset DWORD.
    for (std::size_t directory = root, level = 0; level < 3; ++level) {
        const auto header = readAt<IMAGE_RESOURCE_DIRECTORY>(file, directory);
        const std::size_t count = header.NumberOfNamedEntries + header.NumberOfIdEntries;
        std::size_t chosen = count;
        for (std::size_t index = 0; index < count && chosen == count; ++index) {
            const std::size_t at = directory + sizeof header + index * 8;
            // At the type level only the entry with id 16, RT_VERSION, is taken. Below it, the
            // first entry is taken.
            if (level > 0 || readAt<DWORD>(file, at) == 16)
                chosen = index;
        }
        if (chosen == count)
            return 0;
        const DWORD target = readAt<DWORD>(file, directory + sizeof header + chosen * 8 + 4);
        // Offsets in the resource tree are relative to its root, and the high bit only marks a
        // subdirectory, so it is masked off. After the language level the offset leads to the data
        // entry.
        directory = root + (target & 0x7FFFFFFF);
        entry = directory;
    }
    auto data = readAt<IMAGE_RESOURCE_DATA_ENTRY>(file, entry);
    // Only the stated size changes; the offset to the bytes stays, so the claimed bytes can run
    // past the end of the file.
    data.Size = size;
    std::memcpy(&file[entry], &data, sizeof data);
    if (!testing_support::writeFile(path, file))
        return 0;
    return fileOffset(data.OffsetToData);
}

// Version resources written into a DLL: the block a resource compiler writes
// is read, damaged ones count as none, and a resource that claims more bytes
// than the file holds is not read past the mapping of the file.
TEST(FileVersionInfo, DamagedVersionResourcesAreNone) {
    using version_block::bytesOf;
    using version_block::Node;
    using version_block::typicalBlock;
    // Builds a typical block, applies one change to its nodes and serialises it.
    const auto changed = [](void (*change)(Node&)) {
        Node root = typicalBlock();
        change(root);
        return bytesOf(root);
    };
    const struct {
        const char* what;
        std::string block;
        DWORD claimedSize; // 0: the size of the block
        bool valid;
    } cases[] = {
        {"as a resource compiler writes it", bytesOf(typicalBlock()), 0, true},
        {"the root longer than the resource", changed([](Node& root) { root.lengthChange = 16; }),
         0, false},
        {"cut inside the fixed record", bytesOf(typicalBlock()).substr(0, 60), 0, false},
        {"VarFileInfo running past the root",
         changed([](Node& root) { root.children[1].lengthChange = 4; }), 0, false},
        {"the root and the resource longer than the file", changed([](Node& root) {
             // Sets the root's length change to the gap between the block's size and 0xFFFF. That
             // is also the size the resource directory is made to claim below.
             root.lengthChange = 0xFFFF - static_cast<int>(bytesOf(root).size());
         }),
         0xFFFF, false},
    };
    testing_support::ScratchFolder folder;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            withVersionResource(folder, "written" + std::to_string(++number) + ".dll", c.block);
        ASSERT_FALSE(path.empty());
        if (c.claimedSize != 0) {
            const std::size_t start = claimVersionResourceSize(path, c.claimedSize);
            ASSERT_NE(start, 0u);
            // Makes sure the patched resource really claims bytes beyond the end of the file, so
            // this case tests that the read stays within the file.
            ASSERT_GT(start + c.claimedSize, testing_support::readFile(path).size());
        }
        const FileVersionInfo info(path);
        if (c.valid) {
            EXPECT_TRUE(info.valid());
            // The typical block carries file version low part 5 and language 0x0409, and data()
            // holds exactly the bytes written.
            EXPECT_EQ(info.fixed().dwFileVersionLS, 5u);
            EXPECT_EQ(info.language(), 0x0409);
            EXPECT_EQ(info.data().size(), c.block.size());
        } else {
            expectNothingRead(info);
            EXPECT_TRUE(info.data().empty());
        }
    }
}

} // namespace
