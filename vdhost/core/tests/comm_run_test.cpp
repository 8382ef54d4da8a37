#include "vdhost/comm_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "support/job_record.h"
#include "support/row_name.h"
#include "support/run_test.h"
#include "vdhost/fatal_error.h"
#include "vdhost/poll_failures.h"
#include "vdhost/protected_names.h"
#include "vdhost/stop_signal.h"

namespace vdhost {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using testing::jobRecord;

class CommRunTest : public testing::RunTest {
  protected:
    // The table holds one ordinary ID and the entry "&&&&&&". Tests rely on this order when they
    // compare the registered IDs.
    CommRunTest() {
        settings.htIdTable[0] = {"HT0001", "", "", "   "};
        settings.htIdTable[1] = {"&&&&&&", "", "", "   "};
        settings.htIdCount = 2;
    }

    // Presses Cancel at the given call of the event pump.
    void cancelAtPendingEvents(int call) {
        // call is captured by value because the handler is used long after this function has
        // returned.
        display.onPendingEvents = [this, call](int n) {
            if (n == call) {
                commRun.cancel();
            }
        };
    }

    // The one display object takes three separate parameters, so its events list shows their calls
    // in one common order.
    CommRun commRun{settings, run, files, line, display, display, display};
};

// What one scenario sets up before Execute.
struct Scene {
    testing::ScriptedLine& line;
    testing::RecordingDisplay& display;
    CommRun& commRun;
    SettingsState& settings;
    // The run reads the environment settings from the file, so a change to envSetting in memory
    // counts only after this call.
    std::function<void()> writeSettings;
};

struct RunScenario {
    const char* name;
    std::function<void(Scene&)> script;
    // Polls, ID registrations and record reads are left out here;
    // a_cycle_makes_the_library_calls_in_order covers the full sequence.
    std::vector<std::string> lineCalls;  // opens, transfers, stop requests, releases, closes
    std::vector<std::string> labels;     // the HT labels at the end, as "ID colour"
    // Stays empty when the open fails, since the IDs are registered only on an open line.
    std::vector<std::string> registeredIds;
    RunOutcome outcome;
};

// The handler holds on to the CommRun itself and not to the Scene, so it does not depend on how
// long the Scene lives.
void cancelAt(Scene& scene, int call) {
    scene.display.onPendingEvents = [&commRun = scene.commRun, call](int n) {
        if (n == call) {
            commRun.cancel();
        }
    };
}

const std::vector<std::string> tableIds = {"HT0001", "&&&&&&"};

const RunScenario runScenarios[] = {
    {"no_ht_until_cancel",
     [](Scene& s) { cancelAt(s, 5); },
     {"open 0", "stopreq", "disconnect 1", "close"},
     {},
     tableIds,
     RunOutcome::normalEnd},
    {"cancel_during_a_job",
     [](Scene& s) {
         s.line.pollResults = {1};
         s.line.records = {jobRecord("HT0001", jobKindHtSends)};
         // The transfer itself returns 0, yet the cancel during it leaves the label white and
         // makes the outcome transferCut.
         s.line.transfers = {{0, [&s](auto&, auto&) { s.commRun.cancel(); }}};
     },
     {"open 0", "filerecv", "stopreq", "disconnect 1", "disconnect 1", "close"},
     {"HT0001 white"},
     tableIds,
     RunOutcome::transferCut},
    {"three_hts_the_second_failing",
     [](Scene& s) {
         s.line.pollResults = {3};
         s.line.records = {jobRecord("HT0001", jobKindHtSends), jobRecord("HT0002", jobKindHtSends),
                           jobRecord("HT0003", jobKindHtSends)};
         // hstLastRecord comes with a valid third record, so three terminals are served. The -5 of
         // the second transfer turns its label red without keeping the third from its turn, and
         // one failure is enough for someHtFailed.
         s.line.recordResults = {0, 0, hstLastRecord};
         s.line.transfers = {{0, {}}, {-5, {}}, {0, {}}};
         cancelAt(s, 2);
     },
     {"open 0", "filerecv", "filerecv", "filerecv", "disconnect 1", "stopreq", "disconnect 1",
      "close"},
     {"HT0001 blue", "HT0002 red", "HT0003 blue"},
     tableIds,
     RunOutcome::someHtFailed},
    // The HTs polled with the end request are served before the run ends.
    {"end_request_in_the_middle",
     [](Scene& s) {
         s.line.pollResults = {3};
         s.line.records = {jobRecord("HT0001", jobKindHtSends), jobRecord("HT0002", jobKindEnd),
                           jobRecord("HT0003", jobKindHostSends)};
     },
     {"open 0", "filerecv", "filesend", "disconnect 1", "disconnect 1", "close"},
     {"HT0001 blue", "HT0002 white", "HT0003 blue"},
     tableIds,
     RunOutcome::normalEnd},
    {"end_request_first_with_a_failing_job_behind_it",
     [](Scene& s) {
         s.line.pollResults = {2};
         s.line.records = {jobRecord("HTEND1", jobKindEnd), jobRecord("HT0001", jobKindHtSends)};
         s.line.transfers = {{-5, {}}};
     },
     {"open 0", "filerecv", "disconnect 1", "disconnect 1", "close"},
     {"HTEND1 white", "HT0001 red"},
     tableIds,
     RunOutcome::someHtFailed},
    {"stop_answered_by_polling",
     [](Scene& s) {
         // The -1 is passed over and polling goes on. hstStopped then ends the run normally,
         // without a stop request, as the library has stopped already.
         s.line.pollResults = {0, -1, hstStopped};
     },
     {"open 0", "disconnect 1", "close"},
     {},
     tableIds,
     RunOutcome::normalEnd},
    {"stop_while_reading_records",
     [](Scene& s) {
         s.line.pollResults = {2};
         s.line.records = {jobRecord("HT0001", jobKindHtSends),
                           jobRecord("HT0002", jobKindHtSends)};
         // The stop arrives in place of the second record, so that terminal gets no label and the
         // first is not served.
         s.line.recordResults = {0, hstStopped};
     },
     {"open 0", "disconnect 1", "close"},
     {"HT0001 white"},
     tableIds,
     RunOutcome::normalEnd},
    {"open_failure_on_port_01",
     [](Scene& s) {
         s.settings.host.comPort = 1;
         s.writeSettings();
         // A line that was never opened must not be disconnected or closed, so the open is the
         // only call.
         s.line.openResult = -1;
     },
     {"open 1"},
     {},
     {},
     RunOutcome::openFailed},
    {"empty_ht_id_table",
     [](Scene& s) {
         // With no entries in the table "&&&&&&" is registered alone, and a terminal with an ID
         // found in no table is served.
         s.settings.htIdCount = 0;
         s.line.pollResults = {1};
         s.line.records = {jobRecord("ZZ9999", jobKindHtSends)};
         cancelAt(s, 2);
     },
     {"open 0", "filerecv", "disconnect 1", "stopreq", "disconnect 1", "close"},
     {"ZZ9999 blue"},
     {"&&&&&&"},
     RunOutcome::normalEnd},
    {"last_record_unreadable",
     [](Scene& s) {
         s.line.pollResults = {2};
         s.line.records = {jobRecord("HT0001", jobKindHtSends),
                           jobRecord("HT0002", jobKindHtSends)};
         // Unlike a stop, a failed read still leaves a label for its terminal. Nobody is served,
         // and the run ends as a line error.
         s.line.recordResults = {0, -5};
     },
     {"open 0", "disconnect 1", "close"},
     {"HT0001 white", "HT0002 white"},
     tableIds,
     RunOutcome::lineError},
    {"unknown_job_kind_not_served",
     [](Scene& s) {
         s.line.pollResults = {2};
         // Kind 7 turns the label red without any transfer, and the next terminal is served as
         // usual.
         s.line.records = {jobRecord("HT0001", 7), jobRecord("HT0002", jobKindHtSends)};
         cancelAt(s, 2);
     },
     {"open 0", "filerecv", "disconnect 1", "stopreq", "disconnect 1", "close"},
     {"HT0001 red", "HT0002 blue"},
     tableIds,
     RunOutcome::someHtFailed},
    {"sigterm_cutting_a_transmission",
     [](Scene& s) {
         s.line.pollResults = {1};
         s.line.records = {jobRecord("HT0001", jobKindHostSends)};
         // The signal is raised inside the transfer, and the transfer answers hstStopped, so the
         // job counts as cut.
         s.line.transfers = {{hstStopped, [](auto&, auto&) { std::raise(SIGTERM); }}};
     },
     {"open 0", "filesend", "stopreq", "disconnect 1", "disconnect 1", "close"},
     {"HT0001 white"},
     tableIds,
     RunOutcome::transferCut},
    {"sigterm_while_polling",
     [](Scene& s) {
         s.display.onPendingEvents = [](int n) {
             if (n == 3) {
                 std::raise(SIGTERM);
             }
         };
     },
     {"open 0", "stopreq", "disconnect 1", "close"},
     {},
     tableIds,
     RunOutcome::normalEnd},
    {"sigint_during_a_job",
     [](Scene& s) {
         s.line.pollResults = {1};
         s.line.records = {jobRecord("HT0001", jobKindHtSends)};
         // Here the transfer returns 0 although the signal came during it. The label stays white,
         // but the outcome is normalEnd and not transferCut.
         s.line.transfers = {{0, [](auto&, auto&) { std::raise(SIGINT); }}};
     },
     {"open 0", "filerecv", "stopreq", "disconnect 1", "disconnect 1", "close"},
     {"HT0001 white"},
     tableIds,
     RunOutcome::normalEnd},
};

class CommRunScenarioTest : public CommRunTest,
                            public ::testing::WithParamInterface<RunScenario> {};

TEST_P(CommRunScenarioTest, ends_with_the_library_calls_of_its_cause) {
    const RunScenario& row = GetParam();
    // Answers the one box that some scenarios show, such as the one for the failed open.
    prompt.script({PromptAnswer::ok});
    Scene scene{line, display, commRun, settings, [this] { writeSettings(); }};
    row.script(scene);

    const RunOutcome outcome = commRun.execute();

    EXPECT_THAT(line.lineCalls(), ElementsAreArray(row.lineCalls));
    EXPECT_THAT(display.shownLabels(), ElementsAreArray(row.labels));
    EXPECT_THAT(line.registeredIds, ElementsAreArray(row.registeredIds));
    EXPECT_EQ(outcome, row.outcome);
    EXPECT_TRUE(display.menusEnabled);
    // The run leaves the flag set for the program, so without this the next scenario would find
    // the signal of this one.
    clearStopSignal();
}

INSTANTIATE_TEST_SUITE_P(Runs, CommRunScenarioTest, ::testing::ValuesIn(runScenarios),
                         testing::rowName);

TEST_F(CommRunTest, open_failure_names_the_port_and_leaves_the_line_alone) {
    settings.host.comPort = 1;
    writeSettings();
    line.openResult = -1;
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(commRun.execute(), RunOutcome::openFailed);

    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "Open error\rCOM1");
    EXPECT_EQ(line.count("disconnect 1") + line.count("close"), 0);
}

