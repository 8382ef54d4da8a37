/*
 * Checks the conversions between the host's records and the C structs handed to the line library:
 * zero filling, cutting of texts to their width, and the order of the fields.
 */
#include "vdhost/conn_info_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vdhost {
namespace {

TEST(ConnInfoRecord, empty_record_is_all_zero_bytes) {
    const HstConnInfo record = toHstConnInfo(ConnInfo{});
    const HstConnInfo zeros{};
    // Compares the raw bytes, so unused text bytes must be zero too, not just the first.
    EXPECT_EQ(std::memcmp(&record, &zeros, sizeof record), 0);
}

TEST(ConnInfoRecord, texts_are_cut_to_their_width_and_come_back_up_to_the_first_nul) {
    // Ten characters are cut to the six of the ID field, and three to the two of the extra text.
    const HstConnInfo record = toHstConnInfo(ConnInfo{"HT00012345", "abc", 1, 2, 3, 255, 15});
    EXPECT_EQ(std::string(record.htId, 6), "HT0001");
    EXPECT_EQ(std::string(record.extraText, 2), "ab");
    EXPECT_EQ(fromHstConnInfo(record), (ConnInfo{"HT0001", "ab", 1, 2, 3, 255, 15}));

    const HstConnInfo shortId = toHstConnInfo(ConnInfo{"AB", "", 0, 0, 0, 0, 0});
    EXPECT_EQ(fromHstConnInfo(shortId).htId, "AB");
}

TEST(ConnInfoRecord, line_parameters_keep_their_order) {
    const HstLineParam p = toHstLineParam(LineParam{4, 1, 2, 2, 300, 10000, 99, 0, 0});
    EXPECT_EQ(p.comSpeed, 4);
    EXPECT_EQ(p.dataLength, 1);
    EXPECT_EQ(p.parity, 2);
    EXPECT_EQ(p.stopBit, 2);
    EXPECT_EQ(p.linePrmA, 300);
    EXPECT_EQ(p.linePrmB, 10000);
    EXPECT_EQ(p.linePrmC, 99);
    EXPECT_EQ(p.reserved1 | p.reserved2, 0);
}

}  // namespace
}  // namespace vdhost
