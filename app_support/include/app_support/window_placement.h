#pragma once

#include <QRect>

class QWidget;

namespace app_support {

// Where a window's frame goes within a screen's available area: where it is wanted as far as it
// fits. Along a direction in which it is larger than the area it starts at the area's edge, so
// that its caption, its caption buttons and its first controls can always be reached.
QRect placedInside(const QRect& wanted, const QRect& area);

// Moves a top-level window, caption and border included, to the centre of its screen's available
// area (the screen less its panels and docks), or to the area's top-left corner where it is larger.
void placeOnScreen(QWidget& window);

// Moves a dialog so that it is centred on its owner, then only as far as needed to lie inside the
// available area of the owner's screen.
void placeOverOwner(QWidget& dialog, const QWidget& owner);

}  // namespace app_support
