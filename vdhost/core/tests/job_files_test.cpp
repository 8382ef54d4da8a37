/*
 * Checks the file work around a job: staging what the host sends, counting it, and appending what
 * was received to its destination. The fixture lays out a send, a recv and a TEMP folder, and the
 * tests pass these to one JobFiles object. Staging copies the files of the wanted kind into a
 * folder below TEMP, and the matching removal is called with the same record and kind afterwards.
 * Appending moves files from TEMP to recv. Failures are provoked in the file system itself, and
 * both the answers and the boxes go through the scripted prompt.
 */
#include "vdhost/job_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_files_test.h"
#include "support/job_record.h"
#include "support/row_name.h"
#include "support/unix_socket_file.h"
#include "test_support/file_size_limit.h"
#include "vdhost/fatal_error.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

ConnInfo transmission(std::int32_t sendKind = 0) {
    return testing::jobRecord("", jobKindHostSends, sendKind);
}

// The names in send mix upper and lower case on purpose, and the sizes 4, 2, 3 and 5 differ, so
// that a total tells which files were counted.
class JobFilesTest : public testing::HostFilesTest {
  protected:
    JobFilesTest() {
        fs::create_directory(dir / "send");
        fs::create_directory(dir / "recv");
        fs::create_directory(dir / "TEMP");
        dir.write("send/A.LOD", "aaaa");
        dir.write("send/b.lod", "bb");
        dir.write("send/c.txt", "ccc");
        dir.write("send/D.Map", "ddddd");
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::vector<std::string> namesIn(const std::string& folder) {
        return jobFiles.listFiles(path(folder));
    }

    // A member is initialised before the constructor body runs, so this gets the path of TEMP
    // while the folder does not exist yet.
    JobFiles jobFiles{files, path("TEMP")};
};

struct KindRow {
    const char* name;
    const char* kind;
    std::vector<std::string> staged;  // empty: sent straight from the source
};

class StageFilesTest : public JobFilesTest, public ::testing::WithParamInterface<KindRow> {};

// The same record and kind go to both calls, and an unknown kind still gets the staging folder,
// only with nothing in it. The source is listed before and after, because the removal may touch
// nothing but the copies.
TEST_P(StageFilesTest, copies_the_kind_and_removes_the_copies_again) {
    const KindRow& row = GetParam();
    const std::vector<std::string> source = namesIn("send");

    const std::optional<std::string> from =
        jobFiles.stageFiles(transmission(), path("send"), row.kind);

    ASSERT_TRUE(from.has_value());
    EXPECT_EQ(*from, jobFiles.stagingDir());
    EXPECT_THAT(jobFiles.listFiles(*from), ElementsAreArray(row.staged));
    jobFiles.removeStagedFiles(transmission(), row.kind);
    EXPECT_THAT(jobFiles.listFiles(*from), IsEmpty());
    EXPECT_EQ(namesIn("send"), source);
    EXPECT_EQ(dir.read("send/A.LOD"), "aaaa");
}

// The kind is compared without regard to letter case. LOD takes the files ending in .lod and OTR
// the remaining ones, and the copies get upper-cased names: b.lod is staged as B.LOD.
INSTANTIATE_TEST_SUITE_P(FileKinds, StageFilesTest,
                         ::testing::Values(KindRow{"LOD", "LOD", {"A.LOD", "B.LOD"}},
                                           KindRow{"lod", "lod", {"A.LOD", "B.LOD"}},
                                           KindRow{"OTR", "OTR", {"C.TXT", "D.MAP"}},
                                           KindRow{"oTr", "oTr", {"C.TXT", "D.MAP"}},
                                           KindRow{"unknown", "XYZ", {}},
                                           KindRow{"never_read", "\0\0\0", {}}),
                         testing::rowName);

// Here the folder handed back is the source, so the removal that follows has to do nothing, or it
// would delete the user's own files. An application install goes this way even when its kind is
// LOD.
TEST_F(JobFilesTest, all_and_application_installs_send_from_the_source_itself) {
    for (const auto& [kind, record] :
         {std::pair{"ALL", transmission()}, std::pair{"aLl", transmission()},
          std::pair{"LOD", transmission(sendKindApInstall)}}) {
        EXPECT_EQ(jobFiles.stageFiles(record, path("send"), kind), path("send")) << kind;
        jobFiles.removeStagedFiles(record, kind);
    }
    EXPECT_FALSE(fs::exists(jobFiles.stagingDir()));
    EXPECT_EQ(namesIn("send").size(), 4u);
}

TEST_F(JobFilesTest, staging_never_touches_received_files_waiting_in_temp) {
    // The staged copy of c.txt is also called C.TXT. Without a folder of its own below TEMP it
    // would overwrite this received file.
    dir.write("TEMP/C.TXT", "received, not yet appended");
    // A leftover from an earlier run has to be gone before the copies are listed, or it would be
    // sent along with the job.
    dir.write("TEMP/SEND/OLD.TXT", "left by an interrupted run");

    const auto from = jobFiles.stageFiles(transmission(), path("send"), "OTR");
    ASSERT_TRUE(from);
    EXPECT_THAT(jobFiles.listFiles(*from), ElementsAre("C.TXT", "D.MAP"));
    jobFiles.removeStagedFiles(transmission(), "OTR");

    EXPECT_EQ(dir.read("TEMP/C.TXT"), "received, not yet appended");
}

TEST_F(JobFilesTest, a_name_with_wildcards_is_removed_alone) {
    // The star is an ordinary character of this file name, not a pattern, and the removal has to
    // cope with it as such.
    dir.write("send/X*.TXT", "x");
    ASSERT_TRUE(jobFiles.stageFiles(transmission(), path("send"), "OTR"));
    jobFiles.removeStagedFiles(transmission(), "OTR");
    EXPECT_THAT(jobFiles.listFiles(jobFiles.stagingDir()), IsEmpty());
    EXPECT_EQ(dir.read("send/X*.TXT"), "x");
}

// Staged under upper-cased names, "b.lod" and "B.LOD" would be one copy with one content.
TEST_F(JobFilesTest, names_differing_only_in_letter_case_refuse_the_job_and_stage_nothing) {
    // This needs a file system that tells letter case apart; elsewhere the write would replace
    // b.lod and leave no clash to find.
    dir.write("send/B.LOD", "other");
    prompt.script({PromptAnswer::ok});

    // An empty optional means the job is refused and the program goes on, in contrast to a copy
    // that fails, which throws FatalError.
    EXPECT_EQ(jobFiles.stageFiles(transmission(), path("send"), "LOD"), std::nullopt);

    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text,
              "Two files to send differ only in letter case; nothing was sent\rB.LOD, b.lod");
    EXPECT_THAT(namesIn("TEMP/SEND"), IsEmpty());
    EXPECT_EQ(dir.read("send/b.lod"), "bb");
    EXPECT_EQ(dir.read("send/B.LOD"), "other");
}

