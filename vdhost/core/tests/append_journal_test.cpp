#include "vdhost/append_journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_files_test.h"
#include "support/row_name.h"
#include "test_support/file_size_limit.h"
#include "vdhost/job_files.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The letters repeat every 23 bytes, and a block of 512 is no multiple of 23 (it leaves 6). A
// block written twice or left out therefore shifts the letters behind it, which a text of one
// repeated letter would show only by its length.
std::string bytes(std::size_t size, char first) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = static_cast<char>(first + i % 23);
    }
    return text;
}

class AppendJournalTest : public testing::HostFilesTest {
  protected:
    // journal and jobFiles are members and are built before this body makes the folders, so their
    // constructors cannot count on TEMP being there.
    AppendJournalTest() {
        fs::create_directory(dir / "recv");
        fs::create_directory(dir / "TEMP");
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    AppendJournal journal{dir / "TEMP"};
    JobFiles jobFiles{files, path("TEMP")};
};

TEST_F(AppendJournalTest, keeps_a_record_until_it_is_finished) {
    const AppendRecord record{dir / "TEMP/LOG.DAT", dir / "recv/LOG.DAT", 4096};
    EXPECT_FALSE(journal.unfinished());
    // begin() and finish() give a value that is true on failure, hence ASSERT_FALSE for success.
    ASSERT_FALSE(journal.begin(record));
    EXPECT_EQ(journal.unfinished(), record);
    ASSERT_FALSE(journal.finish());
    EXPECT_FALSE(journal.unfinished());
}

// No size means that the destination did not exist, 0 that it was there without content. The
// second begin() also shows that a new record replaces one that was never finished.
TEST_F(AppendJournalTest, tells_a_new_destination_from_an_empty_one) {
    const AppendRecord fresh{dir / "TEMP/A", dir / "recv/A", std::nullopt};
    ASSERT_FALSE(journal.begin(fresh));
    EXPECT_EQ(journal.unfinished(), fresh);
    const AppendRecord empty{dir / "TEMP/A", dir / "recv/A", 0};
    ASSERT_FALSE(journal.begin(empty));
    EXPECT_EQ(journal.unfinished(), empty);
}

TEST_F(AppendJournalTest, takes_a_damaged_record_for_none) {
    // In turn: no lines, the destination missing, a size with a letter behind it, and no size.
    // "12x" must not pass as 12, because a wrong old size would misplace the append.
    for (const char* text : {"", "only one line\n", "a\nb\n12x\n", "a\nb\n"}) {
        dir.write("TEMP/.APPEND.JOURNAL", text);
        EXPECT_FALSE(journal.unfinished()) << text;
    }
}

// Where a kill -9 or a power cut stops an append of NEW onto recv/LOG.DAT ("old:"): what the
// disk holds then, journal record included.
struct CrashRow {
    const char* name;
    bool recorded;         // the record was written
    std::size_t appended;  // bytes of the file already on the destination
    bool sourceLeft;       // the received file is still in TEMP
};

class AppendAfterACrashTest : public AppendJournalTest,
                              public ::testing::WithParamInterface<CrashRow> {};

// In the row with 700 bytes the destination holds 704 bytes and the record says 4. That old size
// is what tells the earlier content from the part already appended; the file has to end at 1504
// bytes, not at 2204.
TEST_P(AppendAfterACrashTest, ends_with_the_old_bytes_and_the_file_once) {
    const CrashRow& row = GetParam();
    const std::string received = bytes(1500, 'a');
    const std::string old = "old:";
    dir.write("recv/LOG.DAT", old + received.substr(0, row.appended));
    if (row.sourceLeft) {
        dir.write("TEMP/LOG.DAT", received);
    }
    if (row.recorded) {
        ASSERT_FALSE(journal.begin({dir / "TEMP/LOG.DAT", dir / "recv/LOG.DAT", old.size()}));
    }

    EXPECT_EQ(jobFiles.completeUnfinishedAppend(), AppendResult::done);
    // The next reception lists TEMP as well: nothing may be appended a second time.
    EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::done);

