/*
 * Runs the page that picks the installation folder and keeps the free space shown in step with it.
 * The edit box's text goes through freeSpaceFolder, which reduces it to a drive or share root or
 * to the nearest existing folder. freeKilobytes asks that folder for its free space.
 * updateFreeSpace records the folder it asked in freeSpaceAskedOf_, shows the answer and enables
 * Next only when the answer covers requiredKilobytes_. Typing restarts a timer unless the folder
 * is unchanged, and next asks again before leaving if the folder has moved since the last answer;
 * a required size of 0 skips all of this.
 */
#include "setup/wizard/pages/TargetDirectoryPage.h"

#include "setup/config/FolderMessages.h"
#include "setup/config/SetupContext.h"
#include "setup/errors/MessageBoxes.h"
#include "setup/install/WizardCommands.h"
#include "setup/platform/PathExists.h"
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/Controls.h"
#include "setup/wizard/framework/FolderBrowser.h"
#include "setup/wizard/resources/Resources.h"

namespace {

const ControlText kTexts[] = {
    {0, "TargetDirTitle"},         {IDC_TEXT1, "TargetDirText1"}, {IDC_TEXT2, "TargetDirText2"},
    {IDC_TEXT3, "TargetDirText3"}, {IDC_TEXT4, "TargetDirText4"}, {IDC_BROWSE, "TargetDirBrowse"},
    {IDC_BACK, "TargetDirBack"},   {IDC_NEXT, "TargetDirNext"},   {IDC_CANCEL, "TargetDirCancel"},
    {IDC_TEXT5, "TargetDirText5"}, {IDC_TEXT7, "TargetDirText7"},
};

// These are hidden together at start-up when the package requires no space, so neither size is
// shown.
const int kSpaceControls[] = {IDC_TEXT5, IDC_REQUIRED_SPACE, IDC_TEXT7, IDC_FREE_SPACE};

// The free space follows the typed text once typing has paused this long,
// so that a slow drive (an unreachable network drive) is not asked at every
// keystroke.
constexpr UINT kFreeSpacePauseMs = 400;
constexpr UINT_PTR kFreeSpaceTimer = 1;

} // namespace

std::string freeSpaceFolder(const std::string& path) {
    const std::string root = pathRoot(path);
    if (!root.empty())
        return root;
    // Not a full path: the nearest folder of it that exists, if any.
    std::string folder = path;
    // Each step cuts the text at lastSeparator until an existing folder is left. When no separator
    // remains, the result is empty.
    while (!folder.empty() && !isDirectory(folder)) {
        const std::string::size_type separator = lastSeparator(folder);
        if (separator == std::string::npos)
            return std::string();
        folder.erase(separator);
    }
    return folder;
}

std::uint64_t freeKilobytes(const std::string& path) {
    const std::string root = freeSpaceFolder(path);
    if (root.empty())
        return 0;
    using GetDiskFreeSpaceEx =
        BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // GetDiskFreeSpaceExA is looked up at run time; where kernel32 lacks it, the older
    // GetDiskFreeSpaceA is used instead.
    if (auto getFreeSpace = reinterpret_cast<GetDiskFreeSpaceEx>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")))) {
        ULARGE_INTEGER available = {};
        if (!getFreeSpace(root.c_str(), &available, nullptr, nullptr))
            return 0;
        // Shifting right by 10 turns bytes into kilobytes, rounding down: 1,536,000 bytes gives
        // 1500.
        return available.QuadPart >> 10;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &clusters))
        return 0;
    // The product is widened to 64 bits before multiplying, because the DWORD factors would
    // overflow on large drives. For example, 8 sectors of 512 bytes times 1,000,000 clusters is
    // 4,096,000,000 bytes, which gives 4,000,000 KB.
    return (static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters) >> 10;
}

std::string kilobyteText(std::uint64_t kilobytes) {
    return std::to_string(kilobytes) + " KB";
}

