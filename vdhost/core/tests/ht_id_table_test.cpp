/*
 * Checks how the bytes of an HT ID file become table entries and how a load puts them into the
 * settings. The parsing tests hand byte strings straight to the parser and compare the entries it
 * counts, then try the limit of 128 and the clearing on a reload. The loading tests work on a
 * temporary folder through a fixture that brings the file access and a scripted prompt: the
 * answers are laid down before the load, and the boxes shown are examined after it.
 */
#include "vdhost/ht_id_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_files_test.h"
#include "support/row_name.h"
#include "vdhost/env_file.h"
#include "vdhost/fatal_error.h"
#include "vdhost/guarded_files.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Three NULs mark a file kind the parser never reached. Three blanks are something else: a kind
// that was read and found empty.
const std::string neverRead(3, '\0');

HtIdEntry entry(std::string id, std::string recv, std::string trans, std::string kind) {
    HtIdEntry e{std::move(id), std::move(recv), std::move(trans), {}};
    // A kind equal to neverRead is not assigned, so the field keeps its initial value, just as in
    // an entry the parser left unfinished.
    if (kind != neverRead) {
        e.fileKind = kind;
    }
    return e;
}

struct TableCase {
    const char* name;
    std::string bytes;
    std::vector<HtIdEntry> entries;  // the counted entries
};

class ParseHtIdTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ParseHtIdTableTest, reads_the_counted_entries) {
    HtIdTable table;
    const std::int16_t count = parseHtIdTable(GetParam().bytes, table);
    // This has to stop the test on a mismatch, because the count bounds the range compared next
    // and the slots behind it are not part of the result.
    ASSERT_EQ(static_cast<std::size_t>(count), GetParam().entries.size());
    EXPECT_THAT(std::vector<HtIdEntry>(table.begin(), table.begin() + count),
                ElementsAreArray(GetParam().entries));
}

// Fields are read on across line ends, so an entry short of one takes it from the next line: after
// A,r,t the kind becomes B, padded to three characters, and r2, t2, OTR make the next entry. At
// the end of the file B2,rd still counts, a lone B2 does not. An empty kind before a line end
// reads as three blanks, but stays never read where the file ends. The row with NUL bytes passes a
// length, since a plain literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseHtIdTableTest,
    ::testing::Values(
        TableCase{
            "default_file", "hostpcid.inf\r\n&&&&&&,,,\r\n", {entry("&&&&&&", "", "", "   ")}},
        TableCase{"title_only", "hostpcid.inf\r\n", {}}, TableCase{"empty_file", "", {}},
        TableCase{"lone_id_last", "t\r\nA1,r,t,LOD\r\nB2\r\n", {entry("A1", "r", "t", "LOD")}},
        TableCase{"id_and_dir_last",
                  "t\r\nA1,r,t,LOD\r\nB2,rd\r\n",
                  {entry("A1", "r", "t", "LOD"), entry("B2", "rd", "", neverRead)}},
        TableCase{
            "blank_line_ends_table", "t\r\nA,,,\r\n\r\nB,,,\r\n", {entry("A", "", "", "   ")}},
        TableCase{"three_fields_shift_the_rest",
                  "t\r\nA,r,t\r\nB,r2,t2,OTR\r\n",
                  {entry("A", "r", "t", "B  "), entry("r2", "t2", "OTR", neverRead)}},
        TableCase{"quoted_fields",
                  "t\r\n\"A,1\",\" dir \",x\"y\",lod\r\n",
                  {entry("A,1", " dir ", "x\"y\"", "lod")}},
        TableCase{"text_after_closing_quote_dropped",
                  "t\r\n\"A\"junk,r,t,ALL\r\n",
                  {entry("A", "r", "t", "ALL")}},
        TableCase{"quote_never_closes",
                  "t\r\nA,\"never closed,,,\r\n",
                  {entry("A", "never closed,,,\r\n", "", neverRead)}},
        TableCase{"blanks_around_fields",
                  "t\r\n  A1 , r d ,t,  LOD \r\n",
                  {entry("A1", "r d", "t", "LOD")}},
        TableCase{"kind_cut_to_three", "t\r\nA,,,lodx\r\n", {entry("A", "", "", "lod")}},
        TableCase{"lf_line_ends",
                  "t\nA,,,\nB,,,\n",
                  {entry("A", "", "", "   "), entry("B", "", "", "   ")}},
        TableCase{"cr_line_ends_and_no_last_line_end",
                  "t\rA,,,\rB,,,",
                  {entry("A", "", "", "   "), entry("B", "", "", neverRead)}},
        TableCase{"nul_bytes",
                  std::string("t\r\nA\0,\0,,\r\n", 12),
                  {entry(std::string("A\0", 2), std::string("\0", 1), "", "   ")}}),
    testing::rowName);

// Builds a title line and then count complete entries, ID0 onwards, so the entry at index k
// carries the ID with number k.
std::string entries(int count) {
    std::string bytes = "hostpcid.inf\r\n";
    for (int i = 0; i < count; ++i) {
        bytes += "ID" + std::to_string(i) + ",r,t,LOD\r\n";
    }
    return bytes;
}

