/*
 * Builds the notice for an undone installation from the entry whose run matches, falling back to
 * the English text with its first "%1" made the product's name. The failure text comes before it
 * after a blank line. The caption falls back from `caption` to the product's name to "Setup", and
 * only a failed run gets the error icon.
 */
#include "setup/install/UndoNotice.h"

#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"

namespace {

const struct {
    UndoneRun run;
    int number;
    const char* english;
} texts[] = {
    {UndoneRun::Cancelled, 31,
     "The installation was cancelled. What it had changed on this computer has been undone."},
    {UndoneRun::Failed, 32,
     "The installation failed. What it had changed on this computer has been undone."},
    {UndoneRun::Interrupted, 33,
     "An earlier installation of %1 did not end. What it had changed on this computer has been "
     "undone."},
};

} // namespace

void tellInstallationUndone(SetupContext& context, HWND owner, UndoneRun run,
                            const std::string& failure, const std::string& caption) {
    const std::string product = context.getProductName();
    std::string text;
    for (const auto& entry : texts) {
        // The table holds one entry per run. A run missing from it leaves the text empty apart
        // from `failure`.
        if (entry.run != run)
            continue;
        text = context.formatLanguageString(entry.number, product);
        if (text.empty()) {
            text = entry.english;
            const std::string::size_type at = text.find("%1");
            if (at != std::string::npos)
                text.replace(at, 2, product);
        }
    }
    if (!failure.empty())
        text = failure + "\n\n" + text;
    const std::string title = !caption.empty() ? caption : !product.empty() ? product : "Setup";
    showMessageBox(owner, text, title,
                   run == UndoneRun::Failed ? MB_ICONERROR : MB_ICONINFORMATION);
}
