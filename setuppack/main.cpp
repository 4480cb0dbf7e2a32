/*
 * Command-line front end for checking and building a setup package. It sorts the arguments into
 * options and two or three positional words, runs PackageChecker over FOLDER and prints each
 * diagnostic with its file placed under FOLDER. It stops with exit code 1 when any diagnostic is
 * an error. Only for build does it then give the same checker to PackageBuilder, which writes OUT.
 * Usage mistakes give exit code 2, and the programs folder defaults to this executable's own
 * folder, searched after every --files folder.
 */
#include "setuppack/PackageBuilder.h"
#include "setuppack/PackageChecker.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The folder of this program, where a build of the engine puts setup.exe and
// uninstall.exe beside it.
std::string ownFolder(const char* argument0) {
#ifdef _WIN32
    // GetModuleFileNameA returns MAX_PATH when the name was cut short, so only a length strictly
    // between 0 and MAX_PATH is accepted; any other result falls through to the argv[0] route
    // below.
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return std::filesystem::path(path).parent_path().string();
#else
    std::error_code error;
    // On Linux /proc/self/exe links to the running binary; when reading it fails, error is set and
    // argv[0], made absolute against the current directory, is used instead.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path().string();
#endif
    return std::filesystem::absolute(argument0).parent_path().string();
}

const char kUsage[] =
    "usage: setuppack check FOLDER [--files DIR]...\n"
    "       setuppack build FOLDER OUT [--programs DIR] [--files DIR]... [--sign \"command "
    "{file}\"]\n"
    "\n"
    "check  reports what setup would read differently from what the package means,\n"
    "       as file:line: error|warning: message; exit code 1 on errors.\n"
    "build  checks, then writes OUT/ ready to ship: setup.exe (and uninstall.exe where\n"
    "       the package installs it), Setup.ini and the language files in setup's form,\n"
    "       the files they name, and setup.zip made reproducibly.\n"
    "--files DIR     another folder holding product files that files/ lacks\n"
    "--programs DIR  the folder of setup.exe and uninstall.exe (default: beside setuppack)\n"
    "--sign CMD      runs CMD, {file} replaced by the program's path, on every program\n"
    "                before it is packed or copied\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional, files;
    std::string programs, sign;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option takes the next argument as its value only when one exists; a trailing --files
        // with nothing after it falls to the next branch and prints usage with exit code 2.
        if ((argument == "--files" || argument == "--programs" || argument == "--sign") &&
            i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--files")
                files.push_back(value);
            else if (argument == "--programs")
                programs = value;
            else
                sign = value;
        } else if (!argument.empty() && argument[0] == '-') {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            positional.push_back(argument);
        }
    }
    // Exactly two words are accepted for check (check FOLDER) and three for build (build FOLDER
    // OUT); any other count or first word prints usage.
    const bool check = positional.size() == 2 && positional[0] == "check";
    const bool build = positional.size() == 3 && positional[0] == "build";
    if (!check && !build) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (programs.empty())
        programs = ownFolder(argv[0]);
    // The --files folders keep their given order and the programs folder is appended last, so it
    // is searched after them.
    std::vector<std::string> memberFolders = files;
    memberFolders.push_back(programs);

    PackageChecker checker(positional[1], memberFolders);
    const std::vector<Diagnostic> diagnostics = checker.check();
    for (const Diagnostic& diagnostic : diagnostics) {
        Diagnostic shown = diagnostic;
        // Diagnostics carry file paths relative to the package folder; they are joined to it only
        // for display, so FOLDER pkg and file Setup.ini print as pkg/Setup.ini.
        shown.file = (std::filesystem::path(positional[1]) / diagnostic.file).generic_string();
        std::printf("%s\n", formatDiagnostic(shown).c_str());
    }
    if (PackageChecker::hasErrors(diagnostics))
        return 1;
    if (check)
        return 0;
    // The builder gets the checker whose check has just passed without errors, together with the
    // programs folder and the sign command.
    PackageBuilder builder(positional[1], checker, programs, sign);
    std::string error;
    if (!builder.build(positional[2], error)) {
        std::fprintf(stderr, "setuppack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