TEST_F(CommRunTest, a_vanished_line_names_the_port_and_ends_the_run_as_a_lost_line) {
    settings.host.comPort = 1;
    writeSettings();
    line.pollResults = {0, -1};
    line.errorWords = {lineFailedBit};
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(commRun.execute(), RunOutcome::lineLost);

    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text, "Open error\rCOM1: the line failed (device gone or hung up)");
    EXPECT_EQ(line.count("polling"), 2) << "no poll after the line was found gone";
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 1", "disconnect 1", "close"));
}

// A failed poll without the line's failure bit must neither end the run nor show a box. The three
// failures are used up before the cancel at the sixth pump call.
TEST_F(CommRunTest, polls_that_fail_for_another_reason_go_on_after_a_pause_until_cancel) {
    line.pollResults = {-1, -1, -1};
    cancelAtPendingEvents(6);

    EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);

    EXPECT_TRUE(prompt.boxes.empty());
    // Each failure is followed by a pause that lets the window's events through more than once.
    EXPECT_GT(display.pumpCalls, line.count("polling"));
}

// The wake function is called from a signal handler and takes no context, so its count has to be
// global.
int libraryWakes = 0;

void countLibraryWake() {
    ++libraryWakes;
}

TEST_F(CommRunTest, a_stop_signal_wakes_the_line_library_from_the_handler_and_only_once) {
    clearStopSignal();
    libraryWakes = 0;
    // With a wake function set, the handler reaches the library directly; this is why "stopreq" is
    // missing from the expected calls below.
    setStopSignalWake(&countLibraryWake);
    display.onPendingEvents = [](int n) {
        if (n == 3) {
            std::raise(SIGTERM);
        }
    };

    EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);

    // Taken out before the checks, so that a later test does not run with this wake function still
    // installed.
    setStopSignalWake(nullptr);
    EXPECT_TRUE(stopSignalReceived());
    clearStopSignal();
    EXPECT_EQ(libraryWakes, 1);
    // The handler made the stop request; the run does not make a second one.
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "disconnect 1", "close"));
}

