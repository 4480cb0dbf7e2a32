#include "setup/start/SetupProgram.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/WinException.h"
#include "setup/install/InstallJournal.h"
#include "setup/install/ReinstallTest.h"
#include "setup/install/UndoNotice.h"
#include "setup/platform/AnsiCodePage.h"
#include "setup/platform/ComInitialization.h"
#include "setup/platform/SystemLibrary.h"
#include "setup/text/PathText.h"
#include "setup/text/SetupCommandLine.h"
#include "setup/thread/OwnedHandle.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/ProcessValues.h"
#include "setup/wizard/pages/ReinstallDialog.h"
#include "setup/wizard/pages/SetupPages.h"
#include "setup/wizard/windows/SetupWindow.h"

#include <commctrl.h>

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
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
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

} // namespace

int runSetup(HINSTANCE instance, const std::vector<std::string>& arguments) {
    setInstanceHandle(instance);
    std::set_new_handler(outOfMemory);
    // Before the first path is split: on Chinese or Japanese Windows a '\'
    // byte may be the second half of a character.
    useAnsiCodePageLeadBytes();

    // Built in this order and destroyed in the reverse one: the window object,
    // then COM, then the context, which finishes setup.log, then the lock on
    // the product's installation.
    std::optional<ProductInstanceLock> instanceLock;
    auto context = std::make_unique<SetupContext>(executableDirectory());
    ComInitialization com;
    if (com.result() != S_OK)
        throw WinException("Couldn't initialize COM");
    initialiseCommonControls(ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES |
                             ICC_TAB_CLASSES);
    // The rich-edit controls of the licence and readme pages.
    loadSystemLibrary("riched32.dll");

    context->setVariable("SourceDir", executableDirectory());
    const CommandLineOptions options = parseCommandLine(arguments);
    if (options.imitation)
        context->setVariable("Imitation", "Y");
    if (options.sourceDirectory)
        context->setVariable("SourceDir", *options.sourceDirectory);
    const CurrentContextScope current(*context);

    // Without a name the product's uninstall registration would land on the
    // shared Uninstall key itself: refused before anything changes.
    if (context->getProductName().empty()) {
        MessageBoxA(nullptr, kNoProductNameText, "Setup", MB_OK | MB_ICONERROR);
        return -1;
    }
    instanceLock.emplace(context->getProductName());
    if (!instanceLock->acquired()) {
        reportAlreadyRunning(*context);
        return 0;
    }
    // An installation of the product that was ended from outside (killed, the
    // machine switched off) left its journal: it is undone before anything
    // else, under the lock, so that no other setup of the product meets it
    // half-way. An imitation changes nothing, this included.
    if (!context->getFlagVariable("Imitation") &&
        undoLeftJournal(InstallJournal::pathFor(context->getProductName())))
        tellInstallationUndone(*context, nullptr, UndoneRun::Interrupted);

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
    return runMessageLoop();
}
