#include "frm_vardomat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <functional>

#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"
#include "test_support/window_placement_expectations.h"
#include "vdhost/settings_files.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes a separator as "-", so that a comparison with a plain list also checks where the
// separator stands.
QStringList texts(const QList<QAction*>& actions) {
    QStringList list;
    for (const QAction* action : actions) {
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return list;
}

// The window over a working folder of its own, its start-up reading the settings files as the
// program's does.
class FrmVardomatTest : public ::testing::Test {
  protected:
    FrmVardomatTest() {
        window = std::make_unique<FrmVardomat>(files);
        window->hooks.loadSettings = [this] { loadSettingsFiles(settings, files, settingsLoaded); };
        window->hooks.cancel = [this] { ++cancels; };
        window->hooks.runUnderWay = [this] { return runUnderWay; };
    }

    QLabel* label(const char* name) const { return window->findChild<QLabel*>(name); }
    QWidget* widget(const char* name) const { return window->findChild<QWidget*>(name); }
    QString text(const char* name) const { return label(name)->text(); }

    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    SettingsState settings;
    std::function<void()> settingsLoaded;
    std::unique_ptr<FrmVardomat> window;
    int cancels = 0;
    bool runUnderWay = false;
};

TEST_F(FrmVardomatTest, start_up_creates_the_files_then_calls_its_hook_then_shows) {
    int hookCalls = 0;
    settingsLoaded = [&] {
        ++hookCalls;
        EXPECT_TRUE(fs::exists(dir / "HOSTPCID.INF")) << "after the settings files";
        EXPECT_FALSE(window->isVisible()) << "before the window shows";
    };
    window->load();
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(fs::exists(dir / "hostpc.ini"));
    EXPECT_TRUE(fs::exists(dir / "HOSTPCID.INF"));
    EXPECT_EQ(settings.htIdCount, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "VARDOMAT");
    // The terminal's green screen, high in the middle of the icon.
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixelColor(16, 8), QColor(0x9f, 0xd8, 0xa4));
    EXPECT_EQ(icon.pixelColor(2, 2).alpha(), 0) << "the corners stay clear";
    EXPECT_THAT(prompt.boxes, IsEmpty());
    for (const char* frame :
         {"fraStatus", "fraScale", "fraErrorInfo", "fraConnectionList", "cmdTransmitCancel"}) {
        EXPECT_FALSE(widget(frame)->isVisible()) << frame;
    }
    EXPECT_EQ(text("lblHandyID_0"), "");
}

// The suite also runs on a screen of 400 x 300 (scale 2), smaller than the window both ways.
TEST_F(FrmVardomatTest, start_up_centres_it_in_the_available_area_or_places_it_from_its_corner) {
    window->load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test_support::expectCentredInAvailableArea(*window);
}

