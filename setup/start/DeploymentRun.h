#pragma once

#include "setup/text/SetupCommandLine.h"

#include <string>
#include <vector>

// What the command line makes of a run around the wizard: the diagnostic log
// with its header, the silent answers of every message box, and the exit code
// the process ends with.
//
// The log is always written, to the file /LOG names or else to
// "Setup-<date>-<time>-<process id>.log" in the temporary folder; it is kept
// when /LOG asks for it or when the run failed, and deleted otherwise.
class DeploymentRun {
public:
    // Parses the command line, opens the log and writes its header, and makes
    // every message box answer silently in the silent modes. A /LOG file that
    // cannot be created is a problem of the command line.
    explicit DeploymentRun(const std::vector<std::string>& arguments);
    DeploymentRun(const DeploymentRun&) = delete;
    DeploymentRun& operator=(const DeploymentRun&) = delete;

    const CommandLineOptions& options() const { return options_; }
    bool silent() const { return options_.quietness != Quietness::Interactive; }

    // Marks the run as failed although its exit code may not say so (an
    // interactive run ends with 0 after a failed installation): the log is kept.
    void noteFailure() { failed_ = true; }

    // The process's exit code, from what the run returned: -1, a failure that
    // reached the outer handler, becomes deployment::Failed in a silent run.
    // Writes the end of the log and keeps or deletes it.
    int finish(int code);

private:
    void writeHeader();

    CommandLineOptions options_;
    bool failed_ = false;
};
