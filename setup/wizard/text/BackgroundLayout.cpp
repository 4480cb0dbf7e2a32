/*
 * Computes the backdrop's colour bands and text anchors as plain numbers. backgroundFills paints
 * the top flat and hands the rest to addRamp, which keeps a sixth of it solid and then steps each
 * channel toward `to` by the square of the distance. placeLine and shadowOffset scale 96-DPI
 * margins to the screen.
 */
#include "setup/wizard/text/BackgroundLayout.h"

namespace {

std::uint32_t channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// The colour at ramp position k of d (k = d at the end of the ramp). The
// product is taken in 64 bits, so that very tall windows cannot overflow it.
std::uint32_t rampColour(std::uint32_t from, std::uint32_t to, std::int64_t k, std::int64_t d) {
    std::uint32_t colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int64_t f = channel(from, shift);
        const std::int64_t t = channel(to, shift);
        // Each channel moves in proportion to k/d: with f 200, t 0, k 1 and d 4, it is 200 - 200/4
        // = 150.
        const std::int64_t c = f - ((f - t) * k) / d;
        colour |= (static_cast<std::uint32_t>(c) & 0xFF) << shift;
    }
    return colour;
}

void addRamp(std::vector<ColourFill>& fills, int x, int y, int width, int height,
             std::uint32_t from, std::uint32_t to) {
    // Subtracting five sixths rounded down lets the rounding favour the solid part: a height of
    // 100 gives 100 - 83 = 17 solid rows, a ramp of 83 and a band of 1.
    const int solid = height - (5 * height) / 6;
    const int ramp = height - solid;
    int band = ramp / 256;
    if (band <= 1)
        band = 1;
    fills.push_back({x, y, width, solid, from});
    y += solid;
    const std::int64_t d = static_cast<std::int64_t>(ramp) * ramp;
    int remaining = ramp;
    while (remaining > 0) {
        const std::int64_t done = ramp - remaining;
        // done*done over ramp*ramp is the square of the fraction covered: with a ramp of 4, the
        // bands go 0, 1/16, 4/16 and 9/16 of the way.
        fills.push_back({x, y, width, band, rampColour(from, to, done * done, d)});
        y += band;
        remaining -= band;
    }
    // Adding the negative remainder takes back the last band's overshoot: a ramp of 10 in bands of
    // 3 ends at 12 with remaining -2, so this fill starts at 10.
    fills.push_back({x, y + remaining, width, band, to});
}

} // namespace

std::vector<ColourFill> backgroundFills(int width, int height, bool gradient, std::uint32_t from,
                                        std::uint32_t to) {
    std::vector<ColourFill> fills;
    if (!gradient) {
        fills.push_back({0, 0, width, height, from});
        return fills;
    }
    const int band = (3 * height) / 4;
    fills.push_back({0, 0, width, height - band, from});
    addRamp(fills, 0, height - band, width, band, from, to);
    return fills;
}

namespace {

// Pixels at 96 DPI on a screen of `dpi`, rounded to the nearest.
int scaled(int pixels, int dpi) {
    // Adding 48, half of 96, rounds to the nearest pixel: 20 pixels at 144 DPI gives (2880 + 48) /
    // 96 = 30.
    return (pixels * dpi + 48) / 96;
}

} // namespace

TextAnchor placeLine(BackgroundLine line, char alignment, int width, int height,
                     int headingLineHeight, int dpi) {
    const int side = scaled(20, dpi);
    const int edge = scaled(10, dpi);
    TextAnchor anchor{side, edge, kAlignLeft};
    if (alignment == '1') {
        anchor.x = width >> 1;
        anchor.alignment = kAlignCentre;
    } else if (alignment == '2') {
        anchor.x = width - side;
        anchor.alignment = kAlignRight;
    }
    switch (line) {
    case BackgroundLine::Heading:
        break;
    case BackgroundLine::Subheading:
        anchor.y = headingLineHeight + side;
        break;
    case BackgroundLine::Footer:
        anchor.y = height - edge;
        anchor.alignment |= kAlignBottom;
        break;
    }
    return anchor;
}

int shadowOffset(int dpi) {
    return scaled(3, dpi);
}