TEST_F(JobFilesTest, a_failed_copy_is_reported_with_its_file) {
    fs::create_directories(dir / "TEMP" / "SEND" / "A.LOD");  // the copy cannot replace a folder
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(jobFiles.stageFiles(transmission(), path("send"), "LOD"), FatalError);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_THAT(prompt.boxes[0].text, ::testing::HasSubstr("A.LOD"));
}

// For an install D.Map and e.map drop out, which leaves 4 + 2 + 3 = 9 bytes in 3 files. The plain
// transmission counts 5 files with 20 bytes.
TEST_F(JobFilesTest, counting_an_install_leaves_out_map_files_in_any_case) {
    dir.write("send/e.map", "eeeeee");

    const auto install = jobFiles.countFiles(transmission(sendKindApInstall), path("send"));
    const auto plain = jobFiles.countFiles(transmission(), path("send"));

    ASSERT_TRUE(install && plain);
    EXPECT_EQ(install->fileCount, 3);
    EXPECT_EQ(install->totalBytes, 4 + 2 + 3);
    EXPECT_EQ(plain->fileCount, 5);
    EXPECT_EQ(plain->totalBytes, 4 + 2 + 3 + 5 + 6);
}

struct AppendRow {
    const char* name;
    std::size_t size;
};

class AppendReceivedTest : public JobFilesTest, public ::testing::WithParamInterface<AppendRow> {};