bool TargetDirectoryPage::onInitDialog() {
    attachSidePicture();
    setTexts(kTexts);
    setControlText(control(IDC_EDIT), context().getAppDir());
    requiredKilobytes_ = context().getIntVariable("RequiredDiskSpace", 10);
    // Zero means no size is stated: the space texts are hidden and this page never disables Next.
    if (requiredKilobytes_ != 0) {
        setControlText(control(IDC_REQUIRED_SPACE), kilobyteText(requiredKilobytes_));
        updateFreeSpace();
    } else {
        for (int id : kSpaceControls)
            showControl(control(id), false);
    }
    centre();
    return true;
}

bool TargetDirectoryPage::onCommand(int id, int notification) {
    switch (id) {
    case IDC_EDIT:
        if (notification == EN_CHANGE)
            freeSpaceTextChanged();
        return false;
    case IDC_BROWSE:
        browse();
        return true;
    case IDC_NEXT: {
        next();
        return true;
    }
    case IDC_BACK:
        // Back resets the folder to DefaultInstallationPath, so a typed or browsed folder is not
        // kept.
        context().setAppDir(context().getVariable("DefaultInstallationPath", true));
        end(WZ_BACK);
        return true;
    default:
        return WizardPage::onCommand(id, notification);
    }
}

void TargetDirectoryPage::browse() {
    std::string folder = browseForFolder(dialog(), context().getVariable("ChooseDirText1", true),
                                         context().getVariable("ChooseDirTitle", true));
    if (folder.empty())
        return;
    folder = joinPath(folder, context().getVariable("DefaultDirectoryName", true));
    setControlText(control(IDC_EDIT), folder);
    updateFreeSpace();
}

// An empty field keeps the page without a word; a folder that cannot be made
// or cannot hold the package keeps it with a message that says why.
void TargetDirectoryPage::next() {
    const std::string path = controlText(control(IDC_EDIT));
    if (path.empty()) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    const FolderProblem problem = checkApplicationFolder(context(), path);
    if (problem != FolderProblem::None) {
        const std::string message =
            folderProblemMessage(context(), FolderKind::Application, problem);
        const std::string caption = context().getVariable("TargetDirTitle", true);
        showMessageBox(dialog(), message, caption, MB_OK | MB_ICONWARNING);
        rethrowCapturedFailure();
        SetFocus(control(IDC_EDIT));
        return;
    }
    // Typing may have changed the drive since the last answer.
    if (requiredKilobytes_ != 0 && freeSpaceFolder(path) != freeSpaceAskedOf_) {
        // updateFreeSpace may disable Next for the new drive; the page then stays and shows the
        // new free space.
        updateFreeSpace();
        if (!IsWindowEnabled(control(IDC_NEXT)))
            return;
    }
    context().setAppDir(path);
    end(WZ_NEXT);
}

void TargetDirectoryPage::freeSpaceTextChanged() {
    if (requiredKilobytes_ == 0)
        return;
    // The same drive or share has the same free space: nothing to ask.
    if (freeSpaceFolder(controlText(control(IDC_EDIT))) == freeSpaceAskedOf_) {
        // A timer set by earlier keystrokes is stopped too, because typing back to the asked
        // folder needs no fresh answer.
        KillTimer(dialog(), kFreeSpaceTimer);
        return;
    }
    // Setting the same timer id again restarts its countdown, so onTimer fires only after 400 ms
    // without a change.
    SetTimer(dialog(), kFreeSpaceTimer, kFreeSpacePauseMs, nullptr);
}

void TargetDirectoryPage::onTimer(UINT_PTR timerId) {
    if (timerId != kFreeSpaceTimer)
        return;
    // The timer is killed before asking, so a slow query does not let it fire again.
    KillTimer(dialog(), kFreeSpaceTimer);
    updateFreeSpace();
}

void TargetDirectoryPage::updateFreeSpace() {
    if (requiredKilobytes_ == 0)
        return;
    KillTimer(dialog(), kFreeSpaceTimer);
    const std::string path = controlText(control(IDC_EDIT));
    // The folder is recorded before asking, so freeSpaceTextChanged and next compare against the
    // folder whose answer is shown.
    freeSpaceAskedOf_ = freeSpaceFolder(path);
    const std::uint64_t available = freeKilobytes(path);
    // A free space of 0, which is also the result when it cannot be found out, disables Next.
    enableControl(control(IDC_NEXT), available >= requiredKilobytes_);
    setControlText(control(IDC_FREE_SPACE), kilobyteText(available));
}