    EXPECT_EQ(dir.read("recv/LOG.DAT"), old + received);
    EXPECT_FALSE(journal.unfinished());
    EXPECT_THAT(jobFiles.listFiles(path("TEMP")), IsEmpty());
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

// Without a record there is nothing to complete, and the normal append does all the work. In the
// last row the source is gone but the record is still there, so a missing source must count as
// done and not as an error.
INSTANTIATE_TEST_SUITE_P(Points, AppendAfterACrashTest,
                         ::testing::Values(CrashRow{"before_the_record", false, 0, true},
                                           CrashRow{"after_the_record", true, 0, true},
                                           CrashRow{"after_one_block", true, 512, true},
                                           CrashRow{"in_the_middle_of_a_block", true, 700, true},
                                           CrashRow{"after_the_last_byte", true, 1500, true},
                                           CrashRow{"after_the_source_was_deleted", true, 1500,
                                                    false}),
                         testing::rowName);

// The record has no old size, so "half" is the start of the interrupted append and not earlier
// content. Keeping it would give "halfhalf and the rest".
TEST_F(AppendJournalTest, a_crash_appending_to_a_new_destination_leaves_it_whole) {
    dir.write("recv/NEW.DAT", "half");
    dir.write("TEMP/NEW.DAT", "half and the rest");
    ASSERT_FALSE(journal.begin({dir / "TEMP/NEW.DAT", dir / "recv/NEW.DAT", std::nullopt}));

    EXPECT_EQ(jobFiles.completeUnfinishedAppend(), AppendResult::done);

    EXPECT_EQ(dir.read("recv/NEW.DAT"), "half and the rest");
    EXPECT_FALSE(journal.unfinished());
}

// A name with a leading dot marks a file still being received; appending it would put an
// incomplete file into recv.
TEST_F(AppendJournalTest, hidden_files_in_temp_are_never_appended) {
    dir.write("TEMP/.BIG.BIN.Ab12Cd", "first part of a file");
    dir.write("TEMP/LOG.DAT", "received");

    EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::done);

    EXPECT_THAT(jobFiles.listFiles(path("recv")), ElementsAre("LOG.DAT"));
    EXPECT_EQ(dir.read("TEMP/.BIG.BIN.Ab12Cd"), "first part of a file");
}

// A full disk: the box says so, the job fails, nothing is half appended and the received file
// waits in TEMP; once there is room the next reception appends it, once.
TEST_F(AppendJournalTest, a_full_disk_fails_the_append_and_the_next_one_completes_it) {
    const std::string old = bytes(300, 'A');
    dir.write("recv/DATA.DAT", old);
    dir.write("TEMP/DATA.DAT", bytes(2000, 'a'));
    prompt.script({PromptAnswer::ok});
    {
        // 300 old bytes and 2000 new ones pass the limit of 1000, so the append breaks off partway
        // and the destination has to go back to 300 bytes. The block ends the limit before the
        // second attempt.
        const test_support::FileSizeLimit limit(1000);
        EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::fatal);
    }
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_THAT(prompt.boxes[0].text, ::testing::HasSubstr("Not enough free area"));
    EXPECT_EQ(dir.read("recv/DATA.DAT"), old);
    EXPECT_FALSE(journal.unfinished());

    // The failed append has already closed its record, so this finds nothing to do and the next
    // call appends the whole file.
    EXPECT_EQ(jobFiles.completeUnfinishedAppend(), AppendResult::done);
    EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::done);
    EXPECT_EQ(dir.read("recv/DATA.DAT"), old + bytes(2000, 'a'));
}

TEST_F(AppendJournalTest, keeps_the_record_of_the_staged_reception) {
    ReceptionRecord record(dir / "TEMP");
    EXPECT_FALSE(record.get());
    for (const StagedReception& reception :
         {StagedReception{dir / "recv", "HT0001 7", false, JobCounts{3, 70000}},
          StagedReception{dir / "recv", "", true, std::nullopt}}) {
        ASSERT_FALSE(record.set(reception));
        EXPECT_EQ(record.get(), reception);
    }
    EXPECT_THAT(jobFiles.listFiles(path("TEMP")), ::testing::Each(::testing::StartsWith(".")));
    record.clear();
    EXPECT_FALSE(record.get());
}

// A record of a host that kept no counts still reads, as a job known by ID and number alone.
TEST_F(AppendJournalTest, reads_a_staged_reception_recorded_without_counts) {
    dir.write("TEMP/.APPEND.RECEPTION", (dir / "recv").string() + "\nHT0001 7\ncut short\n");
    EXPECT_EQ(ReceptionRecord(dir / "TEMP").get(),
              (StagedReception{dir / "recv", "HT0001 7", false, std::nullopt}));
}

// What a killed or failed run left in TEMP (LOG.DAT of 6 bytes, staged for recv), settled at the
// next start (no fallback, no job) or before the next reception (its folder and job).
struct LeftRow {
    const char* name;
    std::optional<StagedReception> recorded;  // with the folder's name, relative to the test's
    std::optional<std::string> fallback;
    ReceptionJob job;
    std::string landsIn;  // where LOG.DAT is appended; empty: it waits in TEMP
};

class LeftFilesTest : public AppendJournalTest, public ::testing::WithParamInterface<LeftRow> {};

