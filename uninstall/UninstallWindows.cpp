/*
 * Builds the uninstaller's dialogs from resource templates: Yes/No questions, a progress window
 * fed by a worker thread, and a closing summary. removeWithProgress creates the modeless progress
 * dialog, starts a RemovalThread and pumps messages until the worker posts finishedMessage, which
 * the dialog procedure records in its DWLP_USER slot. Progress crosses threads only as posted
 * messages, so the worker never touches the window directly, and the report is read only after the
 * worker has been waited for. Each dialog procedure gets its texts through the dialog's creation
 * parameter.
 */
#include "uninstall/UninstallWindows.h"

#include "setup/platform/SystemLibrary.h"
#include "setup/thread/Thread.h"
#include "uninstall/Resources.h"

#include <windows.h>
#include <commctrl.h>

namespace {

// Private messages in the WM_APP range, posted by the worker thread; finishedMessage carries no
// data and only marks the end of the removal.
const UINT progressMessage = WM_APP + 1; // wParam steps done, lParam steps in all
const UINT finishedMessage = WM_APP + 2;

// What a question shows: its caption, text and two button captions, and which
// button is the default.
struct Question {
    std::string caption;
    std::string text;
    std::string yes;
    std::string no;
    // Control ID of the default button, IDYES or IDNO; it is both the DM_SETDEFID target and the
    // control that gets the focus.
    int defaultButton;
};

// Ends the dialog only with IDYES or IDNO, so ask can compare against IDYES alone.
INT_PTR CALLBACK questionProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG: {
            const Question& question = *reinterpret_cast<const Question*>(lParam);
            SetWindowTextA(dialog, question.caption.c_str());
            SetDlgItemTextA(dialog, IDC_QUESTION_TEXT, question.text.c_str());
            SetDlgItemTextA(dialog, IDYES, question.yes.c_str());
            SetDlgItemTextA(dialog, IDNO, question.no.c_str());
            SendMessageA(dialog, DM_SETDEFID, question.defaultButton, 0);
            SetFocus(GetDlgItem(dialog, question.defaultButton));
            SetForegroundWindow(dialog);
            // FALSE because the focus was set by hand above; TRUE would let the system move it to
            // the first control instead.
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            // Esc and the close box answer No: the safe answer.
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDNO);
                return TRUE;
            }
            break;
        }
    } catch (...) {
        // An exception must not leave the callback into system code, so the dialog closes with the
        // No answer.
        EndDialog(dialog, IDNO);
    }
    return FALSE;
}

// DialogBoxParamA returns the EndDialog value, or 0 or -1 when the dialog cannot be made; anything
// but IDYES counts as No.
bool ask(const Question& question) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_QUESTION), nullptr,
                           questionProcedure, reinterpret_cast<LPARAM>(&question)) == IDYES;
}

// The removal on its own thread; it reports to the progress window by posted
// messages only.
class RemovalThread : public thread::Thread {
public:
    RemovalThread(Uninstaller& uninstaller, HWND window)
        : uninstaller_(uninstaller), window_(window) {}
    const RemovalReport& report() const { return report_; }

protected:
    // finishedMessage is posted whether run returned or threw, so the loop in removeWithProgress
    // can end either way.
    void run() override {
        try {
            report_ = uninstaller_.run([this](int done, int total) {
                PostMessageA(window_, progressMessage, static_cast<WPARAM>(done), total);
            });
        } catch (...) {
            // A non-empty itemsLeft makes showFinished show the items-left text instead of the
            // done text.
            report_.itemsLeft.push_back("(the removal stopped early)");
        }
        PostMessageA(window_, finishedMessage, 0, 0);
    }

private:
    Uninstaller& uninstaller_;
    HWND window_;
    RemovalReport report_;
};

INT_PTR CALLBACK progressProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    // Each report resets the range, so the bar follows the total the worker sends; for done 3 of
    // total 10 the bar runs from 0 to 10 and stands at 3.
    case progressMessage: {
        const HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
        SendMessageA(bar, PBM_SETRANGE32, 0, lParam);
        SendMessageA(bar, PBM_SETPOS, wParam, 0);
        return TRUE;
    }
    case finishedMessage:
        // Sets the flag that the message loop in removeWithProgress checks before fetching each
        // message.
        SetWindowLongPtrA(dialog, DWLP_USER, 1);
        return TRUE;
    }
    return FALSE;
}

struct Finished {
    std::string caption;
    std::string text;
    std::string items;
    std::string ok;
};

INT_PTR CALLBACK finishedProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const Finished& finished = *reinterpret_cast<const Finished*>(lParam);
        SetWindowTextA(dialog, finished.caption.c_str());
        SetDlgItemTextA(dialog, IDC_FINISHED_TEXT, finished.text.c_str());
        SetDlgItemTextA(dialog, IDC_ITEMS_LEFT, finished.items.c_str());
        SetDlgItemTextA(dialog, IDOK, finished.ok.c_str());
        SetForegroundWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

bool confirmRemoval(const UninstallTexts& texts) {
    return ask({texts.text(UninstallText::Title), texts.text(UninstallText::Confirm),
                texts.text(UninstallText::Yes), texts.text(UninstallText::No), IDYES});
}

bool SharedFileDialog::removeUnusedSharedFile(const std::string& path) {
    return ask(
        {texts_.text(UninstallText::SharedTitle), texts_.text(UninstallText::SharedQuestion, path),
         texts_.text(UninstallText::RemoveShared), texts_.text(UninstallText::KeepShared), IDNO});
}

RemovalReport removeWithProgress(Uninstaller& uninstaller, const UninstallTexts& texts) {
    initialiseCommonControls(ICC_PROGRESS_CLASS);
    const HWND window = CreateDialogParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROGRESS), nullptr, progressProcedure, 0);
    // Without a window the removal runs on this thread with an empty Progress, which step skips.
    if (window == nullptr)
        return uninstaller.run(Uninstaller::Progress());
    SetWindowTextA(window, texts.text(UninstallText::Title).c_str());
    SetDlgItemTextA(window, IDC_PROGRESS_TEXT, texts.text(UninstallText::Progress).c_str());
    ShowWindow(window, SW_SHOW);

    RemovalThread worker(uninstaller, window);
    worker.start();
    MSG message;
    // Because the flag is checked before each GetMessageA, the loop stops right after
    // finishedMessage has been dispatched; a WM_QUIT or an error from GetMessageA also ends it.
    while (GetWindowLongPtrA(window, DWLP_USER) == 0 && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // The window is destroyed only after the worker has ended, so none of its posts target a
    // destroyed window, and report() is read once the worker no longer writes it.
    worker.wait();
    DestroyWindow(window);
    return worker.report();
}

void showFinished(const UninstallTexts& texts, const RemovalReport& report) {
    Finished finished;
    finished.caption = texts.text(UninstallText::Title);
    finished.text =
        texts.text(report.itemsLeft.empty() ? UninstallText::Done : UninstallText::ItemsLeft);
    if (report.restartNeeded)
        finished.text += "\r\n" + texts.text(UninstallText::RestartNeeded);
    for (const std::string& item : report.itemsLeft)
        finished.items += item + "\r\n";
    finished.ok = texts.text(UninstallText::Ok);
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_FINISHED), nullptr,
                    finishedProcedure, reinterpret_cast<LPARAM>(&finished));
}

void showProblem(const UninstallTexts& texts, const std::string& message) {
    // There is no owner window, so MB_SETFOREGROUND brings the box in front by itself.
    MessageBoxA(nullptr, message.c_str(), texts.text(UninstallText::Title).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
