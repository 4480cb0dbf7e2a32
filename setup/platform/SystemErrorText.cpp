/*
 * Builds a readable message for a system error code from FormatMessageA, with its trailing marks
 * trimmed and the code appended.
 */
#include "setup/platform/SystemErrorText.h"

std::string systemErrorText(DWORD code) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    // The system allocates the buffer, so it is freed with LocalFree whatever its length.
    std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length) : "";
    if (buffer != nullptr)
        LocalFree(buffer);
    // The system's texts end with a full stop and a line break.
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "Error";
    return text + " (error " + std::to_string(code) + ")";
}
