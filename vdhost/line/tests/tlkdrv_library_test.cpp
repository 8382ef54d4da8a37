#include "vdhost/tlkdrv_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_line_test.h"
#include "test_support/temp_dir.h"
#include "vdhost/message_control.h"

namespace vdhost {
namespace {

using ::testing::HasSubstr;

using FakeLine = testing::FakeLineTest;

TEST_F(FakeLine, passes_the_line_parameters_in_their_order) {
    const LineParam param{3, 0, 2, 1, 50, 3000, 3, 0, 0};
    EXPECT_EQ(line->hst_open(1, param), 0);
    // The port comes first, then the nine fields as given; distinct neighbours such as 50, 3000
    // and 3 would show a swap.
    EXPECT_EQ(lineLog(), "open 1 3 0 2 1 50 3000 3 0 0\n");
}

TEST_F(FakeLine, passes_texts_as_copies_the_library_may_overwrite) {
    const std::string id = "&&&&&&";
    ConnInfo info;
    line->hst_idtbladd(id);
    line->hst_filerecv("/data/recv/", info);
    // The fake library overwrites the first character of the ID with '#' after logging it, so an
    // unchanged id shows that it worked on a copy.
    EXPECT_EQ(id, "&&&&&&");
    EXPECT_THAT(lineLog(), HasSubstr("idtbladd &&&&&&\n"));
    EXPECT_THAT(lineLog(), HasSubstr("filerecv /data/recv/ "));
}

TEST_F(FakeLine, reads_a_full_width_record_into_the_host_form) {
    ConnInfo info;
    EXPECT_EQ(line->hst_getcinffirst(info), 0);
    // The fake fills all six ID bytes and adds no NUL, so the conversion has to stop at the
    // field's width and not run on into the extra text "xy".
    const ConnInfo expected{"AB&CD1", "xy", 7, 3, 4096, 1, 15};
    EXPECT_EQ(info, expected);
    line->hst_getcinfnext(info);
    EXPECT_EQ(info, expected);
}

TEST_F(FakeLine, hands_the_record_to_a_transfer_and_takes_its_changes_back) {
    ConnInfo info{"HT0001", "", 0, 5, 1234, 1, 0};
    line->hst_filesend("/data/send/*.*", info);
    EXPECT_THAT(lineLog(), HasSubstr("filesend /data/send/*.* HT0001 5 1234\n"));
    // The fake logs the file count of 5 first and then sets it to 0, which covers both directions
    // of the record.
    EXPECT_EQ(info.fileCount, 0) << "the library's change to the record is lost";
    line->hst_disconnect(1, ConnInfo{});
    // A default record has an ID of NULs, which the log shows as empty brackets.
    EXPECT_THAT(lineLog(), HasSubstr("disconnect 1 []\n"));
}

TEST_F(FakeLine, answers_the_librarys_results) {
    // This also empties the log, so the final comparison sees exactly the five calls made below.
    reset(hstStopped);
    std::int32_t one = 1;
    EXPECT_EQ(line->hst_polling(one, 16), hstStopped);
    EXPECT_EQ(line->hst_idtblclr(), hstStopped);
    EXPECT_EQ(line->hst_geterrinf(), hstStopped);
    EXPECT_EQ(line->hst_stopreq(), hstStopped);
    EXPECT_EQ(line->hst_close(), hstStopped);
    EXPECT_EQ(lineLog(), "polling 1 16\nidtblclr\ngeterrinf\nstopreq\nclose\n");
}

TEST_F(FakeLine, reads_the_file_name_no_further_than_its_buffer) {
    EXPECT_EQ(line->hst_getcomfname(), "DATA0001.DAT");
    // Result 1 makes the fake fill the whole buffer with 'N' and no NUL. The binding puts a NUL in
    // the last byte, which leaves one character less than the buffer holds.
    reset(1);
    EXPECT_EQ(line->hst_getcomfname(), std::string(HST_FILE_NAME_BUFFER - 1, 'N'));
}

// The library's notices reach the handler through the window handle, and the window's handling
// asks the library for the file name on each of them.
class RecordingView : public NoticeView {
  public:
    void showPercent(std::int16_t p) override { shown.push_back("percent " + std::to_string(p)); }
    void showFileName(const std::string& name) override { shown.push_back("file " + name); }
    std::vector<std::string> shown;
};

TEST_F(FakeLine, notices_reach_the_window_and_refresh_the_file_name) {
    RecordingView view;
    MessageControl control([&](std::int32_t message, std::int32_t value) {
        handleLineNotice(message, value, *line, view);
    });
    line->hst_sethwnd(control.windowHandle(), progressMessage);
    notify(45);
    notify(65536 + 100);  // taken as a 16-bit number: 100
    EXPECT_THAT(view.shown, ::testing::ElementsAre("percent 45", "file DATA0001.DAT", "percent 100",
                                                   "file DATA0001.DAT"));
    // An application's message number on Windows as well, where those below WM_USER are the
    // system's.
    line->hst_sethwnd(control.windowHandle(), progressMessage + 1);
    view.shown.clear();
    notify(30);
    EXPECT_THAT(view.shown, ::testing::ElementsAre("file DATA0001.DAT"))
        << "another message than 1050 must not move the bar";
}

TEST(TlkdrvLoad, a_missing_file_is_reported_not_fatal) {
    const std::filesystem::path missing = std::filesystem::path("/nonexistent") / tlkdrvFileName;
    std::string error;
    EXPECT_FALSE(TlkdrvLibrary::load(missing, error));
    EXPECT_THAT(error, HasSubstr(missing.string()));
}

// This build of the fake leaves out hst_close, so every other routine binds and the message names
// just that one.
TEST(TlkdrvLoad, a_library_without_a_routine_is_refused_by_name) {
    std::string error;
    EXPECT_FALSE(TlkdrvLibrary::load(FAKE_TLKDRV_INCOMPLETE, error));
    EXPECT_THAT(error, HasSubstr("lacks the routine hst_close"));
}

const std::filesystem::path installedProgramDir = "/opt/vdhost";
const std::filesystem::path installedPackageDir = "/usr/lib/vdhost";

TEST(TlkdrvLoad, the_variable_names_the_only_file_tried) {
    EXPECT_EQ(tlkdrvCandidates(installedProgramDir, installedPackageDir, std::string("/x/my.so")),
              std::vector<std::filesystem::path>{"/x/my.so"});
    const std::vector<std::filesystem::path> defaults{
        installedProgramDir / tlkdrvFileName, installedPackageDir / tlkdrvFileName, tlkdrvFileName};
    EXPECT_EQ(tlkdrvCandidates(installedProgramDir, installedPackageDir, std::nullopt), defaults);
    EXPECT_EQ(tlkdrvCandidates(installedProgramDir, installedPackageDir, std::string()), defaults);
}

TEST(TlkdrvLoad, without_a_package_folder_the_system_path_follows_the_program_folder) {
    const std::vector<std::filesystem::path> candidates{installedProgramDir / tlkdrvFileName,
                                                        tlkdrvFileName};
    EXPECT_EQ(tlkdrvCandidates(installedProgramDir, {}, std::nullopt), candidates);
}

// The start folder is the current one, and HTs' files may be received there.
class TlkdrvCurrentFolder : public ::testing::Test {
  protected:
    // What a bare name loads with the folder given as the current one; the current folder is
    // given back at once, since Windows cannot remove the current folder.
    std::unique_ptr<TlkdrvLibrary> loadFrom(const test_support::TempDir& current,
                                            std::string& error) {
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(current.path());
        std::unique_ptr<TlkdrvLibrary> line =
            loadTlkdrv(emptyProgramDir_.path(), {}, std::nullopt, error);
        std::filesystem::current_path(before);
        return line;
    }

