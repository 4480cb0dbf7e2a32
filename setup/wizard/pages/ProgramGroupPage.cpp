/*
 * Lets the user name the Start menu folder for the shortcuts. The edit starts with
 * OutputProgramGroup, and the list holds the subfolders of the Programs folder. Picking in the
 * list copies the name into the edit. Next checks the name against the Programs folder and stores
 * it in the context only when it passes. Back restores the default name before leaving.
 */
#include "setup/wizard/pages/ProgramGroupPage.h"

#include "setup/config/FolderMessages.h"
#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/install/WizardCommands.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/ShellFolder.h"
#include "setup/text/PathText.h"
#include "setup/wizard/framework/Controls.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/resources/Resources.h"

#include <shlobj.h>

namespace {

const ControlText kTexts[] = {
    {0, "ProgmanTitle"},           {IDC_TEXT1, "ProgmanText1"}, {IDC_TEXT2, "ProgmanText2"},
    {IDC_TEXT3, "ProgmanText3"},   {IDC_BACK, "ProgmanBack"},   {IDC_NEXT, "ProgmanNext"},
    {IDC_CANCEL, "ProgmanCancel"},
};

// The names of a folder's entries, closed on every way out.
class FolderEntries {
public:
    // entry_ is declared before find_, so it is initialised before FindFirstFileA writes the first
    // match into it. forEach starts from that match; a folder that cannot be read leaves find_
    // invalid, and nothing is visited.
    explicit FolderEntries(const std::string& folder)
        : find_(FindFirstFileA(joinPath(folder, "*.*").c_str(), &entry_)) {}
    ~FolderEntries() {
        if (find_ != INVALID_HANDLE_VALUE)
            FindClose(find_);
    }
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    template <class Visit> void forEach(Visit visit) {
        if (find_ == INVALID_HANDLE_VALUE)
            return;
        do
            visit(std::string(entry_.cFileName));
        while (FindNextFileA(find_, &entry_));
    }

private:
    WIN32_FIND_DATAA entry_ = {};
    HANDLE find_;
};

} // namespace

bool ProgramGroupPage::onInitDialog() {
    attachSidePicture();
    setTexts(kTexts);
    setControlText(control(IDC_EDIT), context().getVariable("OutputProgramGroup", true));
    listProgramFolders();
    selectListItem(control(IDC_LIST), context().getVariable("DefaultShortcutFolderName", true));
    centre();
    return true;
}

void ProgramGroupPage::listProgramFolders() {
    const std::string programs = shellFolder(CSIDL_PROGRAMS);
    // With no path for the Programs folder the list stays empty.
    if (programs.empty())
        return;
    HWND list = control(IDC_LIST);
    FolderEntries(programs).forEach([&](const std::string& name) {
        // The leading-dot test drops '.' and '..' along with any other dotted name. The directory
        // test leaves out files.
        if (!name.empty() && name[0] != '.' && isDirectory(joinPath(programs, name)))
            addListItem(list, name);
    });
}

// An empty field keeps the page without a word; a group that cannot be a
// folder of the Start menu keeps it with a message that says why.
void ProgramGroupPage::next() {
    const std::string group = controlText(control(IDC_EDIT));
    if (group.empty()) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    const FolderProblem problem = checkProgramGroup(shellFolder(CSIDL_PROGRAMS), group);
    if (problem != FolderProblem::None) {
        const std::string message =
            folderProblemMessage(context(), FolderKind::ProgramGroup, problem);
        const std::string caption = context().getVariable("ProgmanTitle", true);
        showMessageBox(dialog(), message, caption, MB_OK | MB_ICONWARNING);
        // A failure captured by handlers run during the message box's loop is thrown here, before
        // the page goes on.
        rethrowCapturedFailure();
        SetFocus(control(IDC_EDIT));
        return;
    }
    context().setOutputProgramGroup(group);
    end(WZ_NEXT);
}

bool ProgramGroupPage::onCommand(int id, int notification) {
    switch (id) {
    case IDC_LIST:
        if (notification == LBN_SELCHANGE)
            setControlText(control(IDC_EDIT), selectedListText(control(IDC_LIST)));
        // Other list notifications are reported as handled as well.
        return true;
    case IDC_NEXT: {
        next();
        return true;
    }
    case IDC_BACK:
        // Back resets the group to the default name, so a name typed here is not kept.
        context().setOutputProgramGroup(context().getVariable("DefaultShortcutFolderName", true));
        end(WZ_BACK);
        return true;
    default:
        return WizardPage::onCommand(id, notification);
    }
}
