#pragma once

// What an installation changes on the machine, taken before and compared
// after: the file trees it writes into (every file with its bytes and its
// last-write time, every folder), the registry keys it touches (every subkey
// and value, with type and bytes), the shared-DLL table and the system's list
// of pending renames.

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Where to look.
struct SnapshotScope {
    // Folders walked whole; one that is missing is noted as missing.
    std::vector<std::string> folders;
    // Registry keys walked whole, each a root and a subkey.
    std::vector<std::pair<HKEY, std::string>> keys;
};

class MachineSnapshot {
public:
    // Reads everything the scope names, the shared-DLL table and the pending
    // renames now.
    explicit MachineSnapshot(const SnapshotScope& scope);

    // One line for each thing that is not the same in `later` ("changed",
    // "added" or "missing", and what), in a stable order; empty when the two
    // agree.
    std::vector<std::string> differencesTo(const MachineSnapshot& later) const;

private:
    // Each thing seen, by a name that says what it is ("file C:\...",
    // "value HKLM\...\name"), with its state as text.
    std::map<std::string, std::string> items_;
};

} // namespace testing_support
