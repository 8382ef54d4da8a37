/*
 * Both conversions round with lround, halves away from zero, so a negative offset mirrors its
 * positive one.
 */
#include "dialogs/twips.h"

#include <cmath>

namespace vdhost {

int twipsToPixels(int twips, double logicalDpi) {
    return static_cast<int>(std::lround(twips * logicalDpi / twipsPerInch));
}

int pixelsToTwips(int pixels, double logicalDpi) {
    return static_cast<int>(std::lround(pixels * twipsPerInch / logicalDpi));
}

}  // namespace vdhost
