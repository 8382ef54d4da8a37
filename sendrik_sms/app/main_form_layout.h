#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include "sendrik/texts.h"

// The status window's fixed look. Sizes are pixels and do not follow the
// system font, so the window looks the same on every screen.
namespace sendrik::layout {

inline constexpr int kFormWidth = 535;
inline constexpr int kFormHeight = 119;
inline const QString kFormCaption = QString::fromUtf8(texts::kFormCaption);

// clGradientActiveCaption, the second colour of an active caption bar on a
// stock Windows desktop.
inline const QColor kPanelColour{185, 209, 234};
// clSkyBlue and clNavy of the original palette.
inline const QColor kSkyBlue{166, 202, 240};
inline const QColor kNavy{0, 0, 128};

// Each named Korean face falls back to a Korean font that set-up installs
// (NanumGothic), so that Hangul renders wherever the program runs.
inline const QStringList kHeadingFamilies{QStringLiteral("돋움 옛한글"), QStringLiteral("돋움"),
                                          QStringLiteral("Dotum"), QStringLiteral("NanumGothic")};
inline const QStringList kCounterFamilies{QStringLiteral("돋움"), QStringLiteral("Dotum"),
                                          QStringLiteral("NanumGothic")};
inline const QStringList kDefaultFamilies{QStringLiteral("MS Sans Serif"),
                                          QStringLiteral("NanumGothic")};
inline constexpr int kHeadingPixels = 13;
inline constexpr int kCounterPixels = 12;
inline constexpr int kDefaultPixels = 11;

inline constexpr QRect kLabel2Rect{8, 8, 64, 16};
inline constexpr QRect kLabel5Rect{472, 8, 48, 16};
inline constexpr QRect kTotalSendRect{8, 29, 69, 12};
inline constexpr QRect kSuccSendRect{8, 53, 71, 12};
inline constexpr QRect kTotalRect{480, 29, 40, 12};
inline constexpr QRect kTotalBarRect{70, 24, 407, 25};
inline constexpr QRect kSuccessBarRect{70, 56, 407, 16};

}  // namespace sendrik::layout
