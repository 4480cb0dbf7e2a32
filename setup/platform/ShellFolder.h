#pragma once

#include <string>

// The file-system path of a shell folder (a CSIDL_... number), without a
// trailing '\' (some shells give one for some folders) unless it is a drive
// root; empty when there is none (a folder that does not exist, or one
// without a file-system path, such as the control panel).
std::string shellFolder(int csidl);
