#include "line_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "frm_vardomat.h"
#include "support/fake_line_test.h"
#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"

namespace vdhost {
namespace {

using ::testing::HasSubstr;

// The window over a working folder of its own, the C test library as its line, and the session
// between them.
class LineSessionTest : public testing::FakeLineTest {
  protected:
    void SetUp() override {
        FakeLineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window = std::make_unique<FrmVardomat>(files);
        session = std::make_unique<LineSession>(*line, *window, [this] { ++afterNotices; });
        window->load();
    }

    QString text(const char* name) const { return window->findChild<QLabel*>(name)->text(); }

    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    std::unique_ptr<FrmVardomat> window;
    std::unique_ptr<LineSession> session;
    int afterNotices = 0;
};

TEST_F(LineSessionTest, registers_the_message_control_with_the_librarys_progress_message) {
    EXPECT_EQ(lineLog(), "") << "nothing reaches the library before the registration";
    session->registerWithLibrary();
    EXPECT_EQ(lineLog(), "sethwnd 1050\n");
}

TEST_F(LineSessionTest, a_notice_moves_the_bar_refreshes_the_file_name_then_lets_the_run_in) {
    session->registerWithLibrary();
    // 45 is the percentage shown; the file name is not part of the notice but is asked from the
    // library with getcomfname.
    notify(45);
    EXPECT_EQ(text("lblScale"), "45%");
    EXPECT_EQ(text("lblFileName"), "DATA0001.DAT");
    EXPECT_THAT(lineLog(), HasSubstr("getcomfname"));
    EXPECT_EQ(afterNotices, 1);
}

}  // namespace
}  // namespace vdhost
