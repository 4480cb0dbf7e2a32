/*
 * Reads the screen's DPI, with 96 when it cannot be had, and scales sizes from 96 DPI;
 * ResampledStretching sets halftone stretching and restores the earlier state.
 */
#include "setup/platform/ScreenDpi.h"

#include <windows.h>

int screenDpi() {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int scaledForDpi(int pixels, int dpi) {
    const long long scaled = static_cast<long long>(pixels) * dpi;
    // Half of 96 is added or subtracted before the division, rounding half away from zero: 11 px
    // at 120 DPI is 1320, and (1320 + 48) / 96 gives 14.
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : (scaled - 48) / 96);
}

int scaledForScreen(int pixels) {
    return scaledForDpi(pixels, screenDpi());
}

ResampledStretching::ResampledStretching(HDC dc)
    : dc_(dc), previousMode_(SetStretchBltMode(dc, HALFTONE)) {
    // HALFTONE needs the brush origin set after the mode.
    SetBrushOrgEx(dc_, 0, 0, &previousOrigin_);
}

ResampledStretching::~ResampledStretching() {
    SetBrushOrgEx(dc_, previousOrigin_.x, previousOrigin_.y, nullptr);
    if (previousMode_ != 0)
        SetStretchBltMode(dc_, previousMode_);
}
