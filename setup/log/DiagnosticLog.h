#pragma once

#include "setup/thread/CritSect.h"
#include "setup/thread/OwnedHandle.h"

#include <windows.h>

#include <string>

// The run's diagnostic log: what the run was given, what it decided for every
// record and why, how long each part took, and how it ended. Each line goes
// to the file as it is written (no buffer of its own), so a run that is killed
// still leaves every line written before.
//
// Both the interface thread and the installation worker write to it; lines
// never mix.
class DiagnosticLog {
public:
    // A closed log: writes nothing.
    DiagnosticLog() = default;
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    // Creates or empties the file; false when it cannot be created, and the
    // log stays closed.
    bool open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    // The file, also after close().
    const std::string& path() const { return path_; }

    // Writes "<seconds since open> <text>" and CR LF. Line breaks inside the
    // text become " / ", so that one call is one line.
    void write(const std::string& text);

    // Ends the log; `remove` deletes its file.
    void close(bool remove);

private:
    thread::CritSect lock_;
    OwnedHandle file_;
    std::string path_;
    DWORD openedAt_ = 0;
};

// The process's diagnostic log, closed until the start-up opens it.
DiagnosticLog& diagnosticLog();

// The default place of a program's diagnostic log: "<program>-<date>-<time>-
// <process id>.log" in the temporary folder, so that runs never share one.
std::string defaultDiagnosticLogPath(const std::string& program);
