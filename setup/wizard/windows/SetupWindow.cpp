#include "setup/wizard/windows/SetupWindow.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/errors/WinException.h"
#include "setup/install/WizardCommands.h"
#include "setup/platform/SystemLibrary.h"
#include "setup/system/ProgramStart.h"
#include "setup/system/Restart.h"
#include "setup/text/PathText.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/Gdi.h"
#include "setup/wizard/framework/ProcessValues.h"
#include "setup/wizard/framework/WizardPage.h"
#include "setup/wizard/resources/Resources.h"
#include "setup/wizard/windows/SystemRequirements.h"
#include "setup/wizard/windows/WizardSteps.h"

#include <commctrl.h>

#include <climits>
#include <optional>

namespace {

// Loads the control libraries a page needs before its template is made into
// a window; each is loaded once and stays for the run.
void loadControls(WizardStep::Controls controls) {
    static bool commonControls = false;
    static bool richEdit = false;
    if (controls == WizardStep::ProgressBars && !commonControls)
        commonControls = initialiseCommonControls(ICC_PROGRESS_CLASS);
    if (controls == WizardStep::RichEdit && !richEdit)
        richEdit = loadSystemLibrary("riched32.dll") != nullptr;
}

constexpr UINT_PTR kSplashTimer = 1;
// Language file texts of the restart question.
constexpr int kRestartCaption = 10;
constexpr int kRestartQuestion = 11;

// The splash's duration in milliseconds: the configured seconds, 2 when none
// are given, at most what the timer can hold.
UINT splashMilliseconds(std::uint32_t seconds) {
    if (seconds == 0)
        seconds = 2;
    if (seconds > UINT_MAX / 1000)
        return UINT_MAX;
    return seconds * 1000;
}

} // namespace

SetupWindow::SetupWindow(SetupContext& context, PageSet& pages)
    : context_(context), pages_(pages), background_(context), unattended_(context.unattended()) {}

SetupWindow::~SetupWindow() {
    // The waiter's thread uses the object until it has posted; one that still
    // waits for a viewer when the run ends is left to the process's end.
    if (readmeWaiter_ && readmeWaiter_->wait(1000) != WAIT_OBJECT_0)
        readmeWaiter_.release();
    readmeWaiter_.reset();
}

