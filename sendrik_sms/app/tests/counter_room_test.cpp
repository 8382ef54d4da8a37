#include "counter_room.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "case_names.h"

namespace sendrik::layout {
namespace {

// The layout: counters from x = 8, bars from 70 to 477, lblTotal from 480, in a panel whose
// inner edge is at 534.
struct RoomCase {
    const char* name;
    int sendCountersRight;
    int totalWidth;
    CounterRoom room;
};

class FitCountersTest : public testing::TestWithParam<RoomCase> {};

TEST_P(FitCountersTest, bars_give_way_only_as_far_as_the_texts_need) {
    const RoomCase& c = GetParam();
    const CounterRoom room = FitCounters(c.sendCountersRight, c.totalWidth, 534);
    EXPECT_EQ(room.BarLeft, c.room.BarLeft);
    EXPECT_EQ(room.BarRight, c.room.BarRight);
    EXPECT_EQ(room.TotalLeft, c.room.TotalLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FitCountersTest,
    testing::Values(
        RoomCase{"fitting_texts_keep_the_layout", 60, 40, {70, 477, 480}},
        RoomCase{"counter_ending_at_the_gap_keeps_the_layout", 67, 40, {70, 477, 480}},
        RoomCase{"six_digit_counters_move_the_bars_left_end", 85, 44, {88, 477, 480}},
        RoomCase{"total_reaching_the_edge_stays", 85, 54, {88, 477, 480}},
        RoomCase{"total_past_the_edge_moves_left_with_the_bars_end", 85, 60, {88, 471, 474}}),
    CaseName());

TEST(AtLargestCount, replaces_the_count_by_as_many_widest_digits) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString largest = AtLargestCount(QStringLiteral("전체 : 0"), 6, metrics);
    EXPECT_TRUE(largest.startsWith(QStringLiteral("전체 : ")));
    EXPECT_EQ(largest.size(), QStringLiteral("전체 : ").size() + 6);
    for (const QString& count : {QStringLiteral("500001"), QStringLiteral("123456")}) {
        EXPECT_GE(metrics.horizontalAdvance(largest),
                  metrics.horizontalAdvance(QStringLiteral("전체 : ") + count));
    }
}

TEST(AtLargestCount, leaves_a_caption_without_a_count_as_it_is) {
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(AtLargestCount(QStringLiteral("lblTotalSend"), 6, metrics),
              QStringLiteral("lblTotalSend"));
}

}  // namespace
}  // namespace sendrik::layout