TEST_F(FrmVardomatTest, its_caption_offers_minimise_and_close_but_no_maximise) {
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(FrmVardomatTest, a_broken_settings_file_ends_the_program_before_the_window_shows) {
    dir.write("hostpc.ini", "broken\r\n");
    // The error box needs an answer before the start-up can go on to its end step, which in this
    // fixture throws ProgramEnded instead of leaving the test process.
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(window->load(), testing::ProgramEnded);
    EXPECT_EQ(prompt.boxes.at(0).text, "Environment settingfile error\r");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrmVardomatTest, menus_and_labels_carry_the_english_texts_in_order) {
    window->loadCaptions();
    const QList<QAction*> bar = window->menuBar()->actions();
    EXPECT_EQ(texts(bar), (QStringList{"Settings(&F)", "Execute(&R)", "Version(&V)"}));
    EXPECT_EQ(texts(bar[0]->menu()->actions()),
              (QStringList{"Operative setting", "File setting", "Communication setting",
                           "Icon and communication", "-", "Exit VARDOMAT(&X)"}));
    // Index 3 is "Icon and communication", counted from 0 in the list above.
    const QAction* minimum = bar[0]->menu()->actions()[3];
    EXPECT_TRUE(minimum->isCheckable());
    EXPECT_FALSE(minimum->isChecked());
    QStringList labels;
    for (int k = 0; k < 9; ++k) {
        labels << window->findChild<QLabel*>(QStringLiteral("lblTransmit_%1").arg(k))->text();
    }
    EXPECT_EQ(labels,
              (QStringList{"Status", "Job Type", "HT ID", "File Name", "Error Information",
                           "Connected HTs", "White:Waiting", "Blue :Done", "Red  :Error end"}));
    EXPECT_EQ(window->findChild<QPushButton*>("cmdTransmitCancel")->text(), "Cancel");
}

TEST_F(FrmVardomatTest, menu_hooks_are_called_and_a_run_disables_its_menus) {
    window->loadCaptions();
    std::vector<std::string> called;
    window->hooks.execute = [&] { called.push_back("execute"); };
    window->hooks.fileSetting = [&] { called.push_back("file"); };
    window->findChild<QAction*>("mnuTransmit")->trigger();
    window->findChild<QAction*>("mnuFileSet")->trigger();
    EXPECT_THAT(called, ElementsAre("execute", "file"));

    // Stands for the start of a run: the entries that would start another run, change settings or
    // leave are shut off, while the version entry stays usable.
    window->setRunMenusEnabled(false);
    for (const char* name :
         {"mnuTransmit", "mnuUnyoSet", "mnuFileSet", "mnuCommSet", "mnuMinimum", "mnuExit"}) {
        EXPECT_FALSE(window->findChild<QAction*>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(window->findChild<QAction*>("mnuVersion")->isEnabled());
}

TEST_F(FrmVardomatTest, closing_during_a_run_is_refused_and_becomes_the_stop_request) {
    window->load();
    runUnderWay = true;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(cancels, 1);
    runUnderWay = false;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(cancels, 1);
}

TEST_F(FrmVardomatTest, the_cancel_button_calls_the_cancel_hook) {
    window->load();
    window->showRunControls(true);
    window->findChild<QPushButton*>("cmdTransmitCancel")->click();
    EXPECT_EQ(cancels, 1);
}

TEST_F(FrmVardomatTest, close_all_ends_even_during_a_run) {
    window->load();
    runUnderWay = true;
    window->closeAll();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(cancels, 0);
}

TEST_F(FrmVardomatTest, six_ampersands_show_as_six_everywhere) {
    window->load();
    // Qt can read an ampersand as a shortcut mark and a doubled one as a single character, so an
    // ID made of six is the hardest case. The labels must hold the text exactly as it was given,
    // neither escaped nor shortened.
    window->showStatus(statusTransmitting, jobTransmitFile, "&&&&&&");
    window->showTerminalLabel(3, "&&&&&&", labelErrorEnd);
    // Error word 6 selects "Overrun Error", which follows the ID after a colon.
    window->showErrorInfo("&&&&&&", 6);
    EXPECT_EQ(text("lblStatus"), "Transmitting");
    EXPECT_EQ(text("lblKind"), "Transmit File");
    EXPECT_EQ(text("lblID"), "&&&&&&");
    EXPECT_EQ(text("lblHandyID_3"), "&&&&&&");
    EXPECT_EQ(label("lblHandyID_3")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(text("lblErrorInfo"), "&&&&&&:Overrun Error");
    EXPECT_TRUE(widget("fraErrorInfo")->isVisible());
}

TEST_F(FrmVardomatTest, polling_shows_hyphens_and_an_error_word_of_zero_changes_nothing) {
    window->load();
    // Error word 32 reads "Done". The later call with word 0 must leave this text alone, so the
    // last line still expects HT0001 and not HT0002.
    window->showErrorInfo("HT0001", 32);
    // While polling, the job and ID passed in are ignored: both fields show hyphens although a job
    // kind and HT0001 are given.
    window->showStatus(statusPolling, jobApInstall, "HT0001");
    window->showErrorInfo("HT0002", 0);
    EXPECT_EQ(text("lblStatus"), "Polling");
    EXPECT_EQ(text("lblKind"), "-------------------");
    EXPECT_EQ(text("lblID"), "-------------------");
    EXPECT_EQ(text("lblErrorInfo"), "HT0001:Done");
}

TEST_F(FrmVardomatTest, an_empty_id_clears_every_label_but_keeps_its_colour) {
    window->load();
    window->showTerminalLabel(0, "HT0001", labelDone);
    window->showTerminalLabel(15, "HT0016", labelWaiting);
    // The empty ID acts on the whole list and not just on index 0, so label 15 is cleared too. The
    // waiting colour passed along is not applied: label 0 keeps the blue it got from labelDone.
    window->showTerminalLabel(0, "", labelWaiting);
    EXPECT_EQ(text("lblHandyID_0"), "");
    EXPECT_EQ(text("lblHandyID_15"), "");
    EXPECT_EQ(label("lblHandyID_0")->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(FrmVardomatTest, a_finished_transfer_leaves_the_bar_empty_and_the_minimised_caption_at_0) {
    window->load();
    window->showJobFrames();
    window->showPercent(45);
    EXPECT_EQ(text("lblScale"), "45%");
    // The multiplication has to come before the whole-number division: 200 pixels give 200 * 45 /
    // 100 = 90, whereas 45 / 100 first would give 0.
    EXPECT_EQ(widget("shpScale")->width(), widget("picScale")->width() * 45 / 100);
    window->minimise();
    // 100 is treated as the end of a transfer and not as a full bar: text, bar and the minimised
    // window's caption all go back to 0.
    window->showPercent(100);
    EXPECT_EQ(text("lblScale"), "0%");
    EXPECT_EQ(widget("shpScale")->width(), 0);
    EXPECT_EQ(window->windowTitle(), "VARDOMAT - 0%");
}

TEST_F(FrmVardomatTest, the_caption_follows_the_window_state) {
    window->load();
    // The caption is set while the window is still at normal size, so it must be kept until
    // minimise() puts it in the title; showNormal() brings the program's name back.
    window->setIconCaption(iconPolling);
    window->minimise();
    EXPECT_EQ(window->windowTitle(), "POLLING");
    window->showNormal();
    EXPECT_EQ(window->windowTitle(), "VARDOMAT");
}

}  // namespace
}  // namespace vdhost