  private:
    const test_support::TempDir emptyProgramDir_;
};

TEST_F(TlkdrvCurrentFolder, a_library_there_is_never_taken_by_its_bare_name) {
    std::string error;
    const test_support::TempDir emptyFolder;
    if (loadFrom(emptyFolder, error)) {
        GTEST_SKIP() << "a line library is installed where the system finds it";
    }
    const test_support::TempDir startFolder;
    std::filesystem::copy_file(FAKE_TLKDRV, startFolder / tlkdrvFileName);
    EXPECT_EQ(loadFrom(startFolder, error), nullptr) << "the library there was loaded";
    EXPECT_THAT(error, HasSubstr(tlkdrvFileName));
}

// What lies in the program's folder and in the package folder, and which one loadTlkdrv takes.
enum class Placed { nothing, library, brokenFile };
enum class Folder { program, package };

// One arrangement of the two folders and its expected outcome; name becomes the last part of the
// test's name, so it must be unique and hold no spaces.
struct PlacesCase {
    const char* name;
    Placed besideProgram;
    Placed inPackageDir;
    // The folder whose file is reported as not loading; none when a library loads.
    std::optional<Folder> reported;
};

class TlkdrvPlaces : public ::testing::TestWithParam<PlacesCase> {
  protected:
    // Placed::nothing matches neither branch and leaves the folder empty.
    static void place(const test_support::TempDir& dir, Placed what) {
        if (what == Placed::library) {
            std::filesystem::copy_file(FAKE_TLKDRV, dir / tlkdrvFileName);
        } else if (what == Placed::brokenFile) {
            dir.write(tlkdrvFileName, "not a library");
        }
    }

    test_support::TempDir programDir;
    test_support::TempDir packageDir;
};

TEST_P(TlkdrvPlaces, takes_the_first_file_there_and_reports_it_when_it_does_not_load) {
    const PlacesCase& c = GetParam();
    place(programDir, c.besideProgram);
    place(packageDir, c.inPackageDir);
    std::string error;
    // Passing no name makes loadTlkdrv go through the default candidates, program folder first.
    const std::unique_ptr<TlkdrvLibrary> line =
        loadTlkdrv(programDir.path(), packageDir.path(), std::nullopt, error);
    // The result must be null exactly when the case names a folder to report.
    EXPECT_EQ(line == nullptr, c.reported.has_value()) << error;
    if (c.reported) {
        const test_support::TempDir& folder =
            *c.reported == Folder::program ? programDir : packageDir;
        // The full path is looked for, since the file name alone is the same in both folders and
        // would not tell which one was tried.
        EXPECT_THAT(error, HasSubstr((folder / tlkdrvFileName).string()));
    }
}

// The broken file in the package folder of the first case shows that it is not touched once the
// program's folder has a library. The last two cases check that a broken file ends the search: the
// third has a good library in the next place, yet nothing may load.
INSTANTIATE_TEST_SUITE_P(
    TlkdrvLoad, TlkdrvPlaces,
    ::testing::Values(
        PlacesCase{"BesideTheProgramComesFirst", Placed::library, Placed::brokenFile, {}},
        PlacesCase{
            "InThePackageFolderWhenNoneIsBesideTheProgram", Placed::nothing, Placed::library, {}},
        PlacesCase{"BrokenBesideTheProgramIsNotReplacedByThePackagedOne", Placed::brokenFile,
                   Placed::library, Folder::program},
        PlacesCase{"BrokenInThePackageFolderIsNotReplacedFromTheSystem", Placed::nothing,
                   Placed::brokenFile, Folder::package}),
    [](const ::testing::TestParamInfo<PlacesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vdhost