void SetupWindow::registerClass() {
    const int largeWidth = GetSystemMetrics(SM_CXICON);
    const int largeHeight = GetSystemMetrics(SM_CYICON);
    const int smallWidth = GetSystemMetrics(SM_CXSMICON);
    const int smallHeight = GetSystemMetrics(SM_CYSMICON);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &WindowObject::windowProc;
    windowClass.hInstance = instanceHandle();
    windowClass.hIcon =
        static_cast<HICON>(LoadImageA(instanceHandle(), MAKEINTRESOURCEA(IDI_SETUP), IMAGE_ICON,
                                      largeWidth, largeHeight, LR_DEFAULTCOLOR));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageA(instanceHandle(), MAKEINTRESOURCEA(IDI_SETUP), IMAGE_ICON,
                                      smallWidth, smallHeight, LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(1);
    windowClass.lpszClassName = kMainWindowClassName;
    if (RegisterClassExA(&windowClass) == 0)
        throw WinException("RegisterClassEx");
}

void SetupWindow::create() {
    const std::string title = context_.getVariable("SWWindowTitle", true);
    const HWND created = CreateWindowExA(
        0, kMainWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instanceHandle(), this);
    if (created == nullptr) {
        rethrowCapturedFailure();
        throw WinException("Can't create application window");
    }
}

bool SetupWindow::onCreate() {
    if (unattended_ || !context_.getFlagVariable("DlgSplashWindow")) {
        post(WZ_START);
        return true;
    }
    SplashWindow::registerClass();
    if (!splash_.create(window(), context_.getVariable("SplWBitmap_Pathname", true))) {
        post(WZ_START);
        return true;
    }
    ShowWindow(splash_.window(), SW_SHOW);
    const UINT milliseconds =
        splashMilliseconds(context_.getIntVariable("SplWBitmap_Duration", 10));
    timerId_ = SetTimer(window(), kSplashTimer, milliseconds, nullptr);
    if (timerId_ == 0)
        post(WZ_START);
    return true;
}

void SetupWindow::onTimer() {
    if (timerId_ != 0)
        KillTimer(window(), timerId_);
    timerId_ = 0;
    post(WZ_START);
    if (splash_.window() != nullptr)
        ShowWindow(splash_.window(), SW_HIDE);
}

void SetupWindow::onSize(int width, int height) {
    background_.render(window(), width, height);
}

void SetupWindow::onPaint() {
    PaintCycle paint(window());
    background_.paint(paint.get());
}

void SetupWindow::onCommand(int command) {
    switch (command) {
    case WZ_START:
        start();
        return;
    case WZ_NEXT:
        move(true);
        return;
    case WZ_BACK:
        move(false);
        return;
    case WZ_COMPLETE:
        complete();
        return;
    case WZ_RUN_APPLICATION:
        runApplication();
        return;
    case WZ_EXIT:
        exit();
        return;
    default:
        if (const WizardStep* step = stepOfShowCode(command))
            show(step->page);
        return;
    }
}

void SetupWindow::start() {
    if (!unattended_ && context_.getFlagVariable("DlgSetupWindow")) {
        ShowWindow(window(), SW_MAXIMIZE);
        UpdateWindow(window());
    }
    // A silent run checks too: its boxes answer themselves.
    const bool checked = !unattended_ || context_.quietness() != Quietness::Interactive;
    if (checked && !context_.getFlagVariable("SysReqAnyWindows") &&
        !checkSystemRequirements(context_, window()))
        return;
    const WizardStep* first = stepOfPage(context_.firstPage());
    SendMessageA(window(), first != nullptr ? first->showCode : WZ_EXIT, 0, 0);
}

void SetupWindow::move(bool forward) {
    const std::optional<PageIndex> target = forward ? context_.nextPage() : context_.previousPage();
    if (target == PageIndex::Completion) {
        SendMessageA(window(), WZ_COMPLETE, 0, 0);
        return;
    }
    // The first page offers no Back; should one arrive all the same, the page
    // is shown again rather than the run ending without a question.
    if (!forward && !target) {
        const WizardStep* current = stepOfPage(context_.currentPage());
        SendMessageA(window(), current != nullptr ? current->showCode : WZ_EXIT, 0, 0);
        return;
    }
    const WizardStep* step = target ? stepOfPage(*target) : nullptr;
    SendMessageA(window(), step != nullptr ? step->showCode : WZ_EXIT, 0, 0);
}

void SetupWindow::show(PageIndex page) {
    context_.setCurrentPage(page);
    const WizardStep* step = stepOfPage(page);
    std::unique_ptr<PageFactory> factory = pages_.factoryFor(page, context_);
    INT_PTR result = -1;
    if (factory)
        factory->setBackAllowed(context_.previousPage().has_value());
    if (step != nullptr && factory) {
        loadControls(step->controls);
        result = runPageDialog(step->templateId, window(), *factory);
    }
    // A page that could not be shown ends the run as Exit does, rather than
    // leaving a process without any window behind.
    post(result == -1 ? WZ_EXIT : static_cast<int>(result));
}

void SetupWindow::complete() {
    if (context_.getFlagVariable("Imitation")) {
        post(WZ_EXIT);
        return;
    }
    context_.setCurrentPage(PageIndex::Completion);
    if (context_.viewReadmeRequested()) {
        UserStart viewer = openForUser(context_.getVariable("FinalReadmePathname", true), "");
        // Only a viewer process of our own can be waited for. One that handed
        // the file to a window it had open, or the desktop's shell, gives
        // none: the application then starts as if the viewer had closed.
        if (viewer.started && viewer.process.isOpen()) {
            readmeWaiter_ = std::make_unique<ReadmeWaiter>(window(), viewer.process.release());
            readmeWaiter_->start();
            return;
        }
    }
    runApplication();
}

void SetupWindow::runApplication() {
    context_.setCurrentPage(PageIndex::Completion);
    if (context_.runApplicationRequested() && !restartPending()) {
        const std::string path = context_.getVariable("Application_Pathname", true);
        if (path.find(".exe") != std::string::npos)
            startProgramForUser(path);
        else
            openForUser(path, splitPath(path).directory);
    }
    post(WZ_EXIT);
}

void SetupWindow::exit() {
    if (restartPending()) {
        const std::string question = context_.languageString(kRestartQuestion);
        const std::string caption = context_.languageString(kRestartCaption);
        // Unattended, the restart is the start-up's to decide once the
        // wizard has ended.
        const int answer =
            showMessageBox(window(), question, caption, MB_YESNO | MB_ICONQUESTION, IDNO);
        rethrowCapturedFailure();
        if (answer == IDYES)
            restartComputer();
    }
    exiting_ = true;
    PostMessageA(window(), WM_CLOSE, 0, 0);
}

bool SetupWindow::onClose() {
    return exiting_;
}

void SetupWindow::post(int command) {
    PostMessageA(window(), static_cast<UINT>(command), 0, 0);
}
