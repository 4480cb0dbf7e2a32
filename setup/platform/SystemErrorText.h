#pragma once

#include <windows.h>

#include <string>

// The system's own text for an error code, without its line break, followed
// by the code: "Access is denied. (5)". Only the code when the system has no
// text for it.
std::string systemErrorText(DWORD code);
