#pragma once

#include "setup/wizard/framework/Gdi.h"
#include "setup/wizard/text/BackgroundLayout.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class SetupContext;

// The setup window's backdrop: a vertical gradient (or a flat colour) with a
// heading, a subheading and a footer, each in its own font, colour and
// alignment, optionally with a drop shadow. Laid out once per client size
// (the colour bands, and each line's text, font and place) and drawn from
// that layout on every paint. No picture as large as the screen is kept: a
// maximised window would otherwise fill megabytes of fresh memory, and copy
// them, before the first page could show.
class BackgroundPainter {
public:
    explicit BackgroundPainter(SetupContext& context) : context_(context) {}

    // Lays out the backdrop for a client area of width x height of `window`,
    // replacing the previous layout; a layout of that size is kept.
    void render(HWND window, int width, int height);
    // Paints the layout onto the paint context at (0, 0). Before the first
    // layout there is nothing to paint, and nothing is painted.
    void paint(HDC dc) const;

private:
    struct Line {
        std::string text;
        Font font;
        COLORREF colour;
        int x;
        int y;
        UINT alignment;
        int shadow; // offset of the black copy drawn first; 0 for none
    };

    SetupContext& context_;
    std::vector<ColourFill> fills_;
    std::vector<Line> lines_;
    int width_ = 0;
    int height_ = 0;
};
