#pragma once

#include "setup/platform/RegistryKey.h"

#include <windows.h>

#include <string>

// The root key named exactly "HKCR", "HKCU", "HKLM" or "HKU"; nullptr for any
// other text (other case, long names and surrounding blanks included).
HKEY rootKey(const std::string& name);

// The short name of one of those four roots; empty for any other key.
std::string rootName(HKEY root);
