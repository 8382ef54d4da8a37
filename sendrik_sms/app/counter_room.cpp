#include "counter_room.h"

#include <QFontMetrics>
#include <algorithm>

#include "main_form_layout.h"

namespace sendrik::layout {
namespace {

// Between the bars and lblTotal in the layout.
constexpr int kTextGap = kTotalRect.left() - (kTotalBarRect.left() + kTotalBarRect.width());

QChar WidestDigit(const QFontMetrics& metrics) {
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest)) {
            widest = QLatin1Char(digit);
        }
    }
    return widest;
}

}  // namespace

CounterRoom FitCounters(int sendCountersRight, int totalWidth, int panelRight) {
    CounterRoom room{};
    room.TotalLeft = std::min(kTotalRect.left(), panelRight - totalWidth);
    room.BarLeft = std::max(kTotalBarRect.left(), sendCountersRight + kTextGap);
    room.BarRight =
        std::min(kTotalBarRect.left() + kTotalBarRect.width(), room.TotalLeft - kTextGap);
    return room;
}

QString AtLargestCount(const QString& caption, int digits, const QFontMetrics& metrics) {
    qsizetype countStart = caption.size();
    while (countStart > 0 && caption[countStart - 1].isDigit()) --countStart;
    if (countStart == caption.size()) return caption;
    return caption.left(countStart) + QString(digits, WidestDigit(metrics));
}

}  // namespace sendrik::layout
