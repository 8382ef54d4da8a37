// The sender's files under names of a double-byte code page: on Windows the sender holds its names
// in the ANSI code page (the list's name arrives so on the command line, the log folder's in
// Sendrik.INI), and they must reach the disk as the same characters, which a W listing shows; on
// POSIX they are bytes and stay those bytes.
#include "test_support/code_page_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app_support/narrow_path.h"
#include "doubles.h"
#include "sendrik/list_loader.h"
#include "sendrik/run_options.h"
#include "sendrik/run_stop.h"
#include "sendrik/send_run.h"
#include "sendrik/window_run_view.h"

namespace sendrik {
namespace {

namespace fs = std::filesystem;
using test_support::CodePageNames;
using test_support::CodePageText;
using test_support::entryNames;
using test_support::nativeName;
using test_support::NativeNames;
using ::testing::HasSubstr;
using testing::ScriptedGateway;

// The row's file name with an ASCII ending, in both forms.
CodePageText WithEnding(const CodePageText& name, const std::string& ending) {
    return {name.wide + std::u16string(ending.begin(), ending.end()), name.narrow + ending};
}

NativeNames Sorted(NativeNames names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The list is the row's file, its logs go to the row's folder.
class SenderCodePageNamesTest : public ::testing::TestWithParam<CodePageNames> {
  protected:
    void SetUp() override { SKIP_UNLESS_CODE_PAGE(GetParam().codePage); }

    const CodePageText& list() const { return GetParam().file; }
    fs::path logFolder() const { return dir.path() / nativeName(GetParam().folder); }
    fs::path inLogFolder(const std::string& ending) const {
        return logFolder() / nativeName(WithEnding(list(), ending));
    }
    // The names of the list's files in the log folder with these endings.
    NativeNames listFiles(const std::vector<std::string>& endings) const {
        NativeNames names;
        for (const std::string& ending : endings) {
            names.push_back(nativeName(WithEnding(list(), ending)));
        }
        return Sorted(names);
    }

    void WriteSettings(const std::string& more = "") const {
        test_support::writeFile(
            dir.path() / "Sendrik.INI",
            "[LOG]\r\nLog Folder=\\" + GetParam().folder.narrow + "\r\n" + more);
    }
    void WriteList(const std::string& text) const {
        test_support::writeFile(dir.path() / nativeName(list()), text);
    }

    // The start of a run of the list, named on the command line as the program is given it, up
    // to its loading.
    void Start(std::vector<std::string> before) {
        state = RunState{};
        gateway = ScriptedGateway{};
        before.insert(before.end(), {"127.0.0.1", "2775", list().narrow});
        RunCreateStep(state, app_support::narrowFromPath(dir.path()), ParseRunOptions(before),
                      gateway);
        RunShowStep(state, view);
    }
    // A whole run, the gateway answering with the results in turn.
    void Run(std::vector<std::string> before, std::deque<std::int32_t> results) {
        Start(std::move(before));
        gateway.results = std::move(results);
        SendAll(state, gateway, view);
    }

    test_support::TempDir dir;
    RunState state;
    ScriptedGateway gateway;
    testing::RecordingDisplay display;
    WindowRunView view{display};
};

TEST_P(SenderCodePageNamesTest, the_list_is_sent_and_its_logs_go_under_its_name) {
    WriteSettings();
    WriteList("kim,010,02,hello\nlee,011,03,bye\n");

    Run({}, {0, -3});

    ASSERT_EQ(gateway.sent.size(), 2u);
    EXPECT_EQ(gateway.sent[1].digits2, "011");
    EXPECT_EQ(entryNames(dir.path()), Sorted({nativeName(list()), nativeName(GetParam().folder),
                                              fs::path("Sendrik.INI").native()}));
    EXPECT_EQ(entryNames(logFolder()),
              listFiles({".ERROR.Log", ".SUCCESS.Log", ".TOTAL.Log", ".lock"}));
    EXPECT_THAT(test_support::readFile(inLogFolder(".SUCCESS.Log")), HasSubstr("hello"));
    EXPECT_THAT(test_support::readFile(inLogFolder(".ERROR.Log")), HasSubstr("bye"));
    EXPECT_THAT(test_support::readFile(inLogFolder(".TOTAL.Log")), HasSubstr("bye"));
    // The settings written back at the run's start still name the same folder.
    EXPECT_THAT(test_support::readFile(dir.path() / "Sendrik.INI"),
                HasSubstr("Log Folder=\\" + GetParam().folder.narrow + "\r\n"));
}

TEST_P(SenderCodePageNamesTest, a_stopped_run_keeps_its_journal_and_a_resume_finishes_it) {
    WriteSettings();
    WriteList("a,1,2,m\nb,3,4,m\nc,5,6,m\n");

    EXPECT_THROW(Run({}, {0, ScriptedGateway::kFail}), RunStoppedError);
    EXPECT_EQ(entryNames(logFolder()),
              listFiles({".JOURNAL", ".SUCCESS.Log", ".TOTAL.Log", ".lock"}));

    // Entry 2 was handed over without an answer: the resume sends only entry 3.
    Run({"--resume"}, {0});

    ASSERT_EQ(gateway.sent.size(), 1u);
    EXPECT_EQ(gateway.sent[0].digits2, "5");
    EXPECT_EQ(entryNames(logFolder()),
              listFiles({".SUCCESS.Log", ".TOTAL.Log", ".UNCERTAIN.Log", ".lock"}));
    EXPECT_THAT(test_support::readFile(inLogFolder(".UNCERTAIN.Log")), HasSubstr("b 3  4  m"));
}

TEST_P(SenderCodePageNamesTest, old_logs_go_when_file_append_is_off) {
    WriteSettings("File Append=0\r\n");
    WriteList("a,1,2,m\n");
    fs::create_directory(logFolder());
    for (const char* ending : {".ERROR.Log", ".SUCCESS.Log", ".TOTAL.Log"}) {
        test_support::writeFile(inLogFolder(ending), "20090314-15:09:26.535 ===> old\r\n");
    }

    Run({}, {0});

    EXPECT_EQ(entryNames(logFolder()), listFiles({".SUCCESS.Log", ".TOTAL.Log", ".lock"}));
    EXPECT_THAT(test_support::readFile(inLogFolder(".SUCCESS.Log")),
                ::testing::Not(HasSubstr("old")));
}

TEST_P(SenderCodePageNamesTest, a_list_of_another_name_is_missing) {
    WriteSettings();
    test_support::writeFile(dir.path() / nativeName(GetParam().other), "a,1,2,m\n");

    Start({});

    EXPECT_FALSE(ListFileExists(state));
    EXPECT_EQ(state.Table.EntryCount(), 0);
    EXPECT_THAT(test_support::readFile(inLogFolder(".TOTAL.Log")), HasSubstr(list().narrow));
}

INSTANTIATE_TEST_SUITE_P(Languages, SenderCodePageNamesTest,
                         ::testing::ValuesIn(test_support::codePageNames()),
                         test_support::codePageRowName);

}  // namespace
}  // namespace sendrik
