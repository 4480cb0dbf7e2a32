/*
 * Turns the uninstaller's raw command line into an UninstallCommandLine. argumentsOf cuts off the
 * program's own name, and splitArguments breaks the rest at unquoted blanks. parse then matches
 * each piece against the switches through sameSwitch. A leading /finish switches parse into a
 * separate mode that takes a handle and paths instead of switches.
 */
#include "uninstall/CommandLine.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Matches '/' or '-' followed by exactly the letters of name, lowering only the argument's
// letters, so name must be given in lower case; "/LOG" matches "log", while "/logs" already fails
// the length test.
bool sameSwitch(const std::string& argument, const char* name) {
    if (argument.size() != std::strlen(name) + 1 || (argument[0] != '/' && argument[0] != '-'))
        return false;
    for (std::size_t at = 0; name[at] != '\0'; ++at)
        if (std::tolower(static_cast<unsigned char>(argument[at + 1])) != name[at])
            return false;
    return true;
}

} // namespace

std::vector<std::string> splitArguments(const std::string& line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (char c : line) {
        // A quote only toggles the mode and is not kept, but it still marks an argument as begun:
        // "" yields an empty argument, and a "b c"d yields a and b cd.
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::string argumentsOf(const std::string& commandLine) {
    // The program's name is the first argument, quoted or not.
    std::string::size_type at = 0;
    while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t'))
        ++at;
    bool quoted = false;
    for (; at < commandLine.size(); ++at) {
        if (commandLine[at] == '"')
            quoted = !quoted;
        else if ((commandLine[at] == ' ' || commandLine[at] == '\t') && !quoted)
            break;
    }
    return commandLine.substr(at);
}

UninstallCommandLine UninstallCommandLine::parse(const std::string& arguments) {
    UninstallCommandLine result;
    const std::vector<std::string> parts = splitArguments(arguments);
    if (!parts.empty() && sameSwitch(parts[0], "finish")) {
        char* end = nullptr;
        result.finishing = true;
        result.waitHandle = parts.size() > 1 ? std::strtoull(parts[1].c_str(), &end, 10) : 0;
        // end stays null when no handle was given; otherwise it must point at the handle's
        // terminating zero, so "12x" is refused. No other switch is read in this mode.
        if (parts.size() < 3 || end == nullptr || *end != '\0')
            result.problem = "/finish needs a handle and the program file";
        else
            result.finishPaths.assign(parts.begin() + 2, parts.end());
        return result;
    }
    for (const std::string& part : parts) {
        if (sameSwitch(part, "s")) {
            result.silent = true;
        } else if (sameSwitch(part, "verysilent")) {
            result.silent = true;
            result.deploymentCodes = true;
        } else if (sameSwitch(part, "log")) {
            result.diagnosticLogRequested = true;
        } else if (part.size() > 5 && sameSwitch(part.substr(0, 4), "log") && part[4] == '=') {
            result.diagnosticLogRequested = true;
            result.diagnosticLogPath = part.substr(5);
        } else if (!part.empty() && (part[0] == '/' || part[0] == '-')) {
            result.problem = "unknown switch " + part;
        } else if (!result.logPath.empty()) {
            result.problem = "more than one log named: " + part;
        } else {
            result.logPath = part;
        }
    }
    return result;
}
