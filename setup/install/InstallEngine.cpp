#include "setup/install/InstallEngine.h"

#include "setup/config/FolderMessages.h"
#include "setup/config/SetupContext.h"
#include "setup/errors/ExceptionReport.h"
#include "setup/install/InstallJournal.h"
#include "setup/install/WizardCommands.h"
#include "setup/install/files/FileInstaller.h"
#include "setup/log/DiagnosticLog.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/DirectoryChain.h"
#include "setup/platform/PostedBar.h"
#include "setup/platform/StatusText.h"
#include "setup/records/FileTypeRecordHandler.h"
#include "setup/records/IniFileRecordHandler.h"
#include "setup/records/RegistryRecordHandler.h"
#include "setup/records/ShortcutRecordHandler.h"
#include "setup/system/AssociationChange.h"
#include "setup/system/Restart.h"
#include "setup/text/FileRecord.h"
#include "setup/text/PathText.h"
#include "setup/thread/Sleep.h"

#include <commctrl.h>

#include <cmath>

namespace {

// Every section the run counts for the overall bar.
const char* const countedSections[] = {
    "APPLICATION_FOLDERS", "SHARED_FOLDERS", "SYSTEM_FOLDERS",   "APPLICATION_FILES",
    "SHARED_FILES",        "SYSTEM_FILES",   "REGISTRY_ENTRIES", "FILE_TYPES",
    "SHORTCUTS",           "INI_FILES",      "SHORTCUT_FOLDERS",
};

const char* const uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A steady clock in milliseconds, finer than the system's tick.
double milliseconds() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

const char noAppDirText[] = "No installation folder is set: nothing was installed";
const char noProductNameText[] =
    "The package names no product (ProductName is empty): nothing was installed";

// Sets the process's restart flag when the run handed files to replacement at
// restart, on whatever way the run ends: an aborted or failed run leaves
// those files waiting just as a completed one does.
class RestartOnScheduledFiles {
public:
    explicit RestartOnScheduledFiles(const FileInstaller& files) : files_(files) {}
    ~RestartOnScheduledFiles() {
        if (files_.restartNeeded())
            setRestartPending(true);
    }
    RestartOnScheduledFiles(const RestartOnScheduledFiles&) = delete;
    RestartOnScheduledFiles& operator=(const RestartOnScheduledFiles&) = delete;

private:
    const FileInstaller& files_;
};

} // namespace

InstallEngine::InstallEngine(HWND pageWindow, SetupContext& context, HWND overallBar, HWND itemBar,
                             HWND statusText, InUseQuestion* question,
                             const std::string& archiveName)
    : pageWindow_(pageWindow), context_(context), overallBar_(overallBar), itemBar_(itemBar),
      statusText_(statusText), question_(question), archiveName_(archiveName) {}

InstallEngine::~InstallEngine() {
    try {
        stop();
    } catch (...) {
        // A wait that fails leaves nothing better to do in a destructor.
    }
}

void InstallEngine::start() {
    Thread::start();
    // Only a thread that runs can be waited for: one the platform refused to
    // resume stays suspended, and stop() must not wait for it.
    started_ = true;
}

void InstallEngine::stop() {
    if (!started_ || wait(0) != WAIT_TIMEOUT)
        return;
    context_.setAbortRequested(true);
    // Sent messages are handled inside PeekMessage; paint requests are taken
    // and dispatched too, so that the windows stay drawn and the system does
    // not take the program for hung. Input stays queued until the run ended.
    while (wait(0) == WAIT_TIMEOUT) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE | QS_PAINT);
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE))
            DispatchMessageA(&message);
    }
}

void InstallEngine::run() {
    bool completed = true;
    try {
        completed = install();
    } catch (const FileInstallFailure& e) {
        failed(e.text());
    } catch (const WinException& e) {
        failed(reportText(e));
    } catch (const FileException& e) {
        failed(reportText(e));
    } catch (...) {
        failed("Unknown");
    }
    if (!failure_.empty())
        diagnosticLog().write("The installation failed: " + failure_);
    else if (!completed)
        diagnosticLog().write("The installation was aborted");
    if (!completed || !failure_.empty()) {
        undo();
        diagnosticLog().write("What the installation had changed was undone");
        outcome_ = completed ? InstallOutcome::Failed : InstallOutcome::Cancelled;
    } else {
        diagnosticLog().write("The installation is complete");
        outcome_ = InstallOutcome::Finished;
    }
    context_.setInstallOutcome(outcome_);
    // Last: once the page has the command, the process may end at any time,
    // so nothing the run owns may be left to destroy.
    post(completed ? WZ_INSTALL_DONE : WZ_INSTALL_ABORTED);
}

void InstallEngine::failed(std::string text) {
    failure_ = std::move(text);
}

