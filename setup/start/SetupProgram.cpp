#include "setup/start/SetupProgram.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/ExceptionReport.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/errors/WinException.h"
#include "setup/install/InstallEngine.h"
#include "setup/install/InstallJournal.h"
#include "setup/install/ReinstallTest.h"
#include "setup/install/UndoNotice.h"
#include "setup/log/DiagnosticLog.h"
#include "setup/platform/AnsiCodePage.h"
#include "setup/platform/ComInitialization.h"
#include "setup/system/Restart.h"
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"
#include "setup/text/SetupCommandLine.h"
#include "setup/thread/OwnedHandle.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/ProcessValues.h"
#include "setup/wizard/pages/ReinstallDialog.h"
#include "setup/wizard/pages/SetupPages.h"
#include "setup/wizard/windows/SetupWindow.h"
#include "setup/wizard/windows/SystemRequirements.h"

#include <memory>
#include <new>
#include <optional>

namespace {

const char kNoProductNameText[] =
    "This setup package names no product (ProductName in Setup.ini is empty).\n\n"
    "Setup cannot install it.";

void outOfMemory() {
    throw WinException("Out of memory");
}

std::string executableDirectory() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return splitPath(std::string(path, length)).directory;
}

// Makes the context the run's current one for the object's lifetime.
class CurrentContextScope {
public:
    explicit CurrentContextScope(SetupContext& context) { setCurrentContext(&context); }
    ~CurrentContextScope() { setCurrentContext(nullptr); }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;
};

// Language file text of the notice that the product's setup runs already;
// "%1" stands for the product's name.
constexpr int kAlreadyRunningText = 30;
const char kAlreadyRunningEnglish[] = "The setup of %1 is already running.";

// The named object that marks a running installation of one product: held
// for the run's lifetime, it keeps a second copy (a double-click during a slow
// start) from installing the same product beside the first. Named in the
// machine's global namespace where the system has one, so that two sessions
// do not install at once either.
class ProductInstanceLock {
public:
    explicit ProductInstanceLock(const std::string& productName) {
        // A backslash would name a namespace; the system limits names to
        // MAX_PATH characters.
        std::string name = "SetupEngine.Installation." + productName.substr(0, 200);
        for (char& c : name)
            if (c == '\\')
                c = '/';
        if (acquire("Global\\" + name) == Outcome::Unsupported)
            acquire(name);
    }

    // False when another copy holds the lock.
    bool acquired() const { return acquired_; }

private:
    enum class Outcome { Acquired, HeldElsewhere, Unsupported };

    Outcome acquire(const std::string& name) {
        mutex_.reset(CreateMutexA(nullptr, FALSE, name.c_str()));
        const DWORD error = GetLastError();
        // A mutex made by another user refuses access: it exists all the same.
        if (!mutex_.isOpen() && error == ERROR_ACCESS_DENIED)
            return Outcome::HeldElsewhere;
        if (!mutex_.isOpen()) {
            // A system without the global namespace refuses the name; a run
            // that cannot make the object at all goes on without it.
            acquired_ = true;
            return Outcome::Unsupported;
        }
        acquired_ = error != ERROR_ALREADY_EXISTS;
        return acquired_ ? Outcome::Acquired : Outcome::HeldElsewhere;
    }

    OwnedHandle mutex_;
    bool acquired_ = false;
};

// Tells the person that the product's setup runs already (nothing in an
// unattended run).
void reportAlreadyRunning(SetupContext& context) {
    if (context.unattended())
        return;
    const std::string product = context.getProductName();
    std::string text = context.formatLanguageString(kAlreadyRunningText, product);
    if (text.empty()) {
        text = kAlreadyRunningEnglish;
        text.replace(text.find("%1"), 2, product);
    }
    const std::string caption = product.empty() ? "Setup" : product;
    showMessageBox(nullptr, text, caption, MB_ICONINFORMATION);
}

int runMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result == -1)
            return -1;
        if (result == 0)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    rethrowCapturedFailure();
    return static_cast<int>(message.wParam);
}

// Tells why the command line is refused (in the log, and in a box unless the
// run is silent); nothing has changed yet.
int refuseCommandLine(const std::string& problem) {
    diagnosticLog().write("The command line is refused: " + problem);
    showMessageBox(nullptr,
                   "The command line is not understood: " + problem +
                       "\n\nsetup /? lists the switches.",
                   "Setup", MB_OK | MB_ICONERROR);
    return deployment::BadCommandLine;
}

// The package's language of that name, spelt as SetupLanguages lists it;
// empty when the package has none of that name.
std::string packageLanguage(SetupContext& context, const std::string& name) {
    std::string listed;
    for (int index = 0; context.languageName(index, listed); ++index)
        if (lstrcmpiA(listed.c_str(), name.c_str()) == 0)
            return listed;
    return std::string();
}