TEST(ParseHtIdTableSize, stops_after_128_entries) {
    HtIdTable table;
    EXPECT_EQ(parseHtIdTable(entries(130), table), 128);
    // Index 127 is the last slot, and ID127 in it shows that the first 128 entries are kept rather
    // than the last ones.
    EXPECT_EQ(table[127].htId, "ID127");
    EXPECT_EQ(parseHtIdTable(entries(10000), table), 128);
}

TEST(ParseHtIdTableSize, tells_entries_left_out_beyond_the_128th) {
    HtIdTable table;
    EXPECT_FALSE(readHtIdTable(entries(128), table).entriesLeftOut);
    // The blank line after entry 128 ends the table, so it must not be taken for a 129th entry
    // that was dropped.
    EXPECT_FALSE(readHtIdTable(entries(128) + "\r\n", table).entriesLeftOut) << "an empty ID ends";
    EXPECT_FALSE(readHtIdTable(entries(3), table).entriesLeftOut);
    const HtIdTableRead read = readHtIdTable(entries(129), table);
    EXPECT_EQ(read.count, 128);
    EXPECT_TRUE(read.entriesLeftOut);
}

// The first parse fills slots 0 to 2 and the second only slot 0. Slot 1 must be back at its
// initial value, or an old ID would linger behind the new count.
TEST(ParseHtIdTableSize, a_reload_forgets_the_previous_table) {
    HtIdTable table;
    parseHtIdTable(entries(3), table);
    EXPECT_EQ(parseHtIdTable("t\r\nA,r\r\n", table), 1);
    EXPECT_EQ(table[0], entry("A", "r", "", neverRead));
    EXPECT_EQ(table[1], HtIdEntry{});
}

class LoadHtIdTableTest : public testing::HostFilesTest {
  protected:
    // Pointing the host settings at the temporary folder makes the default HT ID file name resolve
    // there.
    LoadHtIdTableTest() { state.host = defaultHostSettings(dir.path().string()); }

    SettingsState state;
};

// The new file is read back like an existing one: the catch-all entry is counted, and its empty
// kind gives three blanks rather than the never-read value.
TEST_F(LoadHtIdTableTest, creates_a_missing_file_with_the_catch_all_entry) {
    loadHtIdTable(state, files);
    EXPECT_EQ(dir.read("HOSTPCID.INF"), "hostpcid.inf\r\n&&&&&&,,,\r\n");
    ASSERT_EQ(state.htIdCount, 1);
    EXPECT_EQ(state.htIdTable[0], entry("&&&&&&", "", "", "   "));
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(LoadHtIdTableTest, reads_a_file_whatever_the_letter_case_of_its_name) {
    dir.write("hostpcid.inf", "title\r\nHT0001,in,out,LOD\r\n");
    loadHtIdTable(state, files);
    ASSERT_EQ(state.htIdCount, 1);
    EXPECT_EQ(state.htIdTable[0], entry("HT0001", "in", "out", "LOD"));
    // Listed, not looked up: a file system that ignores letter case would find either name.
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(dir.path())) {
        names.push_back(file.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"hostpcid.inf"}) << "a second file was made";
}

TEST_F(LoadHtIdTableTest, entries_beyond_the_128th_are_left_out_with_a_box_saying_so) {
    dir.write("HOSTPCID.INF", entries(129));
    // The answer must be scripted before the load, which shows its box while it runs.
    prompt.script({PromptAnswer::ok});
    loadHtIdTable(state, files);
    EXPECT_EQ(state.htIdCount, 128);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text,
              "The HT ID file holds more than 128 entries; the entries after the 128th are not "
              "used\rHOSTPCID.INF");
}

// "HT\0X" would reach the line library as "HT" and serve that HT with this entry's folders.
TEST_F(LoadHtIdTableTest, an_id_holding_a_nul_byte_is_left_out_and_said) {
    // The length is spelled out because the literal holds a NUL: 7 bytes of title, then entries of
    // 12, 10 and 12 bytes, 41 in all.
    dir.write("HOSTPCID.INF",
              std::string("title\r\nHT0001,a,,\r\nHT\0X,b,,\r\nHT0003,c,,\r\n", 41));
    prompt.script({PromptAnswer::ok});
    loadHtIdTable(state, files);
    ASSERT_EQ(state.htIdCount, 2);
    EXPECT_EQ(state.htIdTable[0].htId, "HT0001");
    // The entries behind the dropped one move up, so HT0003 sits at index 1, while the box below
    // counts by place in the file and speaks of entry 2.
    EXPECT_EQ(state.htIdTable[1].htId, "HT0003");
    EXPECT_EQ(state.htIdTable[1].recvDir, "c");
    EXPECT_EQ(state.htIdTable[2], HtIdEntry{});
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].title, "VARDOMAT");
    EXPECT_EQ(prompt.boxes[0].text,
              "HT ID entry 2 is left out: its ID holds a NUL byte\rHOSTPCID.INF");
}

// The file named inside a missing directory: creating it fails with ENOENT, reported as "No Pass".
TEST_F(LoadHtIdTableTest, a_file_that_cannot_be_created_ends_the_program) {
    state.host.htIdFile = "nodir\\HOSTPCID.INF";
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(loadHtIdTable(state, files), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "No Pass\rnodir\\HOSTPCID.INF");
}

}  // namespace
}  // namespace vdhost
