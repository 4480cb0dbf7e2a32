#pragma once

#include "uninstall/RemovalReport.h"

#include <windows.h>

#include <string>

// A registry value entry of the log resolved against the registry: the key
// the entry names and the value's name, both as the registry spells them.
struct RegistryValueEntry {
    std::string root; // "HKCU", ...
    HKEY rootHandle = nullptr;
    std::string subkey;
    std::string name; // as logged: "(Default)" stands for the default value
};

// Resolves a log entry "root,subkey,name". Subkeys and names may hold commas:
// the root ends at the first comma, and the entry names the key of the
// longest split at a comma that names an existing key; the rest is the
// value's name. False when the root is unknown or no split names a key (the
// value is gone with its key). Reads each step of the key once: the time
// grows with the entry's length, not with its square.
bool resolveRegistryValue(const std::string& entry, RegistryValueEntry& resolved);

// Removes the value of a resolved entry ("(Default)" or an empty name: the
// key's default value). A value that is gone already is removed. A value
// gone from the resolved key is not looked for in a shorter key: a product
// name such as "Acme, Inc." would lead to the key "Acme" of another one.
void removeRegistryValue(const RegistryValueEntry& value, RemovalReport& report);

// Removes the key of a log entry "root,subkey" when it holds no subkey and no
// named value: the uninstall log lists the values the installation set, but
// not the default values of the keys it made, so a default value belongs to
// its key. A key holding more stays and is reported.
void removeRegistryKey(const std::string& entry, RemovalReport& report);