// Applies the switches that change the package's defaults; the reason when
// one of them cannot be right for this package, empty when all are applied.
std::string applyDeploymentOptions(SetupContext& context, const CommandLineOptions& options) {
    if (options.language) {
        const std::string language = packageLanguage(context, *options.language);
        if (language.empty())
            return "the package has no language " + *options.language;
        try {
            context.loadLanguage(language);
        } catch (const FileException& e) {
            return "the language " + language + " cannot be loaded: " + reportText(e);
        }
        context.skipLanguagePage();
    }
    if (options.targetDirectory) {
        // The files and folders the package puts below it must fit too.
        if (checkFolderPath(*options.targetDirectory, context.appDirRoom()) != FolderProblem::None)
            return "the installation folder is too long for the package's files: " +
                   *options.targetDirectory;
        context.setAppDir(*options.targetDirectory);
    }
    if (options.programGroup)
        context.setOutputProgramGroup(*options.programGroup);
    if (options.noIcons) {
        context.setVariable("NoIcons", "Y");
        context.setPageSlot(PageIndex::ProgramGroup, 0);
    }
    context.setQuietness(options.quietness);
    diagnosticLog().write("Installation folder: " + context.getAppDir());
    diagnosticLog().write("Program group: " +
                          (options.noIcons ? std::string("(none)")
                                           : context.getVariable("OutputProgramGroup", true)));
    return std::string();
}

// The installation on a worker with no window at all: nobody is asked about
// files in use (they are replaced at restart), no pause is made, and the
// requirement warnings go to the log.
void installWithoutWindows(SetupContext& context) {
    if (!context.getFlagVariable("SysReqAnyWindows") && !checkSystemRequirements(context, nullptr))
        return;
    InstallEngine engine(nullptr, context, nullptr, nullptr, nullptr);
    engine.setRecordPause(0);
    engine.start();
    engine.wait();
}

// The exit code of a silent run by how the installation ended, after the
// restart it needs unless /NORESTART says not to restart.
int silentExitCode(const SetupContext& context, bool noRestart) {
    switch (context.installOutcome()) {
    case InstallOutcome::Finished:
        break;
    case InstallOutcome::Cancelled:
        return deployment::Cancelled;
    case InstallOutcome::NotRun:
    case InstallOutcome::Failed:
        return deployment::Failed;
    }
    if (!restartPending())
        return deployment::Installed;
    if (noRestart) {
        diagnosticLog().write("A restart is needed; /NORESTART leaves it to the user");
        return deployment::RestartNeeded;
    }
    diagnosticLog().write("Restarting Windows");
    restartComputer();
    return deployment::Installed;
}

// The exit code once the installation is over: a silent run's by how it
// ended, an interactive run's `code` as the wizard left it. A failed
// installation keeps the diagnostic log.
int finishedRun(DeploymentRun& run, const SetupContext& context, int code) {
    if (context.installOutcome() == InstallOutcome::Failed)
        run.noteFailure();
    return run.silent() ? silentExitCode(context, run.options().noRestart) : code;
}

} // namespace

int runSetup(HINSTANCE instance, DeploymentRun& run) {
    setInstanceHandle(instance);
    std::set_new_handler(outOfMemory);
    // Before the first path is split: on Chinese or Japanese Windows a '\'
    // byte may be the second half of a character.
    useAnsiCodePageLeadBytes();

    const CommandLineOptions& options = run.options();
    if (options.help) {
        showMessageBox(nullptr, kCommandLineHelp, "Setup", MB_ICONINFORMATION);
        return 0;
    }
    // Refused before the package is even read.
    if (!options.problem.empty())
        return refuseCommandLine(options.problem);

    // Built in this order and destroyed in the reverse one: the window object,
    // then COM, then the context, which finishes setup.log, then the lock on
    // the product's installation.
    std::optional<ProductInstanceLock> instanceLock;
    auto context = std::make_unique<SetupContext>(executableDirectory());
    ComInitialization com;
    if (com.result() != S_OK)
        throw WinException("Couldn't initialize COM");

    context->setVariable("SourceDir", executableDirectory());
    if (options.imitation)
        context->setVariable("Imitation", "Y");
    if (options.sourceDirectory)
        context->setVariable("SourceDir", *options.sourceDirectory);
    const std::string problem = applyDeploymentOptions(*context, options);
    if (!problem.empty())
        return refuseCommandLine(problem);
    const CurrentContextScope current(*context);

    // Without a name the product's uninstall registration would land on the
    // shared Uninstall key itself: refused before anything changes.
    if (context->getProductName().empty()) {
        showMessageBox(nullptr, kNoProductNameText, "Setup", MB_OK | MB_ICONERROR);
        return -1;
    }
    instanceLock.emplace(context->getProductName());
    if (!instanceLock->acquired()) {
        diagnosticLog().write("Another setup of " + context->getProductName() + " is running");
        reportAlreadyRunning(*context);
        return run.silent() ? deployment::AlreadyRunning : 0;
    }

    // An installation of the product that was ended from outside (killed, the
    // machine switched off) left its journal: it is undone before anything
    // else, under the lock, so that no other setup of the product meets it
    // half-way. An imitation changes nothing, this included.
    if (!context->getFlagVariable("Imitation") &&
        undoLeftJournal(InstallJournal::pathFor(context->getProductName()))) {
        diagnosticLog().write("An earlier installation of the product that was ended from "
                              "outside was undone");
        tellInstallationUndone(*context, nullptr, UndoneRun::Interrupted);
    }

    if (options.quietness == Quietness::VerySilent) {
        context->runBeforeInstall();
        installWithoutWindows(*context);
        return finishedRun(run, *context, 0);
    }

    SetupWindow::registerClass();
    SetupPages pages;
    SetupWindow setupWindow(*context, pages);

    if (!context->unattended() && context->getFlagVariable("EnableUninstaller")) {
        ReinstallDialogQuestion question(*context);
        if (!testReinstall(*context, question))
            return 0;
    }
    context->runBeforeInstall();
    setupWindow.create();
    return finishedRun(run, *context, runMessageLoop());
}
