/*
 * Shows the launcher's splash window and runs the launch steps from a timer that fires once. load
 * registers the window class and creates the window with the Form1 instance as its creation
 * parameter; windowProc stores that pointer in GWLP_USERDATA on WM_NCCREATE and forwards later
 * messages to onMessage until WM_NCDESTROY. onPaint draws the bitmap, stretched when the screen is
 * not at 96 DPI, and the label over it. The first tick stops the timer, runs the steps, reports
 * any failure and destroys the window, whose WM_DESTROY posts the quit message that ends WinMain's
 * loop.
 */
#include "vantra/Form1.h"

#include "setup/platform/ScreenDpi.h"
#include "vantra/FailureReport.h"
#include "vantra/LaunchSteps.h"
#include "vantra/Resources.h"

namespace {

const char formClassName[] = "VantraForm";
// Sizes in pixels of a 96 DPI screen, scaled in load for the actual screen.
const int formWidth = 312;
const int formHeight = 234;

const int image1Width = 320;
const int image1Height = 240;

// Wide text, drawn with the wide calls, so that it shows the same whatever
// the system's code page is.
const wchar_t label1Text[] = L"正在启动程序，请稍候...";
// Left, top, right, bottom: 161 by 17 pixels placed at (96, 216), so right is 257 and bottom is
// 233; onPaint scales all four.
const RECT label1Bounds = {96, 216, 96 + 161, 216 + 17};
const COLORREF label1Colour = RGB(224, 224, 224);

const UINT_PTR timer1Id = 1;
// In milliseconds: the first tick comes one second after load.
const UINT timer1Interval = 1000;

// The label's font: 9 points in the Chinese (PRC) character set, so that the
// font mapper picks a face that has the message's characters.
HFONT createLabelFont() {
    LOGFONTA font = {};
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height; at 96 DPI, 9 points give MulDiv(9, 96, 72)
    // = 12, so -12, and at 144 DPI it is -18.
    font.lfHeight = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynA(font.lfFaceName, "SimSun", LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

} // namespace

// Either handle may be null: onPaint then fills the client area with black or falls back to the
// stock GUI font.
Form1::Form1(HINSTANCE instance)
    : instance_(instance), picture_(LoadImageA(instance, MAKEINTRESOURCEA(IDB_SPLASH), IMAGE_BITMAP,
                                               0, 0, LR_CREATEDIBSECTION)),
      font_(createLabelFont()), dpi_(screenDpi()) {}

Form1::~Form1() {
    // window_ is cleared on WM_NCDESTROY, so a form that has already closed is not destroyed
    // again.
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool Form1::load() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_PROGRAM));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = formClassName;
    if (RegisterClassExA(&windowClass) == 0)
        return false;

    const int width = scaledForScreen(formWidth);
    const int height = scaledForScreen(formHeight);
    // Centred: a window 312 pixels wide on a 1920-pixel screen starts at (1920 - 312) / 2 = 804.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // WS_EX_TOOLWINDOW keeps the form off the task bar; this is passed so that windowProc can bind
    // the window to the form on WM_NCCREATE.
    if (CreateWindowExA(WS_EX_TOOLWINDOW, formClassName, "Form1", WS_POPUP, left, top, width,
                        height, nullptr, nullptr, instance_, this) == nullptr)
        return false;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return SetTimer(window_, timer1Id, timer1Interval, nullptr) != 0;
}

LRESULT CALLBACK Form1::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    // Messages that arrive before WM_NCCREATE find no pointer and get default handling.
    auto form = reinterpret_cast<Form1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Cleared so that no later message reaches the form and the destructor does not destroy a
        // window that is gone.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        form->window_ = nullptr;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    try {
        return form->onMessage(message, wParam, lParam);
    } catch (...) {
        form->exitCode_ = 1;
        DestroyWindow(window);
        return 0;
    }
}

LRESULT Form1::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole client area
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_TIMER:
        if (wParam == timer1Id)
            onTimer();
        return 0;
    case WM_DESTROY:
        KillTimer(window_, timer1Id);
        // exitCode_ stays 1 unless onTimer saw success, so a form closed before the steps ran also
        // ends with 1.
        PostQuitMessage(exitCode_);
        return 0;
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void Form1::onPaint() {
    PaintScope paint(window_);
    const HDC dc = paint.dc();
    if (picture_.get() != nullptr) {
        MemoryDc source(dc);
        Selection picture(source.get(), picture_.get());
        // At 96 DPI the bitmap is copied pixel for pixel at 320 by 240.
        if (dpi_ == 96) {
            BitBlt(dc, 0, 0, image1Width, image1Height, source.get(), 0, 0, SRCCOPY);
        } else {
            // The form is laid out for a 96 DPI screen and grows with the
            // screen's scale; the picture is resampled to match.
            const ResampledStretching resampled(dc);
            StretchBlt(dc, 0, 0, scaledForDpi(image1Width, dpi_), scaledForDpi(image1Height, dpi_),
                       source.get(), 0, 0, image1Width, image1Height, SRCCOPY);
        }
    } else {
        RECT client;
        GetClientRect(window_, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }

    Selection font(dc, font_.get() != nullptr ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
    // A transparent background lets the picture show between the letters; ETO_CLIPPED keeps the
    // text inside the scaled bounds.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, label1Colour);
    const RECT bounds = {
        scaledForDpi(label1Bounds.left, dpi_), scaledForDpi(label1Bounds.top, dpi_),
        scaledForDpi(label1Bounds.right, dpi_), scaledForDpi(label1Bounds.bottom, dpi_)};
    ExtTextOutW(dc, bounds.left, bounds.top, ETO_CLIPPED, &bounds, label1Text,
                static_cast<UINT>(lstrlenW(label1Text)), nullptr);
}

// The launch steps run once: the timer is stopped first, so that a tick that
// arrives while an automation call waits for the spreadsheet application
// cannot start them a second time.
void Form1::onTimer() {
    KillTimer(window_, timer1Id);
    const LaunchOutcome outcome = runLaunchSteps();
    if (outcome.succeeded) {
        exitCode_ = 0;
    } else {
        exitCode_ = 1;
        showFailure(window_, outcome.failedStep, outcome.failure.code, outcome.failure.description);
    }
    // Checked because windowProc clears window_ on WM_NCDESTROY, which can arrive while the launch
    // steps or the failure box are running.
    if (window_ != nullptr)
        DestroyWindow(window_);
}
