#include "app_support/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace app_support {
namespace {

// Start of a span of the given length inside the area's span [areaStart, areaStart + areaLength).
int startInside(int wanted, int length, int areaStart, int areaLength) {
    if (length >= areaLength) {
        return areaStart;
    }
    return std::clamp(wanted, areaStart, areaStart + areaLength - length);
}

bool frameKnown(const QWidget& window) {
    return window.isVisible() && window.frameGeometry() != window.geometry();
}

QMargins marginsOf(const QWidget& shown) {
    const QRect outer = shown.frameGeometry();
    const QRect inner = shown.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// What the window manager adds around the client area. Before a window was first shown nobody
// knows; the frame of a window already on screen is the best guess, and without one the window
// is placed by its client area and put right once it is framed (FramedPlacement).
QMargins frameMargins(const QWidget& window) {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && frameKnown(*other)) {
            return marginsOf(*other);
        }
    }
    return {};
}

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The window's size with its caption and border.
QSize frameSizeOf(const QWidget& window) {
    return frameKnown(window) ? window.frameSize() : window.size().grownBy(frameMargins(window));
}

QRect centredOn(const QSize& frame, const QRect& around) {
    return {around.left() + (around.width() - frame.width()) / 2,
            around.top() + (around.height() - frame.height()) / 2, frame.width(), frame.height()};
}

// Where a window's frame of the given size goes.
using PlacementRule = std::function<QRect(const QSize& frame)>;

// Watches a window placed before its frame was known. Once the window manager has framed it, the
// window is placed again by the same rule with its real frame; then the watch ends.
class FramedPlacement : public QObject {
  public:
    static constexpr const char* name = "framedPlacement";

    FramedPlacement(QWidget& window, PlacementRule rule)
        : QObject(&window), rule_(std::move(rule)) {
        setObjectName(QLatin1String(name));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window == nullptr) {
            return false;
        }
        if (event->type() == QEvent::Move) {
            placeOnceFramed(*window);
        } else if (event->type() == QEvent::Show) {
            // The show event comes before the window is on screen; look again right after.
            QMetaObject::invokeMethod(
                this, [this, window] { placeOnceFramed(*window); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void placeOnceFramed(QWidget& window) {
        if (done_ || !frameKnown(window)) {
            return;
        }
        done_ = true;
        window.removeEventFilter(this);
        deleteLater();
        const QPoint wanted = rule_(window.frameSize()).topLeft();
        if (wanted != window.frameGeometry().topLeft()) {
            window.move(wanted);
        }
    }

    bool done_ = false;
    PlacementRule rule_;
};

// Places a window by the rule at once, with the best guess of its frame, and where the frame is
// not known yet, once more when it is. A top-level window's position is that of its frame.
void placeByRule(QWidget& window, PlacementRule rule) {
    window.move(rule(frameSizeOf(window)).topLeft());
    if (frameKnown(window)) {
        return;
    }
    delete window.findChild<QObject*>(QLatin1String(FramedPlacement::name),
                                      Qt::FindDirectChildrenOnly);
    new FramedPlacement(window, std::move(rule));
}

}  // namespace

QRect placedInside(const QRect& wanted, const QRect& area) {
    return {startInside(wanted.left(), wanted.width(), area.left(), area.width()),
            startInside(wanted.top(), wanted.height(), area.top(), area.height()), wanted.width(),
            wanted.height()};
}

void placeOnScreen(QWidget& window) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) {
        return;
    }
    placeByRule(window,
                [area](const QSize& frame) { return placedInside(centredOn(frame, area), area); });
}

void placeOverOwner(QWidget& dialog, const QWidget& owner) {
    const QRect area = availableArea(owner);
    const QRect around = owner.frameGeometry();
    placeByRule(dialog, [area, around](const QSize& frame) {
        const QRect centred = centredOn(frame, around);
        return area.isEmpty() ? centred : placedInside(centred, area);
    });
}

}  // namespace app_support
