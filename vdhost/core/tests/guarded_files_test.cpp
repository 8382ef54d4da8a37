#include "vdhost/guarded_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_files_test.h"
#include "support/row_name.h"
#include "support/unix_socket_file.h"
#include "vdhost/fatal_error.h"
#include "vdhost/file_search.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GuardedFilesTest : public testing::HostFilesTest {
  protected:
    // b.LOD is written before a.txt, so a listing in name order cannot come from the order of
    // creation. The mixed letter case lets the tests show that patterns match without regard to
    // case.
    GuardedFilesTest() {
        fs::create_directory(dir / "data");
        fs::create_directory(dir / "data" / "sub");
        dir.write("data/b.LOD", "b");
        dir.write("data/a.txt", "a");
        fs::create_directory(dir / "empty");
    }

    // The search position is kept in files, not here: findFirst starts a search, findNext
    // continues it, and an empty name marks the end. Nothing inside the loop may start another
    // search, or the rest of this one is lost.
    std::vector<std::string> walk(std::string_view pattern, int attributes) {
        std::vector<std::string> names;
        for (std::string name = files.findFirst(pattern, attributes); !name.empty();
             name = files.findNext()) {
            names.push_back(name);
        }
        return names;
    }
};

TEST_F(GuardedFilesTest, find_walks_plain_files_in_name_order) {
    // The three patterns also show that a backslash separates folders like a slash, that *.lod
    // matches b.LOD, and that a path ending in a slash lists the whole folder. The directory sub
    // is left out each time.
    EXPECT_THAT(walk("data/*.*", plainFilesOnly), ElementsAre("a.txt", "b.LOD"));
    EXPECT_THAT(walk("data\\*.lod", plainFilesOnly), ElementsAre("b.LOD"));
    EXPECT_THAT(walk("data/", plainFilesOnly), ElementsAre("a.txt", "b.LOD"));
}

TEST_F(GuardedFilesTest, find_with_the_directory_attribute_lists_directories_too) {
    // The attribute adds directories to the plain files instead of selecting directories alone.
    EXPECT_THAT(walk("data/*.*", directoryAttribute),
                ElementsAre(".", "..", "a.txt", "b.LOD", "sub"));
}