TEST_P(LeftFilesTest, go_onto_the_files_of_their_own_folder_once) {
    const LeftRow& row = GetParam();
    fs::create_directory(dir / "other");
    dir.write("TEMP/LOG.DAT", "staged");
    dir.write("TEMP/.LOG.DAT.Ab12Cd", "half");
    if (row.recorded && !row.recorded->whole) {
        ASSERT_FALSE(ReceptionRecord(dir / "TEMP")
                         .set({dir / row.recorded->folder, row.recorded->job,
                               row.recorded->complete, std::nullopt}));
    } else if (row.recorded) {
        const ReceptionJob first{row.recorded->job, *row.recorded->whole};
        ASSERT_EQ(jobFiles.recordReception(path(row.recorded->folder.string()), first,
                                           row.recorded->complete),
                  AppendResult::done);
    }
    const std::optional<std::string> fallback =
        row.fallback ? std::optional(path(*row.fallback)) : std::nullopt;

    EXPECT_EQ(jobFiles.settleLeftFiles(fallback, row.job), AppendResult::done);

    for (const char* folder : {"recv", "other"}) {
        EXPECT_EQ(fs::exists(dir / folder / "LOG.DAT"), row.landsIn == folder) << folder;
    }
    EXPECT_EQ(fs::exists(dir / "TEMP/LOG.DAT"), row.landsIn.empty());
    EXPECT_EQ(dir.read("TEMP/.LOG.DAT.Ab12Cd"), "half") << "a temporary is no received file";
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

// The staged job: LOG.DAT (6 bytes) and a file of 4 bytes still to come.
const StagedReception complete{"recv", "HT0001 1", true, JobCounts{2, 10}};
const StagedReception cutShort{"recv", "HT0001 1", false, JobCounts{2, 10}};
// The same job sent again: the 4-byte file, or LOG.DAT as well when its end never reached the HT.
const ReceptionJob sentAgain{"HT0001 1", {1, 4}};
const ReceptionJob sentAgainWithLastFile{"HT0001 1", {2, 10}};
// A new job under the same ID and number (an HT reset, or two HTs set up alike).
const ReceptionJob newJobOfTheSameNumber{"HT0001 1", {2, 7000}};
const ReceptionJob newJobOfTheSameNumberAndCount{"HT0001 1", {1, 5}};

INSTANTIATE_TEST_SUITE_P(
    Settled, LeftFilesTest,
    ::testing::Values(
        LeftRow{"complete_at_the_start", complete, std::nullopt, {}, "recv"},
        LeftRow{"cut_short_at_the_start_wait_for_their_ht", cutShort, std::nullopt, {}, ""},
        LeftRow{"cut_short_wait_for_the_same_job_sent_again", cutShort, "recv", sentAgain, ""},
        LeftRow{"cut_short_wait_for_the_same_job_sending_its_last_file_again", cutShort, "recv",
                sentAgainWithLastFile, ""},
        LeftRow{"cut_short_wait_for_the_same_job_said_delivered", cutShort, "recv",
                ReceptionJob{"HT0001 1", {2, 10}, true}, ""},
        LeftRow{"cut_short_before_a_new_job_of_the_same_number", cutShort, "recv",
                newJobOfTheSameNumber, "recv"},
        LeftRow{"cut_short_before_a_new_job_of_the_same_number_and_count", cutShort, "recv",
                newJobOfTheSameNumberAndCount, "recv"},
        LeftRow{"cut_short_recorded_without_counts_wait_for_its_number",
                StagedReception{"recv", "HT0001 1", false, std::nullopt}, "recv",
                newJobOfTheSameNumber, ""},
        LeftRow{"cut_short_before_another_job", cutShort, "other", {"HT0002 4", {1, 4}}, "recv"},
        LeftRow{"cut_short_before_the_same_job_into_another_folder", cutShort, "other", sentAgain,
                "recv"},
        LeftRow{"complete_before_the_same_job", complete, "recv", sentAgain, "recv"},
        LeftRow{"cut_short_of_jobs_without_numbers",
                StagedReception{"recv", "", false, JobCounts{2, 10}},
                "recv",
                {"", {1, 4}},
                "recv"},
        LeftRow{
            "unrecorded_before_a_reception", std::nullopt, "other", {"HT0002 4", {1, 4}}, "other"},
        LeftRow{"unrecorded_at_the_start_wait", std::nullopt, std::nullopt, {}, ""}),
    testing::rowName);

// A try after a cut keeps the counts of the job's first try: a third try is judged by them too.
TEST_F(AppendJournalTest, the_same_job_sent_again_keeps_its_first_counts) {
    dir.write("TEMP/LOG.DAT", "staged");
    ASSERT_EQ(jobFiles.recordReception(path("recv"), {"HT0001 1", {2, 10}}, false),
              AppendResult::done);
    ASSERT_EQ(jobFiles.settleLeftFiles(path("recv"), sentAgain), AppendResult::done);
    ASSERT_EQ(jobFiles.recordReception(path("recv"), sentAgain, false), AppendResult::done);
    EXPECT_EQ(ReceptionRecord(dir / "TEMP").get()->whole, (JobCounts{2, 10}));
}

}  // namespace
}  // namespace vdhost
