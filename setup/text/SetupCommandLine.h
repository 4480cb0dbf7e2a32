#pragma once

#include <optional>
#include <string>
#include <vector>

// How much of itself a run shows.
enum class Quietness {
    Interactive, // the wizard as the package describes it
    Silent,      // one small progress window that can be cancelled; no pages
    VerySilent,  // no window and no message box at all
};

// The exit codes of a silent run, as software-deployment tools read them.
// Interactive runs end with the wizard's own codes.
namespace deployment {
enum ExitCode {
    Installed = 0,
    BadCommandLine = 87,
    Cancelled = 1602,
    Failed = 1603,
    AlreadyRunning = 1618,
    RestartNeeded = 3010,
};
} // namespace deployment

// What the command line of setup asks for. Switches are separate arguments,
// compared without regard to ASCII case:
//   -i        an imitation run: every page and every motion, nothing installed
//   -s        accepted, no effect
//   -d <dir>  the folder to use as SourceDir (the last one given wins; a -d
//             without a folder after it changes nothing)
// and the deployment switches, written /NAME or -NAME:
//   /SILENT, /VERYSILENT        the quietness (the last one given wins)
//   /DIR=<folder>               the application folder: a full path that the
//                               system can create
//   /D=<folder>                 the same; being the last argument, the words
//                               after it are part of the folder (unquoted
//                               spaces)
//   /GROUP=<name>               the program group in the Start menu
//   /NOICONS                    no program group
//   /LANG=<name>                the language, without the language page
//   /NORESTART                  never restart; the exit code says a restart
//                               is needed
//   /LOG, /LOG=<file>           keep the diagnostic log (in the temporary
//                               folder, or in the file)
//   /?, /HELP                   list the switches
// Anything else is ignored. A deployment switch without its value, or with a
// value that cannot be right, makes `problem` say why.
struct CommandLineOptions {
    bool imitation = false;
    std::optional<std::string> sourceDirectory;

    Quietness quietness = Quietness::Interactive;
    std::optional<std::string> targetDirectory;
    std::optional<std::string> programGroup;
    bool noIcons = false;
    std::optional<std::string> language;
    bool noRestart = false;
    bool logRequested = false;
    std::string logFile; // empty: the default name in the temporary folder
    bool help = false;
    // Why the line is refused; empty when it is understood.
    std::string problem;
};

// `arguments` are those after the program's own name.
CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments);

// The text of the box that /? shows.
extern const char kCommandLineHelp[];
