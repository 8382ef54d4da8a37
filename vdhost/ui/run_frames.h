#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "vdhost/display_rules.h"

namespace vdhost {

// Converts the layout's twips to the screen's pixels.
class TwipsScale {
  public:
    explicit TwipsScale(double logicalDpi) : dpi_(logicalDpi) {}
    int operator()(int twips) const { return twipsToPixels(twips, dpi_); }
    QRect rect(const TwipsRect& place) const;

  private:
    double dpi_;
};

// A 24-bit colour of the layout, red in the low byte.
QColor layoutColour(std::uint32_t value);

// The main window's four frames and the Cancel button, all hidden at start; each control named as
// the layout names it, so tests and tools find it by name.
struct RunFrames {
    QFrame* fraStatus = nullptr;
    QFrame* fraScale = nullptr;
    QFrame* fraErrorInfo = nullptr;
    QFrame* fraConnectionList = nullptr;
    std::array<QLabel*, 9> lblTransmit{};
    QLabel* lblStatus = nullptr;
    QLabel* lblKind = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblFileName = nullptr;
    QWidget* picScale = nullptr;
    QFrame* shpScale = nullptr;
    QLabel* lblScale = nullptr;
    QLabel* lblErrorInfo = nullptr;
    std::array<QLabel*, htLabelCount> lblHandyID{};
    QPushButton* cmdTransmitCancel = nullptr;
};

RunFrames buildRunFrames(QWidget* parent, const TwipsScale& px);

}  // namespace vdhost
