/*
 * Shifts the design positions by the difference between each label's measured and design width.
 */
#include "dialogs/frm_unyo_set_layout.h"

namespace vdhost {

UnyoLayout unyoLayout(int width0, int width1) {
    const int g0 = width0 - unyoLabelDesignWidth0;
    const int g1 = width1 - unyoLabelDesignWidth1;
    const int clientWidth = unyoDesignLayout.clientWidth;
    // Widths 2400 and 2500 give g0 = 120 and g1 = -20, so the window grows by 120 to 3735.
    const int growth = clientWidth + g1 > clientWidth + g0 ? g1 : g0;
    return UnyoLayout{
        .nowBoxNumLeft = unyoDesignLayout.nowBoxNumLeft + g0,
        .boxNumLeft = unyoDesignLayout.boxNumLeft + g1,
        .clientWidth = clientWidth + growth,
    };
}

}  // namespace vdhost
