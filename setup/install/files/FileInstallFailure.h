#pragma once

#include <string>

// A file record that could not be carried out although it should have been:
// its member could not be extracted or the file could not be written. It ends
// the installation, which is then undone. The text names the file and the
// reason.
class FileInstallFailure {
public:
    explicit FileInstallFailure(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

    // "Cannot install <path>: <reason>".
    static FileInstallFailure of(const std::string& path, const std::string& reason) {
        return FileInstallFailure("Cannot install " + path + ": " + reason);
    }

private:
    std::string text_;
};
