#include "setup/start/SetupProgram.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/WinException.h"
#include "setup/install/ReinstallTest.h"
#include "setup/platform/AnsiCodePage.h"
#include "setup/platform/ComInitialization.h"
#include "setup/platform/SystemLibrary.h"
#include "setup/text/PathText.h"
#include "setup/text/SetupCommandLine.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/ProcessValues.h"
#include "setup/wizard/pages/ReinstallDialog.h"
#include "setup/wizard/pages/SetupPages.h"
#include "setup/wizard/windows/SetupWindow.h"

#include <commctrl.h>

#include <memory>
#include <new>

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
    // then COM, then the context, which finishes setup.log.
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
