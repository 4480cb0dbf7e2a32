/*
 * Shows the file-in-use notice through the wizard's page framework and turns the dialog's ending
 * code into an InUseQuestion answer. While the notice is open, a timer polls the context every 100
 * ms. When a stop has been requested, the timer ends the dialog as Abort.
 */
#include "setup/wizard/pages/FileInUseDialog.h"

#include "setup/config/SetupContext.h"
#include "setup/install/WizardCommands.h"
#include "setup/wizard/framework/Controls.h"
#include "setup/wizard/resources/Resources.h"

namespace {
constexpr UINT_PTR kStopTimer = 1;
constexpr UINT kStopPollMilliseconds = 100;

const ControlText kTexts[] = {
    {0, "InUseDialogTitle"},           {IDC_RETRY, "InUseDialogRetry"},
    {IDC_CANCEL, "InUseDialogCancel"}, {IDC_ABORT, "InUseDialogAbort"},
    {IDC_TEXT1, "InUseDialogText1"},   {IDC_TEXT2, "InUseFilePathname"},
    {IDC_TEXT3, "InUseDialogText2"},
};
} // namespace

bool FileInUseDialog::onInitDialog() {
    setTexts(kTexts);
    setIcon(control(IDC_WARNING_ICON), LoadIconA(nullptr, IDI_EXCLAMATION));
    centre();
    SetTimer(dialog(), kStopTimer, kStopPollMilliseconds, nullptr);
    return true;
}

void FileInUseDialog::onTimer(UINT_PTR timerId) {
    if (timerId == kStopTimer && context().abortRequested()) {
        // Stopped first, so no further polls start while the dialog closes.
        KillTimer(dialog(), kStopTimer);
        end(WZ_INUSE_ABORT);
    }
}

bool FileInUseDialog::onCommand(int id, int /*notification*/) {
    switch (id) {
    case IDC_RETRY:
        end(WZ_INUSE_RETRY);
        return true;
    case IDC_CANCEL:
        end(WZ_INUSE_CANCEL);
        return true;
    case IDC_ABORT:
        end(WZ_INUSE_ABORT);
        return true;
    default:
        return false;
    }
}

InUseQuestion::Answer FileInUseDialogQuestion::ask(const std::string& /*path*/) {
    PageFactoryOf<FileInUseDialog> factory(context_);
    switch (runPageDialog(IDD_FILE_IN_USE, owner_, factory)) {
    case WZ_INUSE_RETRY:
        return Retry;
    case WZ_INUSE_ABORT:
        return Abort;
    // Any other code, WZ_INUSE_CANCEL or -1 when the dialog could not be shown, answers Cancel.
    default:
        return Cancel;
    }
}
