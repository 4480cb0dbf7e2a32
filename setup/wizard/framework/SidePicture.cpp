/*
 * Subclasses a static picture control so that it paints either a picture file chosen at run time
 * or the program's own bitmap, scaled for the screen's DPI. The constructor stores the object in
 * the control's user data and swaps in controlProc; the destructor restores both, so the object
 * must be destroyed before the control. controlProc answers WM_PAINT itself when paint succeeds,
 * and otherwise passes the message to the previous procedure. setPicture chooses which source
 * paint uses.
 */
#include "setup/wizard/framework/SidePicture.h"

#include "setup/platform/ScreenDpi.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/Gdi.h"
#include "setup/wizard/framework/Picture.h"

SidePicture::SidePicture(HWND control) : control_(control), dpi_(screenDpi()) {
    // User data is set before the procedure is swapped, so controlProc finds the object from the
    // first message on.
    SetWindowLongPtrA(control_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SidePicture::controlProc)));
    // The control fits itself to the program's bitmap, whose pixels are those
    // of a 96 DPI screen; on a larger scale it grows with the dialog.
    if (dpi_ != 96) {
        // A bitmap that cannot be described is cleared in the else branch below, so paint leaves
        // the drawing to the control itself.
        programBitmap_ =
            reinterpret_cast<HBITMAP>(SendMessageA(control_, STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP description = {};
        if (programBitmap_ != nullptr &&
            GetObjectA(programBitmap_, sizeof description, &description) != 0)
            SetWindowPos(control_, nullptr, 0, 0, scaledForDpi(description.bmWidth, dpi_),
                         scaledForDpi(description.bmHeight, dpi_),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            programBitmap_ = nullptr;
    }
}

SidePicture::~SidePicture() {
    SetWindowLongPtrA(control_, GWLP_USERDATA, 0);
    SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
}

void SidePicture::setPicture(const std::string& path) {
    path_ = path;
    // A failed load is only remembered in loaded_, and paint then falls back to the program
    // bitmap.
    loaded_ = false;
    picture_.reset();
    if (!path_.empty())
        loaded_ = SUCCEEDED(loadPictureFile(path_, picture_));
}

bool SidePicture::paint() {
    // A false result lets controlProc pass WM_PAINT to the previous procedure, which draws the
    // control as usual.
    if (!loaded_ || path_.empty())
        return programBitmap_ != nullptr && paintProgramBitmap();
    const PixelSize size = pictureSizeInPixels(picture_.get());
    if (size.width <= 0 || size.height <= 0)
        return false;
    PaintCycle paint(control_);
    // The picture is drawn from the top-left corner at its own pixel size scaled for DPI, not
    // stretched to the control.
    const RECT bounds = {0, 0, scaledForDpi(size.width, dpi_), scaledForDpi(size.height, dpi_)};
    drawPicture(picture_.get(), paint.get(), bounds);
    return true;
}

bool SidePicture::paintProgramBitmap() {
    BITMAP description = {};
    if (GetObjectA(programBitmap_, sizeof description, &description) == 0)
        return false;
    RECT client = {};
    GetClientRect(control_, &client);
    PaintCycle paint(control_);
    MemoryDeviceContext source(paint.get());
    SelectedObject selected(source.get(), programBitmap_);
    const ResampledStretching resampled(paint.get());
    // The whole bitmap is stretched over the client area, filling the control that the constructor
    // enlarged.
    StretchBlt(paint.get(), 0, 0, client.right, client.bottom, source.get(), 0, 0,
               description.bmWidth, description.bmHeight, SRCCOPY);
    return true;
}

LRESULT CALLBACK SidePicture::controlProc(HWND control, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    auto picture = reinterpret_cast<SidePicture*>(GetWindowLongPtrA(control, GWLP_USERDATA));
    // User data is zero once the destructor's first step has run, so such messages go to the
    // default procedure.
    if (picture == nullptr)
        return DefWindowProcA(control, message, wParam, lParam);
    // An exception must not leave a window procedure: captureFailure records it, and the message
    // counts as handled.
    try {
        if (message == WM_PAINT && picture->paint())
            return 0;
    } catch (...) {
        captureFailure();
        return 0;
    }
    return CallWindowProcA(picture->previousProc_, control, message, wParam, lParam);
}
