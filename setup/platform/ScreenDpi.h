#pragma once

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
