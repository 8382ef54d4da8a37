#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include "sendrik/texts.h"

// The status window's fixed look. Sizes are pixels and do not follow the
// system font, so the window looks the same on every screen.
namespace sendrik::layout {

inline constexpr int FormWidth = 535;
inline constexpr int FormHeight = 119;
inline const QString FormCaption = QString::fromUtf8(texts::kFormCaption);

// clGradientActiveCaption, the second colour of an active caption bar on a
// stock Windows desktop.
inline const QColor PanelColour{185, 209, 234};
// clSkyBlue and clNavy of the original palette.
inline const QColor SkyBlue{166, 202, 240};
inline const QColor Navy{0, 0, 128};

// Each named Korean face falls back to a Korean font that set-up installs
// (NanumGothic), so that Hangul renders wherever the program runs.
inline const QStringList HeadingFamilies{QStringLiteral("돋움 옛한글"), QStringLiteral("돋움"),
                                         QStringLiteral("Dotum"), QStringLiteral("NanumGothic")};
inline const QStringList CounterFamilies{QStringLiteral("돋움"), QStringLiteral("Dotum"),
                                         QStringLiteral("NanumGothic")};
inline const QStringList DefaultFamilies{QStringLiteral("MS Sans Serif"),
                                         QStringLiteral("NanumGothic")};
inline constexpr int HeadingPixels = 13;
inline constexpr int CounterPixels = 12;
inline constexpr int DefaultPixels = 11;

inline constexpr QRect Label2Rect{8, 8, 64, 16};
inline constexpr QRect Label5Rect{472, 8, 48, 16};
inline constexpr QRect TotalSendRect{8, 29, 69, 12};
inline constexpr QRect SuccSendRect{8, 53, 71, 12};
inline constexpr QRect TotalRect{480, 29, 40, 12};
inline constexpr QRect TotalBarRect{70, 24, 407, 25};
inline constexpr QRect SuccessBarRect{70, 56, 407, 16};

}  // namespace sendrik::layout
