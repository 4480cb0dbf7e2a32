/*
 * Turns setup's arguments into CommandLineOptions in one pass and keeps the help text. Each
 * argument goes through a fixed chain of tests, and the first test that matches decides it; an
 * argument that no test matches is passed over. Problems go through refuse, which keeps only the
 * first one. The installation folder is checked after every argument has been read.
 */
#include "setup/text/SetupCommandLine.h"

#include "setup/text/FolderPath.h"

#include <cctype>
#include <cstring>

const char kCommandLineHelp[] =
    "setup [/SILENT | /VERYSILENT] [/DIR=\"folder\"] [/GROUP=\"name\"] [/NOICONS]\n"
    "      [/LANG=name] [/NORESTART] [/LOG[=\"file\"]] [/D=folder]\n\n"
    "/SILENT\tno pages, only a progress window\n"
    "/VERYSILENT\tno window at all\n"
    "/DIR=\"folder\"\tthe installation folder (a full path)\n"
    "/D=folder\tthe same, as the last argument\n"
    "/GROUP=\"name\"\tthe program group\n"
    "/NOICONS\tno program group\n"
    "/LANG=name\tthe language, without the language page\n"
    "/NORESTART\tnever restart (exit code 3010 when one is needed)\n"
    "/LOG[=\"file\"]\tkeep a diagnostic log\n"
    "/?, /HELP\tthis list\n\n"
    "Exit codes of the silent modes: 0 installed, 3010 restart needed,\n"
    "1602 cancelled, 1603 failed, 1618 already running, 87 bad command line.";

namespace {

// Matches the two-character dash switches (-i, -I, -d, -D) in any case; a slash form is not
// accepted.
bool isSwitch(const std::string& argument, char letter) {
    return argument.size() == 2 && argument[0] == '-' &&
           std::tolower(static_cast<unsigned char>(argument[1])) == letter;
}

// Only the text is folded to upper case, so `name` must be written in upper case; "D=" works
// because '=' has no case.
bool sameText(const std::string& text, std::size_t from, const char* name) {
    const std::size_t length = std::strlen(name);
    // Each caller first makes sure the argument is longer than `from`, so this subtraction cannot
    // wrap round.
    if (text.size() - from < length)
        return false;
    for (std::size_t at = 0; at < length; ++at)
        if (std::toupper(static_cast<unsigned char>(text[from + at])) != name[at])
            return false;
    return true;
}

// A deployment switch: "/NAME" or "-NAME", exactly.
bool isNamed(const std::string& argument, const char* name) {
    // Testing the length first keeps "/SILENTX" from matching SILENT and keeps sameText within the
    // argument.
    return argument.size() == std::strlen(name) + 1 && (argument[0] == '/' || argument[0] == '-') &&
           sameText(argument, 1, name);
}

// A deployment switch with a value: "/NAME=value" or "-NAME=value"; the value
// is whatever follows the '=' (the run-time has taken the quotes away).
bool isValued(const std::string& argument, const char* name, std::string& value) {
    const std::size_t length = std::strlen(name);
    // For "DIR" (length 3), "/DIR=C:\x" has its '=' at index 4 and the value starts at 5. "/DIR="
    // passes this test with an empty value.
    if (argument.size() < length + 2 || (argument[0] != '/' && argument[0] != '-') ||
        !sameText(argument, 1, name) || argument[length + 1] != '=')
        return false;
    value = argument.substr(length + 2);
    return true;
}

std::string folderProblem(const std::string& folder) {
    switch (checkFolderPath(folder)) {
    case FolderProblem::None:
        return std::string();
    case FolderProblem::Empty:
        return "no installation folder is given";
    case FolderProblem::NotFullPath:
        return "the installation folder is not a full path: " + folder;
    case FolderProblem::BadCharacter:
        return "the installation folder holds a character no folder may hold: " + folder;
    case FolderProblem::TooLong:
        return "the installation folder is too long: " + folder;
    }
    return std::string();
}

} // namespace

// Later switches overwrite earlier ones for the same option: /SILENT followed by /VERYSILENT gives
// VerySilent.
CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    // Empty text sets nothing, because the problem is still empty afterwards.
    const auto refuse = [&options](const std::string& why) {
        if (options.problem.empty())
            options.problem = why;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        if (isSwitch(argument, 'i')) {
            options.imitation = true;
        } else if (isSwitch(argument, 'd') && i + 1 < arguments.size()) {
            options.sourceDirectory = arguments[++i];
        } else if (isNamed(argument, "SILENT")) {
            options.quietness = Quietness::Silent;
        } else if (isNamed(argument, "VERYSILENT")) {
            options.quietness = Quietness::VerySilent;
        } else if (isNamed(argument, "NOICONS")) {
            options.noIcons = true;
        } else if (isNamed(argument, "NORESTART")) {
            options.noRestart = true;
        } else if (isNamed(argument, "LOG")) {
            options.logRequested = true;
        } else if (isNamed(argument, "?") || isNamed(argument, "HELP")) {
            options.help = true;
        } else if (isValued(argument, "LOG", value)) {
            options.logRequested = true;
            options.logFile = value;
            if (value.empty())
                refuse("/LOG= names no file");
        } else if (isValued(argument, "DIR", value)) {
            options.targetDirectory = value;
        } else if (argument.size() > 3 && argument[0] == '/' && sameText(argument, 1, "D=")) {
            // The last argument: unquoted blanks split the folder into words.
            std::string folder = argument.substr(3);
            // Every remaining argument is added to the folder with one blank between, so
            // "/D=C:\My" followed by "Apps" gives "C:\My Apps". The outer loop then ends, because
            // i has reached the end.
            for (++i; i < arguments.size(); ++i)
                folder += " " + arguments[i];
            options.targetDirectory = folder;
        } else if (isValued(argument, "GROUP", value)) {
            options.programGroup = value;
            if (value.empty())
                refuse("/GROUP= names no group");
        } else if (isValued(argument, "LANG", value)) {
            options.language = value;
            if (value.empty())
                refuse("/LANG= names no language");
        } else if (isNamed(argument, "DIR") || isNamed(argument, "GROUP") ||
                   isNamed(argument, "LANG")) {
            refuse(argument + " needs a value: " + argument + "=...");
        }
    }
    // Only the folder from the last /DIR= or /D= is judged. An empty message leaves no problem,
    // and an earlier problem keeps its place.
    if (options.targetDirectory)
        refuse(folderProblem(*options.targetDirectory));
    return options;
}
