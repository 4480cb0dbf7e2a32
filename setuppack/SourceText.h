#pragma once

#include <string>
#include <vector>

// A text file of a package as its author saved it, and the form setup reads:
// lines joined by CR LF, in the file's own bytes. Authors may save with LF or
// CR LF line ends and in UTF-8; `setuppack build` writes CR LF and converts.
class SourceText {
public:
    enum class Encoding { Ascii, Utf8, Utf8WithMark, Utf16, Ansi };

    // False when the file cannot be read.
    bool load(const std::string& path);
    void assign(std::string bytes);

    Encoding encoding() const { return encoding_; }
    // Lines without their line ends (and without a UTF-8 byte-order mark);
    // line n of the file is lines()[n - 1].
    const std::vector<std::string>& lines() const { return lines_; }
    // The first line that ends in a lone LF while others end in CR LF (or the
    // other way round), or that holds a lone CR; 0 when the ends agree.
    int mixedLineEnd() const { return mixedLineEnd_; }
    // The lines joined by CR LF, each one ended.
    std::string engineText() const;
    // The line number (from 1) holding byte `offset` of engineText().
    int lineOfOffset(std::size_t offset) const;

private:
    Encoding encoding_ = Encoding::Ascii;
    std::vector<std::string> lines_;
    int mixedLineEnd_ = 0;
};
