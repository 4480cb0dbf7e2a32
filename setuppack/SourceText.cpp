/*
 * Splits a package text file's bytes into lines without their ends, and records its encoding and
 * the first line whose end disagrees with the others. UTF-16 input gets only its encoding and no
 * lines. engineText joins the lines again with CR LF, and lineOfOffset maps a byte of that joined
 * text back to a line by counting the same two bytes per line.
 */
#include "setuppack/SourceText.h"

#include "setuppack/CodePage.h"

#include <fstream>
#include <iterator>

bool SourceText::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    assign(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    return true;
}

void SourceText::assign(std::string bytes) {
    lines_.clear();
    mixedLineEnd_ = 0;
    const bool mark = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // Any NUL in the first two bytes also counts as UTF-16, even without a byte-order mark; lines_
    // stays empty then.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
        (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))) {
        encoding_ = Encoding::Utf16;
        return;
    }
    if (mark)
        bytes.erase(0, 3);
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    encoding_ = mark                    ? Encoding::Utf8WithMark
                : ascii                 ? Encoding::Ascii
                : isNonAsciiUtf8(bytes) ? Encoding::Utf8
                                        : Encoding::Ansi;

    int crlfLines = 0, lfLines = 0;
    std::size_t start = 0;
    // A trailing '\n' adds no empty last line, because the loop stops once start reaches the end.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf)
            line.pop_back();
        const int number = static_cast<int>(lines_.size()) + 1;
        if (ended) {
            if (crlf)
                ++crlfLines;
            else
                ++lfLines;
            if (mixedLineEnd_ == 0 && crlfLines > 0 && lfLines > 0)
                mixedLineEnd_ = number;
        }
        if (mixedLineEnd_ == 0 && line.find('\r') != std::string::npos)
            mixedLineEnd_ = number;
        lines_.push_back(line);
        start = end + 1;
    }
}

std::string SourceText::engineText() const {
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    return text;
}

int SourceText::lineOfOffset(std::size_t offset) const {
    std::size_t position = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        position += lines_[i].size() + 2;
        if (offset < position)
            return static_cast<int>(i) + 1;
    }
    return static_cast<int>(lines_.size());
}