TEST_F(CommRunTest, a_stop_signal_is_kept_for_the_program_and_the_old_handling_comes_back) {
    display.onPendingEvents = [](int) { std::raise(SIGTERM); };
    // SIG_IGN is set as a mark that the run's own handler has to give back. std::signal returns
    // the handler it replaces, so the call after the run checks for the mark and restores the
    // earlier handling in one step.
    const auto before = std::signal(SIGTERM, SIG_IGN);

    commRun.execute();

    EXPECT_TRUE(stopSignalReceived());
    EXPECT_EQ(std::signal(SIGTERM, before), SIG_IGN);
    clearStopSignal();
}

TEST_F(CommRunTest, execute_locks_the_menus_for_the_run_and_gives_them_back) {
    display.minimiseIsChecked = true;
    cancelAtPendingEvents(1);

    commRun.execute();

    const std::vector<std::string>& events = display.events;
    // The checks below take the first eight and the last four events. With fewer than twelve the
    // two ranges would overlap or run outside the list.
    ASSERT_GE(events.size(), 12u);
    EXPECT_THAT(std::vector(events.begin(), events.begin() + 8),
                ElementsAre("menus off", "texts cleared", "status 0 0 ", "percent 0", "icon 1",
                            "labels cleared", "minimised", "controls shown"));
    EXPECT_THAT(std::vector(events.end() - 4, events.end()),
                ElementsAre("icon 0", "run frames hidden", "controls hidden", "menus on"));
}

