#include "run_hookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "frm_vardomat.h"
#include "support/job_record.h"
#include "support/row_name.h"
#include "support/scripted_line.h"
#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"

namespace vdhost {
namespace {

using ::testing::ElementsAre;

ConnInfo receiving(const std::string& htId) {
    return testing::jobRecord(htId, jobKindHtSends);
}

// The real window, offscreen, over a folder of its own, with the run hooked in against the scripted
// line.
class RunHookupTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the hookup has already set its hooks and
    // load() reaches the one that makes the staging folder.
    RunHookupTest() { window.load(); }

    QAction* action(const char* name) const { return window.findChild<QAction*>(name); }
    // Clicks Cancel the next time the run lets the window's events through.
    void clickCancelSoon() {
        QTimer::singleShot(
            0, &window, [this] { window.findChild<QPushButton*>("cmdTransmitCancel")->click(); });
    }

    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    SettingsState settings;
    FrmVardomat window{files};
    testing::ScriptedLine line;
    RunHookup hookup{window, settings, files, line};
};

TEST_F(RunHookupTest, the_escape_key_cancels_a_run_while_it_polls) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Queued before the trigger, because the trigger returns only when the run is over.
    QTimer::singleShot(0, &window, [this] { QTest::keyClick(&window, Qt::Key_Escape); });

    action("mnuTransmit")->trigger();

    // No HT was served, so there is just one disconnect, the one at the run's end after the stop
    // request.
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "stopreq", "disconnect 1", "close"));
    EXPECT_EQ(hookup.lastOutcome(), RunOutcome::normalEnd);
}

TEST_F(RunHookupTest, execute_serves_a_whole_cycle_until_the_cancel_button) {
    line.pollResults = {2};
    line.records = {receiving("HT0001"), receiving("HT0002")};
    line.transfers = {{0, {}}, {-5, [this](auto&, auto&) { clickCancelSoon(); }}};

    action("mnuTransmit")->trigger();

    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "filerecv", "filerecv", "disconnect 1",
                                              "stopreq", "disconnect 1", "close"));
    EXPECT_EQ(line.transferPlaces.at(0), settings.host.receiveDir.string());
    EXPECT_EQ(window.findChild<QLabel*>("lblHandyID_0")->text(), "HT0001");
    EXPECT_EQ(window.findChild<QLabel*>("lblHandyID_1")->text(), "HT0002");
    EXPECT_EQ(hookup.lastOutcome(), RunOutcome::someHtFailed);
    EXPECT_TRUE(action("mnuTransmit")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdTransmitCancel")->isVisible());
}

// The two ways a person cancels: a click on Cancel and the Esc key, each a real input event that
// the window handles when the run lets its events through.
struct CancelRow {
    const char* name;
    // A plain function pointer cannot capture the fixture, so the window is passed in.
    void (*press)(FrmVardomat& window);
};

class RunHookupCancelTest : public RunHookupTest,
                            public ::testing::WithParamInterface<CancelRow> {};

TEST_P(RunHookupCancelTest, a_notice_during_a_transfer_lets_cancel_stop_it_there) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    line.pollResults = {1};
    line.records = {receiving("HT0001")};
    bool stoppedInsideTransfer = false;
    line.transfers = {{hstStopped, [&](auto&, auto&) {
                           // Queued from inside the transfer and delivered by afterLineNotice()
                           // just below, so the press arrives while the library call is still
                           // open.
                           QTimer::singleShot(0, &window, [this] { GetParam().press(window); });
                           // What the line session does after each notice of the library.
                           hookup.afterLineNotice();
                           const std::vector<std::string> calls = line.lineCalls();
                           // Read before the transfer returns: "stopreq" as the latest call proves
                           // that the cancel did not wait for the file job to finish.
                           stoppedInsideTransfer = calls.back() == "stopreq";
                       }}};

    action("mnuTransmit")->trigger();

    EXPECT_TRUE(stoppedInsideTransfer) << "the stop request must reach the library mid-transfer";
    // Compared with the whole-cycle test, "stopreq" now comes before both disconnects, because the
    // cycle itself is cut and no further poll follows.
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "filerecv", "stopreq", "disconnect 1",
                                              "disconnect 1", "close"));
    EXPECT_EQ(hookup.lastOutcome(), RunOutcome::transferCut);
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdTransmitCancel")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, RunHookupCancelTest,
                         ::testing::Values(CancelRow{"cancel_button_click",
                                                     [](FrmVardomat& window) {
                                                         QTest::mouseClick(
                                                             window.findChild<QPushButton*>(
                                                                 "cmdTransmitCancel"),
                                                             Qt::LeftButton);
                                                     }},
                                           CancelRow{"escape_key",
                                                     [](FrmVardomat& window) {
                                                         // The key goes to the window and not to the button,
                                                         // so this row depends on the window handling Esc
                                                         // itself.
                                                         QTest::keyClick(&window, Qt::Key_Escape);
                                                     }}),
                         testing::rowName);

TEST_F(RunHookupTest, a_close_during_the_run_stops_it_and_the_window_stays) {
    line.pollResults = {0, 0};
    QTimer::singleShot(0, &window, [this] { window.close(); });

    window.hooks.execute();

    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "stopreq", "disconnect 1", "close"));
    EXPECT_EQ(hookup.lastOutcome(), RunOutcome::normalEnd);
    EXPECT_TRUE(window.isVisible());
    // Once the run is over, a close closes.
    EXPECT_TRUE(window.close());
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "stopreq", "disconnect 1", "close"));
}

TEST_F(RunHookupTest, an_unattended_run_reports_a_failed_open) {
    // A negative result makes the open fail; the scripted answer dismisses the error box, and the
    // run ends without polling.
    line.openResult = -1;
    prompt.script({PromptAnswer::ok});

    window.hooks.execute();

    EXPECT_EQ(exitCodeOf(hookup.lastOutcome()), 2);
    EXPECT_EQ(prompt.boxes.at(0).text, "Open error\rCOM0");
}

}  // namespace
}  // namespace vdhost
