#pragma once

#include <QString>

class QFontMetrics;

namespace sendrik::layout {

// Where the bars and lblTotal go so that no counter's text lies under a bar or past the panel's
// edge, in pixels; right edges are exclusive.
struct CounterRoom {
    int BarLeft;
    int BarRight;
    int TotalLeft;
};

// Keeps every place of the layout where the texts fit. Where they do not, the bars give way: their
// left edge moves right past the counters before them (sendCountersRight), and where lblTotal
// (totalWidth wide) would cross the panel's inner edge (panelRight) it moves left and the bars'
// right edge with it. The layout's three pixels between a bar and a text stay.
CounterRoom FitCounters(int sendCountersRight, int totalWidth, int panelRight);

// A counter's caption as it reads at the largest count of the given number of digits: its
// trailing count made of the font's widest digit. A caption without a count stays as it is.
QString AtLargestCount(const QString& caption, int digits, const QFontMetrics& metrics);

}  // namespace sendrik::layout