TEST_F(CommRunTest, a_served_ht_shows_its_job_then_its_result) {
    dir.write("app/APP.LOD", "application");
    line.records = {jobRecord("&&&&&&", jobKindHostSends, sendKindApInstall)};
    line.errorWords = {6};
    // The install polls once more for the HT (answered at once), then the next cycle is cancelled.
    line.pollResults = {1, 1};
    cancelAtPendingEvents(3);

    commRun.execute();

    const auto& events = display.events;
    const auto start = std::find(events.begin(), events.end(), "error info hidden");
    ASSERT_NE(start, events.end());
    EXPECT_THAT(std::vector(start, start + 7),
                ElementsAre("error info hidden", "percent 0", "job frames", "status 1 0 &&&&&&",
                            "label 0 &&&&&& blue", "error info &&&&&& 6", "scale hidden"));
}

TEST_F(CommRunTest, a_cycle_makes_the_library_calls_in_order) {
    line.pollResults = {1};
    line.records = {jobRecord("HT0001", jobKindHtSends)};
    line.recordResults = {hstLastRecord};
    cancelAtPendingEvents(2);

    commRun.execute();

    // The ID table is cleared and filled again before the second poll, so a cycle does not rely on
    // what the one before registered. geterrinf follows the transfer directly, while its error
    // word still belongs to this job.
    EXPECT_THAT(line.calls,
                ElementsAre("open 0", "idtblclr", "idtbladd HT0001", "idtbladd &&&&&&", "polling",
                            "getcinffirst", "filerecv", "geterrinf", "disconnect 1", "idtblclr",
                            "idtbladd HT0001", "idtbladd &&&&&&", "polling", "stopreq",
                            "disconnect 1", "close"));
}