// The handlers and the error log are gone by now (the error log has written
// what it held, which the journal undoes with the rest).
void InstallEngine::undo() {
    if (UninstallLog* log = context_.uninstallLog())
        log->abandon();
    if (!journal_)
        return;
    try {
        journal_->undo();
    } catch (...) {
        // What could not be taken back stays; nothing better can be done.
    }
    journal_.reset();
    undone_ = true;
    // The replacements waiting for a restart were cancelled with the rest.
    setRestartPending(false);
}

bool InstallEngine::install() {
    // setup.log and error.log go into the application folder: without one
    // they would land in the current folder, which may be anyone's.
    const std::string appDir = context_.getAppDir();
    if (appDir.empty()) {
        failure_ = noAppDirText;
        return true;
    }
    // Without a name the uninstall registration would land on the Uninstall
    // key itself, over whatever another product left there.
    if (context_.getProductName().empty()) {
        failure_ = noProductNameText;
        return true;
    }
    // A folder that cannot hold the package would fail half-way, after the
    // registry and the registration were written.
    const FolderProblem problem = checkApplicationFolder(context_, appDir);
    if (problem != FolderProblem::None) {
        failure_ =
            folderProblemMessage(context_, FolderKind::Application, problem) + "\n\n" + appDir;
        return true;
    }

    int total = 0;
    for (const char* section : countedSections)
        total += context_.configLineCount(section);
    postToBar(overallBar_, PBM_SETRANGE32, 0, total);
    postToBar(overallBar_, PBM_SETSTEP, 1, 0);
    showStatus(statusText_, "");

    imitation_ = context_.getFlagVariable("Imitation");
    const bool logDisabled = imitation_ || !context_.getFlagVariable("EnableUninstaller");
    // The icon choices are final once the installation starts.
    createDesktopIcon_ = context_.getFlagVariable("CreateDesktopIcon");
    createQuickLaunchIcon_ = context_.getFlagVariable("CreateQuickLaunchIcon");
    createProgramGroup_ = !context_.getFlagVariable("NoIcons");

    UninstallLog& log = *context_.createUninstallLog(logDisabled);
    if (!imitation_) {
        const std::string journalPath = InstallJournal::pathFor(context_.getProductName());
        undoLeftJournal(journalPath);
        journal_ = std::make_unique<InstallJournal>(journalPath);
    }
    ChangeJournal& journal = journal_ ? *journal_ : ChangeJournal::none();
    ErrorLog errors(context_.getAppDir(), log);
    errors.setJournal(journal);
    FileInstaller files(log, errors, statusText_, itemBar_, context_, question_, archiveName_);
    files.setDecisionReport([](const std::string& destination, const std::string& decision) {
        diagnosticLog().write("    " + destination + ": " + decision);
    });
    files.setJournal(journal);
    FolderInstaller folders(files);
    setRestartPending(false);
    const RestartOnScheduledFiles restartGuard(files);

    // An abort (the Abort answer to a file in use, or stop()) ends the run at
    // once; the run is then undone and writes no uninstall log.
    log.setFileClass(UninstallLog::ApplicationFiles);
    // setup.log and error.log are written into the application folder, also
    // when no record of the package creates it (every one of them failed).
    // Each level made here is logged, so that the uninstaller removes it.
    if (!imitation_) {
        const std::string folder = withoutTrailingBackslash(appDir);
        journal.foldersCreating(folder);
        createDirectoryChain(folder, directoryWalkStart(folder), [&log](const std::string& level) {
            log.addEntry(UninstallLog::CreatedFolder, level);
        });
    }
    if (!runSection("APPLICATION_FOLDERS", folders) || !runSection("APPLICATION_FILES", files))
        return false;
    log.setFileClass(UninstallLog::SharedFiles);
    if (!runSection("SHARED_FOLDERS", folders) || !runSection("SHARED_FILES", files))
        return false;
    log.setFileClass(UninstallLog::SystemFiles);
    if (!runSection("SYSTEM_FOLDERS", folders) || !runSection("SYSTEM_FILES", files))
        return false;
    if (!runSection("SHORTCUT_FOLDERS", folders))
        return false;

    if (context_.getFlagVariable("ForceRestart"))
        setRestartPending(true);

    showStatus(statusText_, "Create registry keys");
    RegistryRecordHandler registry(log, errors);
    registry.setJournal(journal);
    if (!runSection("REGISTRY_ENTRIES", registry))
        return false;
    FileTypeRecordHandler fileTypes(registry);
    fileTypes.setJournal(journal);
    const bool fileTypesDone = runSection("FILE_TYPES", fileTypes);
    // Once for the section, also when an abort cut it short: what was
    // written is there for the shell to read.
    if (!imitation_ && context_.configLineCount("FILE_TYPES") > 0)
        announceAssociationChange();
    if (!fileTypesDone)
        return false;
    {
        // Its own scope: the handler's COM initialisation and status text end
        // with the section.
        ShortcutRecordHandler shortcuts(context_, log, errors, statusText_);
        shortcuts.setJournal(journal);
        if (!runSection("SHORTCUTS", shortcuts))
            return false;
    }
    IniFileRecordHandler iniFiles(log, errors);
    iniFiles.setJournal(journal);
    if (!runSection("INI_FILES", iniFiles))
        return false;

    if (!imitation_) {
        // The registration must be removed by the uninstaller even when an
        // earlier installation left the key behind.
        registry.setLogMode(RegistryRecordHandler::Always);
        if (context_.getFlagVariable("EnableUninstaller"))
            registerUninstaller(registry);
        registry.setLogMode(RegistryRecordHandler::Normal);
    }
    showStatus(statusText_, "");

    errors.write();
    if (!log.disabled())
        journal.fileWriting(log.path());
    log.write();
    // The installation stands: what it replaced and its journal go.
    if (journal_) {
        if (journal_->finish())
            setRestartPending(true);
        journal_.reset();
    }
    ShowWindow(pageWindow_, SW_HIDE);
    context_.runAfterInstall();
    return true;
}

