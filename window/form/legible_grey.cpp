#include "window/form/legible_grey.h"

#include <algorithm>
#include <cmath>

namespace stowbin::window::form {
namespace {

double channelLuminance(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(Rgb colour) {
    return 0.2126 * channelLuminance(colour.red) + 0.7152 * channelLuminance(colour.green) +
           0.0722 * channelLuminance(colour.blue);
}

// 4.5:1 is the least contrast for legible text; the margin covers the unit
// or so that the glyph painter's blending takes off the colour it is given.
constexpr double kLegibleContrast = 4.5;
constexpr double kPaintingMargin = 0.1;

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Steps from the text colour toward the background in 1/256ths and keeps the
// last colour that still has the contrast; a text colour that has too little
// of it already is kept as it is.
Rgb LegibleGrey(Rgb text, Rgb background) {
    const auto mix = [](int from, int to, int step) {
        return from + static_cast<int>(std::lround((to - from) * step / 256.0));
    };
    Rgb grey = text;
    for (int step = 1; step <= 256; ++step) {
        const Rgb next{mix(text.red, background.red, step), mix(text.green, background.green, step),
                       mix(text.blue, background.blue, step)};
        if (ContrastRatio(next, background) < kLegibleContrast + kPaintingMargin) break;
        grey = next;
    }
    return grey;
}

}  // namespace stowbin::window::form
