/*
 * Checks how a job finds its table entry and what folder and file kind follow from it. The lookup
 * turns an HT ID into an index, and the folder and kind functions take that index. An index equal
 * to the entry count means that no entry applies and the host settings decide. The fixture fills
 * four entries that differ in what they leave open, and tests change them where they need another
 * table.
 */
#include "vdhost/job_lookup.h"

#include <gtest/gtest.h>

#include "support/job_record.h"
#include "support/row_name.h"

namespace vdhost {
namespace {

ConnInfo job(std::int32_t jobKind, std::int32_t sendKind = 0) {
    return testing::jobRecord("", jobKind, sendKind);
}

class JobLookupTest : public ::testing::Test {
  protected:
    // The entries are chosen for what they lack: the first is complete, the second has empty
    // folders and a blank kind, the third is the catch-all, and the fourth has a kind that was
    // never read. The fourth stands behind the catch-all on purpose.
    JobLookupTest() {
        settings.host.applicationDir = "APPDIR";
        settings.host.receiveDir = "RECVDIR";
        settings.host.transmitDir = "SENDDIR";
        settings.host.fileKind = FileKind::all;
        settings.htIdTable[0] = {"HT0001", "own_recv", "own_send", "otr"};
        settings.htIdTable[1] = {"HT0002", "", "", "   "};
        settings.htIdTable[2] = {"&&&&&&", "any_recv", "any_send", "LOD"};
        settings.htIdTable[3] = {"HT0003", "late_recv", "", {}};
        settings.htIdCount = 4;
    }

    SettingsState settings;
};

TEST_F(JobLookupTest, an_id_is_found_exactly_else_through_the_catch_all) {
    EXPECT_EQ(findTerminalIndex(settings, "HT0002"), 1);
    // The whole table is searched for an exact match before the catch-all counts; otherwise index
    // 2 would hide the entry at index 3.
    EXPECT_EQ(findTerminalIndex(settings, "HT0003"), 3);
    EXPECT_EQ(findTerminalIndex(settings, "ht0001"), 2);  // case counts
    EXPECT_EQ(findTerminalIndex(settings, "XX0000"), 2);
}

// The line library pads an ID shorter than 6 characters with blanks; the record brings it so.
TEST_F(JobLookupTest, a_short_id_is_found_with_the_blanks_the_line_pads_it_with) {
    settings.htIdTable[4] = {"HT7", "short_recv", "", {}};
    settings.htIdCount = 5;
    // The three blanks at the end are ignored, so this finds the entry HT7, and the unpadded ID
    // finds it as well.
    EXPECT_EQ(findTerminalIndex(settings, "HT7   "), 4);
    EXPECT_EQ(findTerminalIndex(settings, "HT7"), 4);
    EXPECT_EQ(findTerminalIndex(settings, "HT70  "), 2) << "only blanks at the end are padding";
    EXPECT_EQ(findTerminalIndex(settings, " HT7  "), 2);
}

TEST_F(JobLookupTest, an_id_without_entry_or_catch_all_gets_the_settings) {
    // Renaming the third entry takes the catch-all out of the table without changing the count.
    settings.htIdTable[2].htId = "HT0009";
    const std::int16_t k = findTerminalIndex(settings, "XX0000");

    EXPECT_EQ(k, settings.htIdCount);
    EXPECT_EQ(jobDirectory(settings, job(jobKindHtSends), k), "RECVDIR");
    EXPECT_EQ(jobDirectory(settings, job(jobKindHostSends), k), "SENDDIR");
    EXPECT_EQ(terminalFileKind(settings, k), "ALL");
}

TEST_F(JobLookupTest, a_full_table_without_a_match_stays_inside_it) {
    for (std::size_t k = 0; k < htIdTableSize; ++k) {
        // The IDs run from HT1000 to HT1127, so the ID looked up below matches none of them and
        // there is no catch-all either.
        settings.htIdTable[k] = {"HT" + std::to_string(1000 + k), "", "", "LOD"};
    }
    settings.htIdCount = htIdTableSize;

    const std::int16_t k = findTerminalIndex(settings, "XX0000");

    // 128 is one past the last slot. The folder and kind functions must compare the index with the
    // count before they touch the table.
    EXPECT_EQ(k, 128);
    EXPECT_EQ(jobDirectory(settings, job(jobKindHostSends), k), "SENDDIR");
    EXPECT_EQ(terminalFileKind(settings, k), "ALL");
}

struct DirectoryRow {
    const char* name;
    std::int16_t k;
    ConnInfo record;
    const char* directory;
};

class JobDirectoryTest : public JobLookupTest,
                         public ::testing::WithParamInterface<DirectoryRow> {};

TEST_P(JobDirectoryTest, comes_from_the_entry_or_the_settings) {
    EXPECT_EQ(jobDirectory(settings, GetParam().record, GetParam().k), GetParam().directory);
}

// Receiving is the job kind in which the HT sends. An empty folder in the entry falls back to the
// settings, field by field: index 3 has its own receive folder but transmits from SENDDIR. An
// application install uses the application folder even though entry 0 names one for sending, and
// the unknown job kind 7 is treated as a transmission.
INSTANTIATE_TEST_SUITE_P(
    Rows, JobDirectoryTest,
    ::testing::Values(DirectoryRow{"receive_own_dir", 0, job(jobKindHtSends), "own_recv"},
                      DirectoryRow{"receive_empty_dir", 1, job(jobKindHtSends), "RECVDIR"},
                      DirectoryRow{"receive_catch_all", 2, job(jobKindHtSends), "any_recv"},
                      DirectoryRow{"transmit_own_dir", 0, job(jobKindHostSends), "own_send"},
                      DirectoryRow{"transmit_empty_dir", 1, job(jobKindHostSends), "SENDDIR"},
                      DirectoryRow{"transmit_catch_all", 2, job(jobKindHostSends), "any_send"},
                      DirectoryRow{"transmit_never_read", 3, job(jobKindHostSends), "SENDDIR"},
                      DirectoryRow{"ap_install_own_dir", 0,
                                   job(jobKindHostSends, sendKindApInstall), "APPDIR"},
                      DirectoryRow{"unknown_job_kind_sends", 0, job(7), "own_send"}),
    testing::rowName);

// Both open forms, three blanks and never read, lead to the settings. A kind that is present comes
// back in the letter case of the file.
TEST_F(JobLookupTest, the_file_kind_falls_back_to_the_settings_when_left_open) {
    EXPECT_EQ(terminalFileKind(settings, 0), "otr");
    EXPECT_EQ(terminalFileKind(settings, 1), "ALL");  // three blanks
    EXPECT_EQ(terminalFileKind(settings, 2), "LOD");
    EXPECT_EQ(terminalFileKind(settings, 3), "ALL");  // never read: three NULs
}

}  // namespace
}  // namespace vdhost
