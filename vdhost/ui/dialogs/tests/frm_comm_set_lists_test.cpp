/*
 * Checks the translation between stored communication settings and the positions selected in the
 * five lists, and how those lists get their texts. commSelection turns settings into positions,
 * storeCommSelection turns positions back into settings, and commListTexts cuts a numbered text
 * table into lists at its "end" entries. The functions are called directly, so no dialog has to be
 * built.
 */
#include "dialogs/frm_comm_set_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "support/row_name.h"
#include "vdhost/env_file.h"

namespace vdhost {
namespace {

using ::testing::ElementsAre;

HostSettings defaults() {
    return defaultHostSettings("/work");
}

struct SelectionCase {
    const char* name;
    DataBits dataBits;
    StopBits stopBits;
    int dataLengthIndex;
    int stopBitIndex;
};

class CommSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

// Data length and stop bits are tested apart because their positions differ from their stored
// codes: 8 and 7 bits sit at 0 and 1, and so do 1 and 2 stop bits.
TEST_P(CommSelectionTest, selects_the_entries_of_the_stored_values) {
    HostSettings settings = defaults();
    settings.dataBits = GetParam().dataBits;
    settings.stopBits = GetParam().stopBits;
    const CommSelection selection = commSelection(settings);
    EXPECT_EQ(selection[dataLengthList], GetParam().dataLengthIndex);
    EXPECT_EQ(selection[stopBitList], GetParam().stopBitIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommSelectionTest,
    ::testing::Values(
        SelectionCase{"eight_bits_one_stop_bit", DataBits::eight, StopBits::one, 0, 0},
        SelectionCase{"seven_bits_two_stop_bits", DataBits::seven, StopBits::two, 1, 1},
        // Only 8 selects the first entry; any other length is the second.
        SelectionCase{"any_other_length_is_seven_bits", static_cast<DataBits>(5), StopBits::one, 1,
                      0}),
    testing::rowName);

// The speeds are listed from 1200BPS upwards, so 9600BPS is position 3, while the other four lists
// stand on their first entry.
TEST(CommSelectionTest, default_record_selects_9600_none_com0) {
    EXPECT_THAT(commSelection(defaults()), ElementsAre(3, 0, 0, 0, 0));
}

struct StoreCase {
    const char* name;
    CommSelection selection;
    int speed;
    int parity;
    DataBits dataBits;
    int stopBits;
    int comPort;
    std::string fields;  // line 1 of HOSTPC.INI from the port to the stop bits
};

class StoreCommSelectionTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreCommSelectionTest, stores_the_codes_of_the_entries) {
    HostSettings settings = defaults();
    storeCommSelection(GetParam().selection, settings);
    EXPECT_EQ(static_cast<int>(settings.speed), GetParam().speed);
    EXPECT_EQ(static_cast<int>(settings.parity), GetParam().parity);
    EXPECT_EQ(settings.dataBits, GetParam().dataBits);
    EXPECT_EQ(static_cast<int>(settings.stopBits), GetParam().stopBits);
    EXPECT_EQ(settings.comPort, GetParam().comPort);
    // Skips the ten characters of the file name and the two digits after it, then takes five
    // two-digit fields: port, speed, data length, parity and stop bits. The last entries give 01
    // 04 07 02 02.
    EXPECT_EQ(envFileLines(envSettingFor(settings, EnvSetting{}))[0].substr(12, 10),
              GetParam().fields);
}

// Speed, parity and port are stored as their position, stop bits as position plus one, and data
// length as 8 for position 0 and 7 for the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreCommSelectionTest,
    ::testing::Values(
        StoreCase{"first_entries", {0, 0, 0, 0, 0}, 0, 0, DataBits::eight, 1, 0, "0000080001"},
        StoreCase{"last_entries", {4, 2, 1, 1, 1}, 4, 2, DataBits::seven, 2, 1, "0104070202"},
        // A list longer than the table's own keeps the same rules.
        StoreCase{"extra_entries", {5, 3, 2, 2, 2}, 5, 3, DataBits::seven, 3, 2, "0205070303"}),
    testing::rowName);

TEST(CommListTexts, extra_entry_shifts_the_later_lists) {
    // The compiled-in table with one more speed before the first "end".
    const std::map<int, std::string_view> table = {
        {440, "1200BPS"}, {441, "2400BPS"}, {442, "38400BPS"}, {443, "end"},  {444, "None"},
        {445, "end"},     {446, "8bit"},    {447, "end"},      {448, "1bit"}, {449, "end"},
        {450, "COM0"},    {451, "end"},     {452, "unused"}};
    const auto text = [&table](int base) {
        const auto found = table.find(base);
        return found == table.end() ? std::string_view() : found->second;
    };
    // The lists are found by their "end" entries, not by fixed numbers: the extra speed at 442
    // moves "None" to 444, and the text at 452, behind the fifth "end", lands in no list.
    EXPECT_THAT(commListTexts(text),
                ElementsAre(ElementsAre("1200BPS", "2400BPS", "38400BPS"), ElementsAre("None"),
                            ElementsAre("8bit"), ElementsAre("1bit"), ElementsAre("COM0")));
}

TEST(CommListTexts, host_table_fills_five_lists) {
    EXPECT_THAT(commListTexts(hostText),
                ElementsAre(ElementsAre("1200BPS", "2400BPS", "4800BPS", "9600BPS", "19200BPS"),
                            ElementsAre("None", "Odd", "Even"), ElementsAre("8bit", "7bit"),
                            ElementsAre("1bit", "2bit"), ElementsAre("COM0", "COM1")));
}

}  // namespace
}  // namespace vdhost