// The text runs through 23 characters again and again. As 1024 % 23 is 12, a block of 1024 bytes
// lost or written twice would shift the pattern and show in a comparison.
std::string bytes(std::size_t size, char first) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = static_cast<char>(first + i % 23);
    }
    return text;
}

// One received file meets an existing data.dat and is added to it under the name already there;
// the other has no counterpart and is created with its name in upper case. With size 0 the new
// file must still appear.
TEST_P(AppendReceivedTest, adds_exactly_the_received_bytes_and_empties_temp) {
    const std::string received = bytes(GetParam().size, 'a');
    dir.write("recv/data.dat", "old:");
    dir.write("TEMP/DATA.DAT", received);
    dir.write("TEMP/new.txt", received);

    EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::done);

    EXPECT_EQ(dir.read("recv/data.dat"), "old:" + received);  // whatever the letter case
    EXPECT_EQ(dir.read("recv/NEW.TXT"), received);
    EXPECT_THAT(namesIn("recv"), ElementsAre("NEW.TXT", "data.dat"));
    EXPECT_THAT(namesIn("TEMP"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppendReceivedTest,
                         ::testing::Values(AppendRow{"empty", 0}, AppendRow{"bytes_1000", 1000},
                                           AppendRow{"bytes_1024", 1024},
                                           AppendRow{"bytes_1537", 1537}),
                         testing::rowName);

TEST_F(JobFilesTest, an_append_given_up_keeps_the_received_file_and_the_destination) {
    dir.write("TEMP/DATA.DAT", "received");
    dir.write("TEMP/OTHER.DAT", "other");
    const testing::UnixSocketFile socket(dir / "recv" / "DATA.DAT");  // opening it fails (68)
    // One box for the first failure and one for the failed retry. The cancel gives up this file
    // alone, so OTHER.DAT is still appended.
    prompt.script({PromptAnswer::retry, PromptAnswer::cancel});

    EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::failed);

    EXPECT_EQ(prompt.boxes.size(), 2u);
    EXPECT_EQ(dir.read("TEMP/DATA.DAT"), "received");
    EXPECT_EQ(dir.read("recv/OTHER.DAT"), "other");
    EXPECT_THAT(namesIn("TEMP"), ElementsAre("DATA.DAT"));
}

TEST_F(JobFilesTest, a_write_failing_part_way_leaves_no_half_appended_destination) {
    // Upper-case letters here and lower-case ones in the received file keep the two contents apart
    // in a failed check.
    const std::string old = bytes(300, 'A');
    dir.write("recv/DATA.DAT", old);
    dir.write("TEMP/DATA.DAT", bytes(2000, 'a'));
    prompt.script({PromptAnswer::ok});

    {
        // The destination already holds 300 bytes, so about 700 of the 2000 fit before the write
        // fails. The braces end the limit before the files are examined.
        const test_support::FileSizeLimit limit(1000);
        // The error's box ends the program; the caller releases the HTs first.
        EXPECT_EQ(jobFiles.appendReceivedFiles(path("recv"), path("TEMP")), AppendResult::fatal);
    }

    // The destination must be back at its old length and the received file still whole, so that
    // the append can be done again later without doubling bytes.
    EXPECT_EQ(dir.read("recv/DATA.DAT"), old);
    EXPECT_EQ(dir.read("TEMP/DATA.DAT"), bytes(2000, 'a'));
    ASSERT_EQ(prompt.boxes.size(), 1u);
}

}  // namespace
}  // namespace vdhost
