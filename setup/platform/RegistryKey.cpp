/*
 * Each open or create first closes any key held; missingKeyLevels probes a path and its parents
 * for those that are absent.
 */
#include "setup/platform/RegistryKey.h"

#include "setup/text/PathText.h"

bool RegistryKey::open(HKEY root, const std::string& subkey, REGSAM access) {
    reset();
    if (RegOpenKeyExA(root, subkey.c_str(), 0, access, &key_) == ERROR_SUCCESS)
        return true;
    // Cleared on failure, so that reset never closes a handle that the call did not give.
    key_ = nullptr;
    return false;
}

bool RegistryKey::create(HKEY root, const std::string& subkey, bool* created) {
    reset();
    char emptyClass[] = "";
    DWORD disposition = 0;
    if (RegCreateKeyExA(root, subkey.c_str(), 0, emptyClass, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        &disposition) != ERROR_SUCCESS) {
        key_ = nullptr;
        return false;
    }
    if (created)
        *created = disposition == REG_CREATED_NEW_KEY;
    return true;
}

void RegistryKey::reset() {
    if (key_)
        RegCloseKey(key_);
    key_ = nullptr;
}

std::vector<std::string> missingKeyLevels(HKEY root, const std::string& subkey) {
    std::vector<std::string> levels;
    // Walks up one level at a time, A\B\C, then A\B, then A, and stops at the first that opens;
    // inserting at the front keeps the list top down.
    for (std::string level = subkey; !level.empty(); level = splitPath(level).directory) {
        RegistryKey key;
        if (key.open(root, level, KEY_READ))
            break;
        levels.insert(levels.begin(), level);
    }
    return levels;
}