TEST_F(CommRunTest, settings_changed_between_runs_apply_at_the_next_run) {
    cancelAtPendingEvents(1);
    commRun.execute();
    EXPECT_EQ(line.openedWith, (LineParam{3, 0, 0, 1, 50, 3000, 3, 0, 0}));

    settings.host.boxCount = 4;
    settings.host.speed = LineSpeed::bps4800;
    settings.host.dataBits = DataBits::seven;
    writeSettings();
    settings.host.boxCount = 16;  // the run must read the file, not trust memory
    display.pumpCalls = 0;
    commRun.execute();

    EXPECT_THAT(line.polledBoxCounts, ElementsAre(16, 4));
    EXPECT_EQ(line.openedWith, (LineParam{2, 1, 0, 1, 50, 3000, 3, 0, 0}));
}

// The poll reports 20 terminals, but the count, connCount and the list must agree on 16, because
// later steps use the count to index the list and the labels. waitForConnections is called
// directly, without execute().
TEST_F(CommRunTest, more_records_than_labels_are_cut_to_sixteen) {
    line.pollResults = {20};
    std::int16_t count = 0;

    EXPECT_EQ(commRun.waitForConnections(count), jobDone);

    EXPECT_EQ(count, 16);
    EXPECT_EQ(run.connCount, 16);
    EXPECT_EQ(run.connList.size(), 16u);
    EXPECT_THAT(line.registeredIds, ElementsAreArray(tableIds));
}

// The staged copy cannot replace a folder of its name: the box of that error ends the program in
// the middle of the cycle, with an HT still waiting behind the one served.
TEST_F(CommRunTest, a_fatal_error_in_a_job_releases_the_cycle_and_closes_the_line_on_its_way) {
    settings.host.fileKind = FileKind::lod;
    writeSettings();
    dir.write("send/A.LOD", "aaaa");
    std::filesystem::create_directories(dir / "TEMP" / "SEND" / "A.LOD");
    line.pollResults = {2};
    line.records = {jobRecord("HT0001", jobKindHostSends), jobRecord("HT0002", jobKindHtSends)};
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(commRun.execute(), FatalError);

    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "disconnect 1", "close"));
    EXPECT_EQ(prompt.boxes.size(), 1u);
}

// Appending each copy of a name sent twice in one job needs the line library to keep both.
TEST_F(CommRunTest, asks_the_line_library_to_join_repeated_names_in_append_mode_only) {
    std::vector<std::string> seen;
    for (const bool appendMode : {true, false}) {
        settings.host.appendMode = appendMode;
        writeSettings();
        line.pollResults = {2};
        line.records = {jobRecord("HT0001", jobKindHtSends), jobRecord("HTEND1", jobKindEnd)};
        line.transfers = {{0, [&](auto&, auto&) {
                               const char* join = std::getenv(joinRepeatedNamesVariable);
                               seen.push_back(join != nullptr ? join : "unset");
                           }}};
        EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);
    }
    EXPECT_THAT(seen, ElementsAre("1", "0"));
}

TEST(RunOutcome, exit_codes_tell_a_scheduler_how_the_run_went) {
    EXPECT_EQ(exitCodeOf(RunOutcome::normalEnd), 0);
    EXPECT_EQ(exitCodeFatalError, 1);
    EXPECT_EQ(exitCodeOf(RunOutcome::openFailed), 2);
    EXPECT_EQ(exitCodeOf(RunOutcome::lineError), 3);
    EXPECT_EQ(exitCodeOf(RunOutcome::lineLost), 3);
    EXPECT_EQ(exitCodeOf(RunOutcome::fatalError), exitCodeFatalError);
    EXPECT_EQ(exitCodeOf(RunOutcome::someHtFailed), 4);
    EXPECT_EQ(exitCodeOf(RunOutcome::transferCut), 5);
}

}  // namespace
}  // namespace vdhost
