#pragma once

#include "setuppack/PackageChecker.h"

#include <string>

// Writes a checked package folder in the form that ships: setup.exe (and
// uninstall.exe when a record installs it), Setup.ini and the language files
// with CR LF line ends in their code pages, the files Setup.ini names through
// %SetupDir%, and setup.zip. The output appears whole or not at all: it is
// written beside OUT and moved into place at the end.
class PackageBuilder {
public:
    // `checker` has checked `folder` without errors; `signCommand` is empty or
    // holds {file}, replaced by each program's path.
    PackageBuilder(std::string folder, const PackageChecker& checker, std::string programs,
                   std::string signCommand);

    bool build(const std::string& out, std::string& error);

private:
    bool writeText(const std::string& source, unsigned codePage, const std::string& target,
                   std::string& error);
    bool sign(const std::string& path, std::string& error);

    std::string folder_;
    const PackageChecker& checker_;
    std::string programs_;
    std::string signCommand_;
};
