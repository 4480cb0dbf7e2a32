/*
 * Maps the four short root names to their predefined keys and back by a linear search of one
 * table.
 */
#include "setup/platform/RegistryRoot.h"

namespace {

const struct {
    HKEY key;
    const char* name;
} roots[] = {
    {HKEY_CLASSES_ROOT, "HKCR"},
    {HKEY_CURRENT_USER, "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKLM"},
    {HKEY_USERS, "HKU"},
};

} // namespace

HKEY rootKey(const std::string& name) {
    for (const auto& root : roots)
        if (name == root.name)
            return root.key;
    return nullptr;
}

std::string rootName(HKEY key) {
    for (const auto& root : roots)
        if (root.key == key)
            return root.name;
    return std::string();
}
