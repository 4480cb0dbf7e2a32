#pragma once

#include "setup/config/SetupContext.h"
#include "setup/thread/Thread.h"

#include <windows.h>

#include <memory>
#include <string>

class InstallJournal;
class InUseQuestion;
class RecordHandler;

// The installation driver: the one routine that changes the machine. It runs
// on its own thread, walks the installation sections of the configuration in
// a fixed order, hands every record to the handler of its section, drives the
// progress page's two bars and status line, registers the product for
// uninstallation, writes error.log and setup.log, runs the after-install
// program and finally posts WZ_INSTALL_DONE or WZ_INSTALL_ABORTED (as
// WM_COMMAND, lParam 0) to the page window.
//
// Every record is shown on the bars for 50 ms from the start of its work, so
// that a person can follow them; the work is done within that time (a silent
// run makes no pause). With the variable Imitation set the run goes through
// every motion of the progress display, 50 ms per record, and changes
// nothing. With NoIcons set, the shortcut records of the program group are
// left out.
//
// Every record, what became of it and the time of each section go to the
// diagnostic log.
//
// Every change is announced to the run's journal (InstallJournal) before it is
// made. A run that is stopped (stop, or Abort at a file in use) or that fails
// is undone from its journal, the last change first, and writes no uninstall
// log; a finished run deletes the journal and its backups before the
// after-install program runs (programs run before or after the installation
// are not undone). A journal that an earlier run of the product left, ended
// from outside, is undone first. An imitation keeps no journal.
//
// No exception leaves the thread: a failure skips the rest of the run, is
// undone and ends as a normal run (WZ_INSTALL_DONE) with failure() set. A
// run without an application folder (an empty AppDir) is refused the same
// way before it changes anything: its logs would land in the current folder.
// The context's installOutcome says how the run ended.
//
// The controls belong to the page; the driver posts the bars their updates
// and gives the status line its texts through showStatus, so that the run
// never waits for the interface thread to draw. Any of the windows may be
// null.
class InstallEngine : public thread::Thread {
public:
    // Nothing is owned. `question` is asked about files in use (null: files
    // in use are replaced at restart without asking). The archive is looked
    // for under `archiveName`, relative to the current directory by default.
    InstallEngine(HWND pageWindow, SetupContext& context, HWND overallBar, HWND itemBar,
                  HWND statusText, InUseQuestion* question = nullptr,
                  const std::string& archiveName = "setup.zip");
    // Stops a started run first (see stop), so that the worker never outlives
    // the objects it uses.
    ~InstallEngine() override;

    // Lets the worker run, once (Thread::start).
    void start();

    // How long each record stays on the bars, from the start of its work;
    // 50 ms unless set before start. Nobody watches a silent run, which sets 0.
    void setRecordPause(DWORD milliseconds) { recordPause_ = milliseconds; }

    // Asks a started run to end at the next record through the context's
    // abortRequested flag and waits until the worker has ended. While it
    // waits, it handles the messages sent to the calling thread, so that the
    // worker's updates of controls owned by that thread cannot block it, and
    // the paint requests of its windows. A run that is answering a file-in-use
    // question ends once it is answered (the wizard's question closes itself
    // on the request).
    // Does nothing when the run was never started.
    void stop();

    // The text of the failure that ended the run early ("<message>, Error
    // <code>" or "<description>: \"<file>\"", as the outer handler shows
    // them); empty when the run did not fail. Read it once the run's
    // completion has arrived.
    const std::string& failure() const { return failure_; }

    // How the run ended; NotRun until it has.
    InstallOutcome outcome() const { return outcome_; }
    // Whether the run kept a journal and took its changes back (it was no
    // imitation, and it was stopped or failed after its journal began).
    bool undone() const { return undone_; }

protected:
    void run() override;

private:
    // The whole installation: the progress ranges, the folder and file
    // sections, the restart flag, the registry, file type, shortcut and INI
    // file sections, the uninstall registration, error.log and setup.log, and
    // the after-install program. False when it was aborted; throws what the
    // handlers and the logs throw.
    bool install();
    // Runs the records of one section through `handler`; false when an abort
    // was requested, which leaves the section at once.
    bool runSection(const char* section, RecordHandler& handler);
    // Whether a record of the shortcut sections is left out because the user
    // wants no desktop or quick-launch icon.
    bool skipped(const char* section, const std::string& record);
    // Registers the product under the platform's Uninstall key through the
    // registry handler.
    void registerUninstaller(RecordHandler& registry);
    // Waits until the record shown since `shownSince` (milliseconds()) has
    // been on the bars for the record pause; a record whose work took longer
    // is not held back further.
    void pauseFrom(double shownSince) const;
    void step();
    void post(int command);
    // Keeps the failure's text.
    void failed(std::string text);
    // Takes back what the run changed and drops its uninstall log.
    void undo();

    HWND pageWindow_;
    SetupContext& context_;
    HWND overallBar_;
    HWND itemBar_;
    HWND statusText_;
    InUseQuestion* question_;
    std::string archiveName_;
    // Read at the start of the run.
    bool imitation_ = false;
    bool createDesktopIcon_ = true;
    bool createQuickLaunchIcon_ = true;
    bool createProgramGroup_ = true;
    DWORD recordPause_ = 50;
    bool started_ = false;
    std::string failure_;
    std::unique_ptr<InstallJournal> journal_;
    InstallOutcome outcome_ = InstallOutcome::NotRun;
    bool undone_ = false;
};
