#pragma once

#include <windows.h>

#include <string>

// The system's own text for an error code, without its full stop and line
// break, followed by the code: "Access is denied (error 5)"; "Error (error N)"
// when the system has no text for it.
std::string systemErrorText(DWORD code);
