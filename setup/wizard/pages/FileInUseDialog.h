#pragma once

#include "setup/install/files/InUseQuestion.h"
#include "setup/wizard/framework/WizardPage.h"

// The notice that a file the installation must replace is in use: Retry
// after the user closed the program, Cancel (also Esc and the close box) to
// replace the file at the next restart, Abort to stop the installation. It
// runs on the installation's thread, owned by the progress page, which it
// disables while it is open. A stop of the installation requested meanwhile
// (the exit question, answered on the interface thread) closes it as Abort,
// so that nobody waits for an answer that no longer matters.
class FileInUseDialog : public WizardPage {
public:
    using WizardPage::WizardPage;
    bool onInitDialog() override;
    bool onCommand(int id, int notification) override;
    void onTimer(UINT_PTR timerId) override;
};

// The installation's question about a file in use, answered by the user
// through the dialog. The file's path is in the variable InUseFilePathname.
class FileInUseDialogQuestion : public InUseQuestion {
public:
    // `owner` is the page the dialog belongs to (null: none).
    explicit FileInUseDialogQuestion(SetupContext& context, HWND owner = nullptr)
        : context_(context), owner_(owner) {}
    Answer ask(const std::string& path) override;

private:
    SetupContext& context_;
    HWND owner_;
};
