#pragma once

namespace vdhost {

// The host's layout values are in twips: 1440 to the logical inch, so 15 to a pixel at 96 dpi.
constexpr int twipsPerInch = 1440;

// Both conversions round to the nearest whole unit, so a value converted there and back moves by
// less than one unit.
int twipsToPixels(int twips, double logicalDpi);
int pixelsToTwips(int pixels, double logicalDpi);

// A control's place and size in twips.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

}  // namespace vdhost
