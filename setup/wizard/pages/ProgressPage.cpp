#include "setup/wizard/pages/ProgressPage.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/install/UndoNotice.h"
#include "setup/install/WizardCommands.h"
#include "setup/platform/PostedUpdates.h"
#include "setup/log/DiagnosticLog.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/WizardPage.h"
#include "setup/wizard/resources/Resources.h"

namespace {
const ControlText kTexts[] = {
    {0, "ProcessTitle"},
    {IDC_CANCEL, "ProcessCancel"},
};
}

ProgressPage::ProgressPage(HWND dialog, SetupContext& context)
    : WizardPage(dialog, context), inUseQuestion_(context, dialog) {}

ProgressPage::~ProgressPage() {
    engine_.reset();
}

bool ProgressPage::onInitDialog() {
    setTexts(kTexts);
    // The run moves the bars and names every record on the status line
    // without waiting for them to be drawn.
    for (const int id : {IDC_OVERALL_BAR, IDC_ITEM_BAR, IDC_STATUS})
        takePostedUpdates(control(id));
    // A silent run asks nobody about files in use (they are replaced at
    // restart) and makes no pause for the eye.
    const bool silent = context().quietness() != Quietness::Interactive;
    engine_ = std::make_unique<InstallEngine>(dialog(), context(), control(IDC_OVERALL_BAR),
                                              control(IDC_ITEM_BAR), control(IDC_STATUS),
                                              silent ? nullptr : &inUseQuestion_);
    if (silent)
        engine_->setRecordPause(0);
    engine_->start();
    centre();
    return true;
}

bool ProgressPage::onCommand(int id, int /*notification*/) {
    switch (id) {
    case WZ_INSTALL_DONE:
        finished();
        return true;
    case WZ_INSTALL_ABORTED:
        cancelled();
        return true;
    case IDCANCEL:
        // The run goes on while the question is open; confirmed, it is
        // stopped (and undone) before the page and the context go. The
        // progress window of a silent run has no question: its Cancel is the
        // answer.
        if (context().quietness() != Quietness::Interactive ||
            runExitConfirmation(dialog(), context()) == WZ_EXIT) {
            diagnosticLog().write("Cancelled from the progress window");
            engine_->stop();
            cancelled();
        }
        return true;
    default:
        return false;
    }
}

void ProgressPage::finished() {
    if (ending_)
        return;
    ending_ = true;
    const std::string failure = engine_->failure();
    if (failure.empty()) {
        end(WZ_NEXT);
        return;
    }
    // The box has the page's caption, and names the diagnostic log, which
    // is kept for a failed run.
    const std::string caption = context().getVariable("ProcessTitle", true);
    std::string text = failure;
    if (diagnosticLog().isOpen())
        text += "\n\nDetails are in the log " + diagnosticLog().path();
    if (engine_->undone())
        tellInstallationUndone(context(), dialog(), UndoneRun::Failed, text, caption);
    else
        showMessageBox(dialog(), text, caption, MB_ICONERROR);
    rethrowCapturedFailure();
    end(WZ_EXIT);
}

void ProgressPage::cancelled() {
    // The run's own report of its end may arrive while the box of a stop
    // the person asked for is open: the page ends once.
    if (ending_)
        return;
    ending_ = true;
    // A run that reached its end before the stop stands as it is.
    if (engine_->undone() && engine_->outcome() == InstallOutcome::Cancelled)
        tellInstallationUndone(context(), dialog(), UndoneRun::Cancelled, std::string(),
                               context().getVariable("ProcessTitle", true));
    end(WZ_EXIT);
}
