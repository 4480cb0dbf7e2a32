/*
 * Shows a picture in a popup window whose client area is the picture's size scaled for the screen.
 * create loads the picture, then builds and centres the window; onPaint draws the picture; both
 * take the size from shownSize. A failed load leaves loaded_ false, and create stops before any
 * window exists.
 */
#include "setup/wizard/windows/SplashWindow.h"

#include "setup/errors/WinException.h"
#include "setup/platform/ScreenDpi.h"
#include "setup/wizard/framework/Gdi.h"
#include "setup/wizard/framework/Picture.h"
#include "setup/wizard/framework/ProcessValues.h"

void SplashWindow::registerClass() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &WindowObject::windowProc;
    windowClass.hInstance = instanceHandle();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(1);
    windowClass.lpszClassName = kSplashWindowClassName;
    // A class that is already registered is not an error, so calling registerClass more than once
    // does not throw.
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw WinException("RegisterClassEx");
}

bool SplashWindow::create(HWND owner, const std::string& picturePath) {
    loaded_ = SUCCEEDED(loadPictureFile(picturePath, picture_));
    if (!loaded_)
        return false;
    const PixelSize size = shownSize();
    RECT bounds = {0, 0, size.width, size.height};
    // Grows the rectangle by the dialog frame so that the client area, not the outer window, has
    // the picture's size. Left and top go negative here, and SetWindowPos below replaces that
    // position.
    AdjustWindowRectEx(&bounds, WS_POPUP, FALSE, WS_EX_DLGMODALFRAME);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (CreateWindowExA(WS_EX_DLGMODALFRAME, kSplashWindowClassName, "", WS_POPUP, bounds.left,
                        bounds.top, width, height, owner, nullptr, instanceHandle(),
                        this) == nullptr)
        return false;
    // Halving the free space centres the window: a 660-pixel-wide window on a 1920-pixel screen
    // lands at x = (1920 - 660) >> 1 = 630. Without WS_VISIBLE, and with SWP_NOACTIVATE, it stays
    // hidden and inactive.
    SetWindowPos(window(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) >> 1,
                 (GetSystemMetrics(SM_CYSCREEN) - height) >> 1, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void SplashWindow::onPaint() {
    PaintCycle paint(window());
    const PixelSize size = shownSize();
    // Draws nothing when no picture was loaded or when its scaled size is empty.
    if (loaded_ && size.width > 0 && size.height > 0) {
        const RECT bounds = {0, 0, size.width, size.height};
        drawPicture(picture_.get(), paint.get(), bounds);
    }
}

PixelSize SplashWindow::shownSize() const {
    // The picture's pixels are those of a 96 DPI screen; it grows with the screen.
    PixelSize size = pictureSizeInPixels(picture_.get());
    // A 400 by 300 picture on a 150 % screen comes out 600 by 450.
    size.width = scaledForScreen(size.width);
    size.height = scaledForScreen(size.height);
    return size;
}
