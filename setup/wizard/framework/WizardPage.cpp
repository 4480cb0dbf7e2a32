/*
 * Runs the wizard's pages as modal dialogs. runPageDialog passes the factory as the creation
 * parameter. On WM_INITDIALOG the dialog procedure builds the page, keeps it in the dialog's user
 * data and applies the shared setup. Later messages reach the page's handlers through that
 * pointer, and WM_DESTROY deletes the page. Exceptions inside the procedure are captured and
 * rethrown by runPageDialog once the dialog is gone. The exit question is a page run the same way.
 */
#include "setup/wizard/framework/WizardPage.h"

#include "setup/config/SetupContext.h"
#include "setup/install/WizardCommands.h"
#include "setup/wizard/framework/Controls.h"
#include "setup/wizard/framework/Desktop.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/ProcessValues.h"
#include "setup/wizard/resources/Resources.h"

WizardPage::WizardPage(HWND dialog, SetupContext& context) : dialog_(dialog), context_(context) {}

bool WizardPage::onInitDialog() {
    centre();
    return true;
}

bool WizardPage::onCommand(int id, int /*notification*/) {
    switch (id) {
    case IDC_CANCEL:
        confirmExit();
        return true;
    case IDC_BACK:
        end(WZ_BACK);
        return true;
    case IDC_NEXT:
        end(WZ_NEXT);
        return true;
    default:
        return false;
    }
}

void WizardPage::onDestroy() {
    sidePicture_.reset();
}

void WizardPage::setTexts(const ControlText* texts, std::size_t count, bool keepTemplateText) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::string text = context_.getVariable(texts[i].variable, true);
        if (text.empty() && keepTemplateText)
            continue;
        setControlText(texts[i].controlId == 0 ? dialog_ : control(texts[i].controlId), text);
    }
}

void WizardPage::attachSidePicture() {
    // A template without this control gets no side picture, and sidePicture_ stays null.
    HWND pictureControl = control(IDC_SIDE_PICTURE);
    if (pictureControl == nullptr)
        return;
    sidePicture_ = std::make_unique<SidePicture>(pictureControl);
    sidePicture_->setPicture(context_.getVariable("CustomDlgBitmap_Pathname", true));
}

void WizardPage::centre() {
    centreOnDesktop(dialog_);
}

void WizardPage::end(int command) {
    EndDialog(dialog_, command);
}

void WizardPage::confirmExit() {
    // Any other answer, WZ_RESUME or -1 when the question could not be shown, leaves the page
    // open.
    if (runExitConfirmation(dialog_, context_) == WZ_EXIT)
        end(WZ_EXIT);
}

namespace {

bool isInputField(HWND control) {
    char className[16] = {};
    // A class name longer than the buffer is cut short and then matches none of the names compared
    // below.
    GetClassNameA(control, className, sizeof className);
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    if (lstrcmpiA(className, "Edit") == 0)
        return (style & ES_READONLY) == 0;
    return lstrcmpiA(className, "ListBox") == 0 || lstrcmpiA(className, "ComboBox") == 0;
}

// Shown and enabled by its own style: the dialog itself is not visible yet.
bool canTakeFocus(HWND control) {
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The control a person starts with: the first field to fill in the order of
// the template, else the default button; null leaves the choice to the
// dialog manager.
HWND initialFocus(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // Children are visited in Z order, which for a dialog follows the template.
        if (canTakeFocus(child) && (GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) &&
            isInputField(child))
            return child;
    }
    // The high word holds DC_HASDEFID only when a default button exists; the low word is then its
    // id.
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) != DC_HASDEFID)
        return nullptr;
    HWND button = GetDlgItem(dialog, LOWORD(defaultId));
    return button != nullptr && canTakeFocus(button) ? button : nullptr;
}

