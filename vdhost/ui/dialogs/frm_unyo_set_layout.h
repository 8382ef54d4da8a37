#pragma once

namespace vdhost {

// Where the operative settings dialog's labels leave room for the number and the box. The labels
// size themselves to their texts; the number, the box and the window's width move with them, so
// that a longer or shorter text keeps the gaps of the design. All values in twips.
struct UnyoLayout {
    int nowBoxNumLeft;  // lblNowBoxNum
    int boxNumLeft;     // txtBoxNum
    int clientWidth;    // the window's client area
};

// The layout as designed, for labels of their design widths.
constexpr int unyoLabelDesignWidth0 = 2280;  // lblUnyoSet(0), ends 120 twips before lblNowBoxNum
constexpr int unyoLabelDesignWidth1 = 2520;  // lblUnyoSet(1), ends 120 twips before txtBoxNum
constexpr UnyoLayout unyoDesignLayout{2640, 2880, 3615};

// The layout for labels that took the widths width0 and width1 (whole twips) with their texts: the
// number moves by the first label's growth, the box by the second's, and the window widens by the
// larger growth (the first on a tie). A label that shrank moves them left and narrows the window.
UnyoLayout unyoLayout(int width0, int width1);

}  // namespace vdhost