bool InstallEngine::runSection(const char* section, RecordHandler& handler) {
    const int count = context_.configLineCount(section);
    if (count > 0)
        diagnosticLog().write(std::string("[") + section + "] " + std::to_string(count) +
                              " records");
    const DWORD sectionStart = GetTickCount();
    // The bar starts every section from its beginning: a new range alone keeps
    // the position the previous section (or extraction) left, and a bar
    // stepped past its end wraps round to the start.
    postToBar(itemBar_, PBM_SETRANGE32, 0, count);
    postToBar(itemBar_, PBM_SETPOS, 0, 0);
    postToBar(itemBar_, PBM_SETSTEP, 1, 0);
    for (int index = 0; index < count; ++index) {
        const double shownSince = milliseconds();
        std::string record;
        if (!imitation_ && context_.configLine(section, index, record)) {
            if (skipped(section, record)) {
                diagnosticLog().write("  " + record + ": skipped, no such icon wanted");
                continue;
            }
            context_.expandRecord(record);
            const bool done = handler.process(record);
            diagnosticLog().write("  " + record + (done ? ": done" : ": not done"));
        }
        // Read for every record, also in an imitation run, where stop() is
        // the only way to end early: the records left take no pause.
        if (context_.abortRequested())
            return false;
        // A record that cannot be read is shown like any other.
        pauseFrom(shownSince);
        step();
    }
    if (count > 0)
        diagnosticLog().write(std::string("[") + section + "] took " +
                              std::to_string(GetTickCount() - sectionStart) + " ms");
    return !context_.abortRequested();
}

void InstallEngine::pauseFrom(double shownSince) const {
    const double left = recordPause_ - (milliseconds() - shownSince);
    if (left >= 1)
        thread::sleep(static_cast<DWORD>(std::ceil(left)));
}

bool InstallEngine::skipped(const char* section, const std::string& record) {
    const std::string name = section;
    if (!createProgramGroup_ && (name == "SHORTCUTS" || name == "SHORTCUT_FOLDERS") &&
        (record.find("%AppSCFolder%") != std::string::npos ||
         record.find("%CommonAppSCFolder%") != std::string::npos))
        return true;
    if (name == "SHORTCUTS") {
        // The first two characters are the record's kind and its comma. A
        // record shorter than that holds neither name.
        if (!createDesktopIcon_ && record.find("%Desktop%", 2) != std::string::npos)
            return true;
        if (!createQuickLaunchIcon_ && record.find("%QuickLaunchBar%", 2) != std::string::npos)
            return true;
    } else if (name == "SHORTCUT_FOLDERS") {
        if (!createDesktopIcon_ && record.find("%Desktop%") != std::string::npos)
            return true;
    }
    return false;
}

void InstallEngine::registerUninstaller(RecordHandler& registry) {
    // The product name and the application directory come from the user and
    // the author and may hold commas; they are written as "&comma;" so that
    // they stay within their field of the record.
    auto field = [this](std::string text) {
        context_.expandVariables(text);
        std::string escaped;
        for (char c : text) {
            if (c == ',')
                escaped += "&comma;";
            else
                escaped += c;
        }
        return escaped;
    };
    const std::string key = "HKLM," + field(std::string(uninstallKey) + "%ProductName%");
    registry.process("key," + key);
    registry.process("value," + key + ",DisplayName,S," + field("%AddRemoveProgramsDescription%"));
    registry.process("value," + key + ",UninstallString,S," + field("\"%AppDir%\\uninstall.exe\""));
}

void InstallEngine::step() {
    postToBar(overallBar_, PBM_STEPIT, 0, 0);
    postToBar(itemBar_, PBM_STEPIT, 0, 0);
}

void InstallEngine::post(int command) {
    PostMessageA(pageWindow_, WM_COMMAND, static_cast<WPARAM>(command), 0);
}
