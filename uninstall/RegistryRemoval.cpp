#include "uninstall/RegistryRemoval.h"

#include "setup/log/UninstallLog.h"
#include "setup/platform/RegistryKey.h"
#include "setup/platform/RegistryRoot.h"
#include "setup/text/LeadByteTest.h"

#include <memory>
#include <vector>

namespace {

// The longest name of a key step the registry takes.
const std::string::size_type longestKeyName = 255;

// How the report shows a key: "HKCU\Software\Product".
std::string shownKey(const std::string& root, const std::string& subkey) {
    return root + "\\" + subkey;
}

// Whether the key holds a value with a name.
bool hasNamedValue(HKEY key) {
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD length = sizeof name;
        const LONG result =
            RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            return false;
        if (result != ERROR_SUCCESS || length != 0)
            return true;
    }
}

// Splits "root,rest" into the root's handle and the rest; false for an
// unknown root, no comma or nothing after it.
bool splitRoot(const std::string& entry, std::string& root, HKEY& handle, std::string& rest) {
    const std::string::size_type comma = entry.find(',');
    if (comma == std::string::npos || comma + 1 == entry.size())
        return false;
    root = entry.substr(0, comma);
    handle = rootKey(root);
    rest = entry.substr(comma + 1);
    return handle != nullptr;
}

} // namespace

bool resolveRegistryValue(const std::string& entry, RegistryValueEntry& resolved) {
    std::string rest;
    if (!splitRoot(entry, resolved.root, resolved.rootHandle, rest))
        return false;

    // Walks down the key one step at a time: at every '\' the step before it
    // is opened below the last one (a step that is missing ends the walk, as
    // no longer split can name a key then); at every ',' the step before it
    // is tried as the last step of the value's key.
    std::vector<std::unique_ptr<RegistryKey>> opened;
    HKEY parent = resolved.rootHandle;
    std::string::size_type stepStart = 0;
    std::string::size_type found = std::string::npos;
    const LeadByteTest& leads = systemLeadBytes();
    for (std::string::size_type at = 0; at < rest.size(); at = leads.next(rest, at)) {
        const char c = rest[at];
        if (c != ',' && c != '\\')
            continue;
        const std::string::size_type length = at - stepStart;
        if (length == 0 || length > longestKeyName) {
            if (c == '\\')
                break;
            continue;
        }
        const std::string step =
            UninstallLog::unescapedRegistryText(rest.substr(stepStart, length));
        std::unique_ptr<RegistryKey> key(new RegistryKey);
        if (c == ',') {
            if (key->open(parent, step, KEY_QUERY_VALUE))
                found = at;
            continue;
        }
        if (!key->open(parent, step, KEY_READ))
            break;
        parent = key->get();
        opened.push_back(std::move(key));
        stepStart = at + 1;
    }
    if (found == std::string::npos)
        return false;
    resolved.subkey = UninstallLog::unescapedRegistryText(rest.substr(0, found));
    resolved.name = UninstallLog::unescapedRegistryText(rest.substr(found + 1));
    return true;
}

void removeRegistryValue(const RegistryValueEntry& value, RemovalReport& report) {
    const std::string name = value.name == "(Default)" ? std::string() : value.name;
    RegistryKey key;
    if (!key.open(value.rootHandle, value.subkey, KEY_QUERY_VALUE | KEY_SET_VALUE)) {
        if (key.open(value.rootHandle, value.subkey, KEY_QUERY_VALUE))
            report.itemsLeft.push_back(shownKey(value.root, value.subkey) + " : " + value.name);
        return;
    }
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS &&
        RegDeleteValueA(key.get(), name.c_str()) != ERROR_SUCCESS)
        report.itemsLeft.push_back(shownKey(value.root, value.subkey) + " : " + value.name);
}

void removeRegistryKey(const std::string& entry, RemovalReport& report) {
    std::string root, loggedSubkey;
    HKEY rootHandle = nullptr;
    if (!splitRoot(entry, root, rootHandle, loggedSubkey))
        return;
    const std::string subkey = UninstallLog::unescapedRegistryText(loggedSubkey);
    {
        RegistryKey key;
        if (!key.open(rootHandle, subkey, KEY_READ))
            return;
        DWORD subkeys = 0;
        if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            subkeys != 0 || hasNamedValue(key.get())) {
            report.itemsLeft.push_back(shownKey(root, loggedSubkey));
            return;
        }
    }
    if (RegDeleteKeyA(rootHandle, subkey.c_str()) != ERROR_SUCCESS)
        report.itemsLeft.push_back(shownKey(root, loggedSubkey));
}
