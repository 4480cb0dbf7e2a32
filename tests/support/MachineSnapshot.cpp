/*
 * Builds a flat, sorted map from a descriptive name to a state in text for every folder, file,
 * registry key and value in a scope, plus the shared-DLL table and the pending-rename list, so
 * that one snapshot taken before an action and one taken after can be compared. The constructor
 * sends the folder walk and the key walk into the same items_ map. Names are lowered, so a
 * difference only in case never yields two entries. differencesTo reads both maps in key order, so
 * its lines come out sorted by name within each kind.
 */
#include "tests/support/MachineSnapshot.h"

#include "tests/support/TestFiles.h"

#include <cstdio>

namespace testing_support {

namespace {

const char sharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char sessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Each byte becomes two upper-case hex digits, e.g. 0x0A 0xFF gives "0AFF". The buffer of 4 holds
// the two digits and the terminator, and the unsigned char loop variable keeps bytes above 0x7F
// from printing as sign-extended values.
std::string hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

// Only these four roots get a short name; any other root is shown as "?".
std::string rootName(HKEY root) {
    if (root == HKEY_CLASSES_ROOT)
        return "HKCR";
    if (root == HKEY_CURRENT_USER)
        return "HKCU";
    if (root == HKEY_LOCAL_MACHINE)
        return "HKLM";
    if (root == HKEY_USERS)
        return "HKU";
    return "?";
}

// Case does not tell two paths apart on this file system or in the registry.
std::string lower(std::string text) {
    // Lowers in place with the system's ANSI case mapping, so "C:\Foo" and "c:\foo" give the same
    // map key; an empty string passes a length of 0.
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Walks depth first: each folder gets an entry with an empty state, and each file gets an entry
// with its last-write time and its whole contents. A rewrite with identical bytes still shows as
// changed through the time.
void walkFolder(const std::string& folder, std::map<std::string, std::string>& items) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    // An unreadable or empty folder ends here, leaving only the folder's own entry made by the
    // caller.
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        // Skipping the self and parent entries keeps the recursion from looping back up the tree.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            items["folder " + lower(path)] = "";
            walkFolder(path, items);
        } else {
            char time[40];
            // The high and low halves of the FILETIME each become 8 hex digits, so two 16-digit
            // texts are equal exactly when the timestamps are.
            std::snprintf(time, sizeof time, "%08lX%08lX",
                          static_cast<unsigned long>(found.ftLastWriteTime.dwHighDateTime),
                          static_cast<unsigned long>(found.ftLastWriteTime.dwLowDateTime));
            items["file " + lower(path)] =
                "written " + std::string(time) + ", bytes " + hex(readFile(path));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void walkKey(HKEY root, const std::string& subkey, std::map<std::string, std::string>& items) {
    HKEY key = nullptr;
    const std::string name = rootName(root) + "\\" + subkey;
    // A key that cannot be opened is recorded as a state of its own, so a key created later shows
    // as "missing -> present" rather than as an addition.
    if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        items["key " + lower(name)] = "missing";
        return;
    }
    items["key " + lower(name)] = "present";
    for (DWORD index = 0;; ++index) {
        char valueName[16384];
        DWORD nameLength = sizeof valueName;
        DWORD type = 0;
        DWORD size = 0;
        // This first call passes no data buffer and only learns the type and the data size. A
        // failure, including running out of values, ends the loop.
        if (RegEnumValueA(key, index, valueName, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            break;
        std::string bytes(size, '\0');
        // The name length is reset because the first call replaced it with the length of the name
        // it returned.
        nameLength = sizeof valueName;
        RegEnumValueA(key, index, valueName, &nameLength, nullptr, &type,
                      reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]), &size);
        // Trims to the size that the second call reports having written.
        bytes.resize(size);
        items["value " + lower(name) + "\\" + lower(valueName)] =
            "type " + std::to_string(type) + ", bytes " + hex(bytes);
    }
    // Subkey names are collected first, and the key is closed before any child is walked, so no
    // parent handle stays open through the recursion.
    std::vector<std::string> subkeys;
    for (DWORD index = 0;; ++index) {
        char keyName[256];
        DWORD length = sizeof keyName;
        if (RegEnumKeyExA(key, index, keyName, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.emplace_back(keyName, length);
    }
    RegCloseKey(key);
    for (const std::string& child : subkeys)
        walkKey(root, subkey + "\\" + child, items);
}

} // namespace

// A missing folder gets the state "missing" and a present one gets "", so a folder that appears or
// disappears between snapshots shows as changed.
MachineSnapshot::MachineSnapshot(const SnapshotScope& scope) {
    for (const std::string& folder : scope.folders) {
        if (!directoryExists(folder)) {
            items_["folder " + lower(folder)] = "missing";
            continue;
        }
        items_["folder " + lower(folder)] = "";
        walkFolder(folder, items_);
    }
    for (const auto& key : scope.keys)
        walkKey(key.first, key.second, items_);
    // The shared-DLL table is walked every time, whatever the scope names.
    walkKey(HKEY_LOCAL_MACHINE, sharedDllsKey, items_);
    HKEY sessionManager = nullptr;
    // "none" tells a missing value apart from an empty one, whose hex text would be "".
    std::string pending = "none";
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sessionManagerKey, 0, KEY_QUERY_VALUE, &sessionManager) ==
        ERROR_SUCCESS) {
        DWORD size = 0;
        if (RegQueryValueExA(sessionManager, "PendingFileRenameOperations", nullptr, nullptr,
                             nullptr, &size) == ERROR_SUCCESS) {
            std::string bytes(size, '\0');
            RegQueryValueExA(sessionManager, "PendingFileRenameOperations", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]), &size);
            // Keeps only the bytes that the second query reports.
            pending = hex(bytes.substr(0, size));
        }
        RegCloseKey(sessionManager);
    }
    items_["pending renames"] = pending;
}

// The first loop finds names that are gone or whose state differs; the second finds new names. For
// example, before {"a":"1"} and later {"a":"2","b":"x"} give "changed: a (1 -> 2)" and then
// "added: b (x)".
std::vector<std::string> MachineSnapshot::differencesTo(const MachineSnapshot& later) const {
    std::vector<std::string> lines;
    for (const auto& item : items_) {
        const auto now = later.items_.find(item.first);
        if (now == later.items_.end())
            lines.push_back("missing: " + item.first);
        else if (now->second != item.second)
            lines.push_back("changed: " + item.first + " (" + item.second + " -> " + now->second +
                            ")");
    }
    for (const auto& item : later.items_)
        if (items_.find(item.first) == items_.end())
            lines.push_back("added: " + item.first + " (" + item.second + ")");
    return lines;
}

} // namespace testing_support
