// Secondary text that stays legible, whatever draws it: the contrast rules'
// luminance and ratio, and the grey that keeps 4.5:1 against its background.
#pragma once

namespace stowbin::window::form {

struct Rgb {
    int red, green, blue;  // 0 to 255
};

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), by their relative luminance.
double ContrastRatio(Rgb a, Rgb b);

// The text colour blended toward the background only as far as a contrast
// of 4.5:1 allows. The palettes' own disabled greys are paler than that on
// most desktops, light and dark.
Rgb LegibleGrey(Rgb text, Rgb background);

}  // namespace stowbin::window::form
