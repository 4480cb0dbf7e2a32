#include "setup/platform/FileVersionInfo.h"

#include "setup/text/VersionBlock.h"

#include <cstring>

namespace {

static_assert(sizeof(VS_FIXEDFILEINFO) == sizeof(VersionBlock::fixed),
              "the fixed record is 13 words");

// A block's own length is a 16-bit word: no more of the resource is read.
const DWORD longestBlock = 0xFFFF;

// A file mapped by LoadLibraryExA as data, released on destruction.
class MappedModule {
public:
    explicit MappedModule(HMODULE module) : module_(module) {}
    ~MappedModule() {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    MappedModule(const MappedModule&) = delete;
    MappedModule& operator=(const MappedModule&) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// Whether the `size` bytes at `start` are readable memory of one allocation:
// the size of a resource comes from the file, and one that claims more than
// the mapping holds must not be read.
bool readable(const unsigned char* start, SIZE_T size) {
    MEMORY_BASIC_INFORMATION first = {};
    if (VirtualQuery(start, &first, sizeof first) != sizeof first)
        return false;
    const unsigned char* position = start;
    while (static_cast<SIZE_T>(position - start) < size) {
        MEMORY_BASIC_INFORMATION region = {};
        if (VirtualQuery(position, &region, sizeof region) != sizeof region ||
            region.State != MEM_COMMIT || region.AllocationBase != first.AllocationBase ||
            (region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0 || region.Protect == 0)
            return false;
        position = static_cast<const unsigned char*>(region.BaseAddress) + region.RegionSize;
    }
    return true;
}

} // namespace

FileVersionInfo::FileVersionInfo(const std::string& path) {
    read(path);
}

void FileVersionInfo::read(const std::string& path) {
    // Mapped as data, the file's code never runs and nothing it imports is
    // loaded; only a file the platform accepts as a module gets this far,
    // which keeps text files and 16-bit programs out, whatever bytes they carry.
    const MappedModule module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (module.get() == nullptr)
        return;
    const HRSRC resource =
        FindResourceA(module.get(), MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
    if (resource == nullptr)
        return;
    const DWORD size = SizeofResource(module.get(), resource);
    const HGLOBAL loaded = LoadResource(module.get(), resource);
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD used = size < longestBlock ? size : longestBlock;
    if (bytes == nullptr || used == 0 || !readable(bytes, used))
        return;

    VersionBlock block;
    if (!readVersionBlock(bytes, used, block))
        return;
    std::memcpy(&fixed_, block.fixed.data(), sizeof fixed_);
    language_ = block.language;
    codePage_ = block.codePage;
    data_.assign(bytes, bytes + block.length);
    valid_ = true;
}
