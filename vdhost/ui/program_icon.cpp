/*
 * Draws the icon once for each of five sizes and collects the pixmaps in one QIcon. Every size is
 * painted from the same 64-unit drawing, scaled by the painter, rather than shrunk from a bitmap.
 */
#include "program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vdhost {
namespace {

// The same drawing as packaging/vdhost.svg, on its 64-unit grid.
void paintTerminal(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3a, 0x3f, 0x44));
    painter.drawRoundedRect(QRectF(18, 4, 28, 50), 5, 5);
    painter.setBrush(QColor(0x9f, 0xd8, 0xa4));
    painter.drawRect(QRectF(22, 9, 20, 16));
    painter.setBrush(QColor(0xd9, 0xdd, 0xe1));
    // Three rows of three keys.
    for (const double top : {29.0, 36.0, 43.0}) {
        for (const double left : {22.0, 29.5, 37.0}) {
            painter.drawRect(QRectF(left, top, 5, 4));
        }
    }
    QPainterPath cable(QPointF(32, 54));
    cable.cubicTo(QPointF(32, 60), QPointF(44, 60), QPointF(56, 60));
    // Without this the open cable curve would be filled as an area.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xe0, 0x8a, 0x1e), 3));
    painter.drawPath(cable);
}

QPixmap terminalPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Size 16 gives a factor of 0.25, so the 28-unit body becomes 7 pixels wide.
    painter.scale(size / 64.0, size / 64.0);
    paintTerminal(painter);
    return pixmap;
}

}  // namespace

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        icon.addPixmap(terminalPixmap(size));
    }
    return icon;
}

}  // namespace vdhost
