#include "setup/wizard/windows/BackgroundPainter.h"

#include "setup/config/SetupContext.h"
#include "setup/platform/ScreenDpi.h"
#include "setup/wizard/text/BackgroundLayout.h"

#include <string>

namespace {

// The variables of one line of text: its text, font, colour, alignment and
// shadow switch share the line's prefix.
struct LineSettings {
    BackgroundLine line;
    const char* prefix;
};

const LineSettings kLines[] = {
    {BackgroundLine::Heading, "SWHeading"},
    {BackgroundLine::Subheading, "SWSubheading"},
    {BackgroundLine::Footer, "SWFooter"},
};

} // namespace

void BackgroundPainter::render(HWND window, int width, int height) {
    // Showing a window maximised reports the same size more than once.
    if (!fills_.empty() && width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    fills_.clear();
    lines_.clear();
    // A minimised window has no client area to paint.
    if (width <= 0 || height <= 0)
        return;

    const bool gradient = context_.getFlagVariable("SWGradientFill");
    const std::uint32_t from = context_.getIntVariable("SWColorFrom", 16);
    const std::uint32_t to = gradient ? context_.getIntVariable("SWColorTo", 16) : 0;
    fills_ = backgroundFills(width, height, gradient, from, to);

    // The lines are placed with the window's own fonts as they will be drawn.
    WindowDeviceContext windowDc(window);
    const int dpi = screenDpi();
    int headingLineHeight = 0;
    for (const LineSettings& settings : kLines) {
        const std::string prefix = settings.prefix;
        LOGFONTA description = context_.getFontVariable(prefix + "Font");
        // Font heights and margins are pixels at 96 DPI; they grow with the screen.
        description.lfHeight = scaledForDpi(description.lfHeight, dpi);
        Font font(CreateFontIndirectA(&description));
        if (settings.line == BackgroundLine::Heading) {
            SelectedObject selectedFont(windowDc.get(), font.get());
            TEXTMETRICA metrics = {};
            GetTextMetricsA(windowDc.get(), &metrics);
            headingLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        }
        std::string text = context_.getVariable(prefix, true);
        if (text.empty())
            continue;
        const std::string alignment = context_.getVariable(prefix + "Alignment", true);
        const TextAnchor anchor = placeLine(settings.line, alignment.empty() ? '\0' : alignment[0],
                                            width, height, headingLineHeight, dpi);
        const int shadow = context_.getFlagVariable(prefix + "3D") ? shadowOffset(dpi) : 0;
        lines_.push_back({std::move(text), std::move(font),
                          static_cast<COLORREF>(context_.getIntVariable(prefix + "Color", 16)),
                          anchor.x, anchor.y, anchor.alignment, shadow});
    }
}

void BackgroundPainter::paint(HDC dc) const {
    if (fills_.empty())
        return;
    // An opaque empty text is the plainest solid rectangle the system draws:
    // no brush to make per band, and a plain fill of the memory behind it.
    const COLORREF previousBackground = GetBkColor(dc);
    for (const ColourFill& area : fills_) {
        const RECT rectangle = {area.x, area.y, area.x + area.width, area.y + area.height};
        SetBkColor(dc, area.colour);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rectangle, nullptr, 0, nullptr);
    }
    SetBkColor(dc, previousBackground);

    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const UINT previousAlignment = GetTextAlign(dc);
    const COLORREF previousColour = GetTextColor(dc);
    for (const Line& line : lines_) {
        SelectedObject selectedFont(dc, line.font.get());
        SetTextAlign(dc, line.alignment);
        const int length = static_cast<int>(line.text.size());
        if (line.shadow != 0) {
            SetTextColor(dc, RGB(0, 0, 0));
            TextOutA(dc, line.x + line.shadow, line.y + line.shadow, line.text.c_str(), length);
        }
        SetTextColor(dc, line.colour);
        TextOutA(dc, line.x, line.y, line.text.c_str(), length);
    }
    SetTextColor(dc, previousColour);
    SetTextAlign(dc, previousAlignment);
    SetBkMode(dc, previousMode);
}
