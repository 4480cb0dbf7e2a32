#pragma once

#include <cstddef>
#include <string>

// Converts UTF-8 text to the given Windows ANSI code page (1252, 936, ...).
// On failure `output` is left empty and `badOffset` is the byte offset in
// `utf8` of the first character that the code page has no place for (or that
// is not valid UTF-8). Characters are never replaced by look-alikes.
bool utf8ToCodePage(const std::string& utf8, unsigned codePage, std::string& output,
                    std::size_t& badOffset);

// Whether `text` is valid UTF-8 holding at least one byte above 127.
bool isNonAsciiUtf8(const std::string& text);