TEST_F(GuardedFilesTest, find_in_a_missing_place_finds_nothing_silently) {
    // A missing folder, a path that runs through a plain file and an empty pattern all end the
    // search with an empty name, the same result as a folder without matches.
    EXPECT_EQ(files.findFirst("missing/*.*", plainFilesOnly), "");
    EXPECT_EQ(files.findFirst("data/a.txt/x", plainFilesOnly), "");
    EXPECT_EQ(files.findFirst("", directoryAttribute), "");
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(GuardedFilesTest, each_existence_test_starts_a_new_search) {
    // This search still has "..", a.txt, b.LOD and sub to give. existsFile replaces it with a
    // search whose single match is b.LOD, so the next findNext returns an empty name and not "..".
    EXPECT_EQ(files.findFirst("data/*.*", directoryAttribute), ".");
    EXPECT_TRUE(files.existsFile("data/*.lod"));
    EXPECT_EQ(files.findNext(), "");
}

TEST_F(GuardedFilesTest, exists_dir_finds_any_name_and_exists_file_only_plain_files) {
    EXPECT_TRUE(files.existsDir("data"));
    EXPECT_TRUE(files.existsDir("data/"));
    EXPECT_TRUE(files.existsDir("empty/"));
    // A true answer means only that something of that name was found, so a caller cannot conclude
    // from it that the path is a directory.
    EXPECT_TRUE(files.existsDir("data/a.txt"));
    EXPECT_FALSE(files.existsDir("missing"));
    EXPECT_FALSE(files.existsDir(""));
    EXPECT_TRUE(files.existsFile("data/A.TXT"));
    EXPECT_FALSE(files.existsFile("data/sub"));
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

// A symbolic link to itself makes listing through it fail with ELOOP: error 75, a fatal one.
TEST_F(GuardedFilesTest, a_fatal_search_error_ends_the_program_but_exists_dir_answers_false) {
    fs::create_symlink("loop", dir / "loop");
    prompt.script({PromptAnswer::ok, PromptAnswer::ok});
    EXPECT_FALSE(files.existsDir("loop/x"));
    EXPECT_THROW(files.findFirst("loop/*.*", plainFilesOnly), FatalError);
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_EQ(prompt.boxes[0].text, "Pass error\rloop/x");
    EXPECT_EQ(prompt.boxes[1].text, "Pass error\rloop/*.*");
}

// A directory name longer than the file system allows fails with ENAMETOOLONG: error 52.
TEST_F(GuardedFilesTest, a_name_too_long_is_a_bad_file_name) {
    const std::string pattern = std::string(300, 'x') + "/*.*";
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(files.existsFile(pattern), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "File nume/number error\r" + pattern);
}

TEST_F(GuardedFilesTest, make_dir_creates_and_accepts_an_existing_directory) {
    files.makeDir("TEMP");
    // The second call finds the directory made by the first and must accept it without a box.
    files.makeDir("TEMP");
    EXPECT_TRUE(fs::is_directory(dir / "TEMP"));
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

struct MakeDirFailure {
    const char* name;
    std::string path;
    std::string text;
};

class MakeDirFailureTest : public GuardedFilesTest,
                           public ::testing::WithParamInterface<MakeDirFailure> {};

// Real failures: ENOENT for a missing parent, ENOTDIR through a file, EEXIST for a file.
TEST_P(MakeDirFailureTest, shows_the_error_and_ends) {
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(files.makeDir(GetParam().path), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, GetParam().text);
}

// A missing parent and a file in the parent's place give the same message. Only a plain file under
// the final name gets its own, since a directory there is accepted.
INSTANTIATE_TEST_SUITE_P(
    Paths, MakeDirFailureTest,
    ::testing::Values(MakeDirFailure{"missing_parent", "missing/TEMP", "No Pass\rmissing/TEMP"},
                      MakeDirFailure{"parent_is_a_file", "data/a.txt/TEMP",
                                     "No Pass\rdata/a.txt/TEMP"},
                      MakeDirFailure{"file_of_that_name", "data/a.txt",
                                     "A file of same name exists already\rdata/a.txt"}),
    testing::rowName);

TEST_F(GuardedFilesTest, delete_file_removes_every_match_and_ignores_a_missing_file) {
    dir.write("data/c.lod", "c");
    // Both b.LOD and c.lod match, which leaves a.txt as the only plain file.
    files.deleteFile("data/*.LOD");
    EXPECT_THAT(walk("data/*.*", plainFilesOnly), ElementsAre("a.txt"));
    files.deleteFile("data/gone.txt");
    // A directory is not a match for deletion, so it stays and no error is shown.
    files.deleteFile("data/sub");
    EXPECT_TRUE(fs::is_directory(dir / "data" / "sub"));
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

struct MissingPlaceCase {
    const char* name;
    std::string path;
    std::string text;
};

class MissingPlaceTest : public GuardedFilesTest,
                         public ::testing::WithParamInterface<MissingPlaceCase> {};

// A missing folder is "No Pass" (76), a missing file in an existing folder "No file name" (53).
TEST_P(MissingPlaceTest, opening_shows_which_part_is_missing_and_ends) {
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(files.openTextFile(GetParam().path), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, GetParam().text);
}

// In the last row data exists but data/gone does not, so the folder is reported and not the file.
INSTANTIATE_TEST_SUITE_P(
    Paths, MissingPlaceTest,
    ::testing::Values(
        MissingPlaceCase{"missing_file", "data/gone.txt", "No file name\rdata/gone.txt"},
        MissingPlaceCase{"missing_folder", "gone/a.txt", "No Pass\rgone/a.txt"},
        MissingPlaceCase{"missing_nested_folder", "data/gone/a.txt", "No Pass\rdata/gone/a.txt"}),
    testing::rowName);

TEST_F(GuardedFilesTest, delete_file_in_a_missing_folder_shows_no_pass_and_ends) {
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(files.deleteFile("gone/*.*"), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "No Pass\rgone/*.*");
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class ReadLineTest : public GuardedFilesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineTest, ends_lines_at_cr_lf_cr_or_lf) {
    TextFile file = TextFile::fromBytes(GetParam().bytes);
    std::vector<std::string> lines;
    // Testing atEnd before each read gives an empty file no lines at all, and a line end at the
    // very end of the file adds no empty line after it.
    while (!file.atEnd()) {
        files.readLine(file, lines.emplace_back());
    }
    EXPECT_EQ(lines, GetParam().lines);
}

// In "a\r\r\n" the first CR ends "a" and the second pairs with the LF to end one empty line, so
// two lines result, not three. The explicit length 5 keeps the NUL inside the string, which would
// otherwise stop at "a".
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLineTest,
    ::testing::Values(LineCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"cr", "a\rb", {"a", "b"}},
                      LineCase{"lone_lf", "a\nb\r\n", {"a", "b"}},
                      LineCase{"lf_only", "a\n\nb\n", {"a", "", "b"}},
                      LineCase{"only_crs", "\r\r\r", {"", "", ""}},
                      LineCase{"cr_cr_lf", "a\r\r\n", {"a", ""}},
                      LineCase{"no_line_end", "a", {"a"}}, LineCase{"empty", "", {}},
                      LineCase{"nul_bytes", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    testing::rowName);

// The file is read in blocks of 64 KiB: a CR as the last byte of a block must still pair with the
// LF that starts the next block, and a line may span many blocks.
TEST_F(GuardedFilesTest, read_line_joins_blocks) {
    // With 65535 letters the CR is byte 65536, the last of the first block, and the LF opens the
    // second. Left unpaired, that LF would show up as an extra empty line. The huge line is
    // 1048576 bytes long, as much as 16 blocks.
    const std::string longLine(65535, 'a');
    const std::string hugeLine(1 << 20, 'z');
    dir.write("lines.txt", longLine + "\r\n" + hugeLine + "\rend");
    std::optional<TextFile> file = files.openTextFile("lines.txt");
    ASSERT_TRUE(file);
    std::vector<std::string> lines;
    while (!file->atEnd()) {
        files.readLine(*file, lines.emplace_back());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{longLine, hugeLine, "end"}));
}

// Reading a directory opened as a file fails with EISDIR: error 75, fatal.
TEST_F(GuardedFilesTest, a_read_error_shows_the_empty_text_and_ends) {
    std::optional<TextFile> file = files.openTextFile("data");
    ASSERT_TRUE(file);
    std::string line = "unchanged";
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(files.readLine(*file, line), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "Pass error\r");
    EXPECT_EQ(line, "unchanged");
}

// Opening a UNIX socket as a file fails with ENXIO: error 68, which offers Retry and Cancel.
TEST_F(GuardedFilesTest, a_device_error_retries_until_the_user_cancels) {
    testing::UnixSocketFile socket(dir / "socket.txt");
    // Each retry repeats the open, so three failed attempts show three boxes. Cancel makes the
    // call return no file instead of ending the program.
    prompt.script({PromptAnswer::retry, PromptAnswer::retry, PromptAnswer::cancel});
    EXPECT_FALSE(files.openTextFile("socket.txt"));
    ASSERT_EQ(prompt.boxes.size(), 3u);
    EXPECT_EQ(prompt.boxes[2].text, "No device prepared\rsocket.txt");
    EXPECT_EQ(prompt.boxes[2].buttons, PromptButtons::retryCancel);
}

TEST_F(GuardedFilesTest, write_text_file_ends_every_line_with_cr_lf_and_keeps_the_existing_name) {
    dir.write("NOTES.TXT", "old");
    // The differently cased name has to lead to the existing NOTES.TXT, whose old content is
    // replaced. A second file notes.txt beside it would be an error.
    ASSERT_TRUE(files.writeTextFile("notes.txt", {"one", "", "three"}));
    EXPECT_EQ(dir.read("NOTES.TXT"), "one\r\n\r\nthree\r\n");
    EXPECT_FALSE(fs::exists(dir / "notes.txt"));
}

// /dev/full takes the open but refuses every write with ENOSPC: error 61.
TEST_F(GuardedFilesTest, a_full_disk_shows_not_enough_free_area) {
    fs::create_symlink("/dev/full", dir / "full.txt");
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(files.writeTextFile("full.txt", {"x"}), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "Not enough free area\rfull.txt");
}

// A fatal error raised deep inside leaves every scope on its way before the end step is taken.
TEST_F(GuardedFilesTest, a_fatal_error_takes_the_end_step_where_it_is_caught_after_unwinding) {
    std::vector<std::string> steps;
    struct Held {
        std::vector<std::string>& steps;
        ~Held() { steps.push_back("released"); }
    };
    GuardedFiles caught(
        prompt,
        [&] {
            steps.push_back("end step");
            throw testing::ProgramEnded{};
        },
        dir.path());
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(caught.endOnFatalError([&] {
        const Held held{steps};
        caught.makeDir("data/b.LOD/x");
    }),
                 testing::ProgramEnded);

    EXPECT_THAT(steps, ElementsAre("released", "end step"));
    EXPECT_THAT(prompt.boxes, ::testing::SizeIs(1));
}

TEST_F(GuardedFilesTest, work_without_a_fatal_error_never_takes_the_end_step) {
    bool ran = false;
    GuardedFiles caught(
        prompt, [] { ADD_FAILURE() << "end step taken"; }, dir.path());
    caught.endOnFatalError([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vdhost