// What every page shares once it has set itself up. Returns the value of
// WM_INITDIALOG: TRUE when the dialog manager is to set the focus.
BOOL settlePage(HWND dialog, const PageFactory& factory, bool focusLeftToFramework) {
    // A page whose owner shows nothing (no backdrop) could not be found again
    // behind other windows without a button of its own.
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner == nullptr || !IsWindowVisible(owner)) {
        SetWindowLongPtrA(dialog, GWL_EXSTYLE,
                          GetWindowLongPtrA(dialog, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        const HICON icon = LoadIconA(instanceHandle(), MAKEINTRESOURCEA(IDI_SETUP));
        SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    // Hidden and also disabled, so Back can neither be seen nor be reached from the keyboard.
    if (!factory.backAllowed()) {
        HWND back = GetDlgItem(dialog, IDC_BACK);
        showControl(back, false);
        enableControl(back, false);
    }
    // The page placed the focus itself; FALSE keeps the dialog manager from moving it.
    if (!focusLeftToFramework)
        return FALSE;
    HWND focus = initialFocus(dialog);
    if (focus == nullptr)
        return TRUE;
    // WM_NEXTDLGCTL with lParam TRUE focuses that control and updates the default button, which
    // SetFocus alone would not. FALSE then stops the dialog manager from overriding the choice.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    return FALSE;
}

WizardPage* pageOf(HWND dialog) {
    return reinterpret_cast<WizardPage*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    WizardPage* page = pageOf(dialog);
    // The page's onCommand gets these messages first, with wParam's low word as the id; what it
    // does not handle falls through to the switch.
    if (message >= WM_USER && page != nullptr && page->onCommand(LOWORD(wParam), HIWORD(wParam)))
        return TRUE;

    switch (message) {
    case WM_INITDIALOG: {
        auto factory = reinterpret_cast<PageFactory*>(lParam);
        std::unique_ptr<WizardPage> created = factory->createPage(dialog);
        page = created.release();
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
        // User data is set before onInitDialog runs, so messages sent during the page's setup
        // already reach it. settlePage runs only after onInitDialog returns.
        return settlePage(dialog, *factory, page->onInitDialog());
    }
    case WM_COMMAND:
        return page != nullptr && page->onCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
        return page != nullptr && page->onNotify(wParam, lParam) ? TRUE : FALSE;
    case WM_TIMER:
        if (page != nullptr)
            page->onTimer(wParam);
        return TRUE;
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        if (page == nullptr)
            return FALSE;
        // Both structures start with the control type and the control id.
        const UINT controlId = reinterpret_cast<const UINT*>(lParam)[1];
        // Owner-draw messages are passed on to the control itself, which answers them with its own
        // drawing.
        return SendDlgItemMessageA(dialog, static_cast<int>(controlId), message, wParam, lParam);
    }
    case WM_CTLCOLORSTATIC: {
        HWND staticControl = reinterpret_cast<HWND>(lParam);
        // Only a static control with nonzero user data is asked for its colours; the others keep
        // the dialog's defaults.
        if (page == nullptr || GetWindowLongPtrA(staticControl, GWLP_USERDATA) == 0)
            return FALSE;
        return SendMessageA(staticControl, message, wParam, lParam);
    }
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        if (page != nullptr) {
            // The page goes even when its last handler fails.
            std::unique_ptr<WizardPage> owned(page);
            owned->onDestroy();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK pageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return handle(dialog, message, wParam, lParam);
    } catch (...) {
        captureFailure();
        return FALSE;
    }
}

} // namespace

INT_PTR runPageDialog(int templateId, HWND owner, PageFactory& factory) {
    const INT_PTR result = DialogBoxParamA(instanceHandle(), MAKEINTRESOURCEA(templateId), owner,
                                           pageDialogProc, reinterpret_cast<LPARAM>(&factory));
    rethrowCapturedFailure();
    // DialogBoxParamA reports failure as 0 or -1, and both become -1. A page that ends with 0 also
    // reads as -1.
    return result == 0 ? -1 : result;
}

namespace {

// The exit question, a page of the framework's own.
class ExitConfirmation : public WizardPage {
public:
    using WizardPage::WizardPage;
    bool onInitDialog() override;
    bool onCommand(int id, int notification) override;
};

const ControlText kExitTexts[] = {
    {0, "ExitSetupTitle"},         {IDC_EXIT_SETUP, "ExitExit"},  {IDC_RESUME, "ExitResume"},
    {IDC_TEXT1, "ExitSetupText1"}, {IDC_TEXT2, "ExitSetupText2"}, {IDC_TEXT3, "ExitSetupText3"},
};

bool ExitConfirmation::onInitDialog() {
    setTexts(kExitTexts);
    centre();
    return true;
}

// Does not call WizardPage::onCommand, so the base handling of Back, Next and Cancel does not
// apply here; other ids stay unhandled.
bool ExitConfirmation::onCommand(int id, int /*notification*/) {
    switch (id) {
    case IDC_EXIT_SETUP:
    case IDCANCEL:
        end(WZ_EXIT);
        return true;
    case IDC_RESUME:
        end(WZ_RESUME);
        return true;
    default:
        return false;
    }
}

} // namespace

INT_PTR runExitConfirmation(HWND owner, SetupContext& context) {
    PageFactoryOf<ExitConfirmation> factory(context);
    return runPageDialog(IDD_EXIT_CONFIRMATION, owner, factory);
}
