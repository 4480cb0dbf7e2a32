#pragma once

#include <windows.h>

// The screen's logical resolution as this process sees it: 96 at 100 %, 144
// at 150 %. The programs declare themselves aware of the system's DPI, so
// Windows does not stretch their windows; what they size in pixels they scale
// themselves, by scaledForScreen. Dialog templates scale by their font.
int screenDpi();

// `pixels` as designed for 96 DPI, on a screen of `dpi`, rounded to the
// nearest pixel (half away from zero).
int scaledForDpi(int pixels, int dpi);

// `pixels` as designed for 96 DPI, on this screen.
int scaledForScreen(int pixels);

// While the object lives, a picture stretched onto `dc` to another size (one
// laid out for 96 DPI on a larger scale, say) is resampled, not thinned out
// or doubled line by line; the device context's stretch mode and brush origin
// come back afterwards.
class ResampledStretching {
public:
    explicit ResampledStretching(HDC dc);
    ~ResampledStretching();
    ResampledStretching(const ResampledStretching&) = delete;
    ResampledStretching& operator=(const ResampledStretching&) = delete;

private:
    HDC dc_;
    int previousMode_;
    POINT previousOrigin_ = {};
};
