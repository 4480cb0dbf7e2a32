/*
 * Captures GetLastError at construction and keeps the message pointer as given.
 */
#include "setup/errors/WinException.h"

#include <windows.h>

WinException::WinException(const char* message) : code_(GetLastError()), message_(message) {}
