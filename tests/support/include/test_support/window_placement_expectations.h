#pragma once

#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

namespace test_support {

// Expects a shown top-level window where a person can use it: its frame's top-left corner inside
// its screen's available area, and the whole frame inside along each direction in which it fits.
inline void expectInsideAvailableArea(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame.topLeft()))
        << "frame at " << frame.left() << "," << frame.top();
    if (frame.width() <= area.width()) {
        EXPECT_LE(frame.right(), area.right());
    } else {
        EXPECT_EQ(frame.left(), area.left());
    }
    if (frame.height() <= area.height()) {
        EXPECT_LE(frame.bottom(), area.bottom());
    } else {
        EXPECT_EQ(frame.top(), area.top());
    }
}

// As expectInsideAvailableArea, and centred in the area along each direction in which it fits.
inline void expectCentredInAvailableArea(const QWidget& window) {
    expectInsideAvailableArea(window);
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (frame.width() <= area.width()) {
        EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
    }
    if (frame.height() <= area.height()) {
        EXPECT_NEAR(frame.center().y(), area.center().y(), 1);
    }
}

}  // namespace test_support
