/*
 * Drives the dialogs that HostDialogs opens with key presses and close calls, and checks which of
 * them stay loaded, what they answer and how their windows are set up. A show call returns only
 * when its dialog has been left, so a test first hands its act to whenModal and then calls the
 * show method. An act therefore has to end the dialog. The checks after the call search the
 * children of mainWindow, where a kept dialog is still found and an unloaded one is gone.
 */
#include "dialogs/host_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "dialog_test.h"
#include "dialogs/frm_comm_set.h"
#include "dialogs/frm_file_set.h"
#include "dialogs/frm_unyo_set.h"
#include "dialogs/frm_version.h"
#include "test_support/when_modal.h"
#include "test_support/window_placement_expectations.h"

namespace vdhost {
namespace {

class HostDialogsTest : public testing::DialogTest {
  protected:
    // Runs act on the modal dialog as soon as it is up; the show call that opened it returns once
    // act has left it.
    void whenModal(std::function<void(QWidget&)> act) {
        test_support::whenModal(mainWindow, std::move(act));
    }

    // The key goes to the widget that has the focus, as a user's would, so the dialog argument is
    // unused; it is there so that the function can be handed to whenModal directly.
    static void pressEscape(QWidget&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    HostDialogs dialogs{files, &mainWindow};
};

TEST_F(HostDialogsTest, a_settings_dialog_stays_loaded_between_showings) {
    QWidget* first = nullptr;
    whenModal([&first](QWidget& modal) {
        first = &modal;
        EXPECT_NE(qobject_cast<FrmCommSet*>(&modal), nullptr);
        EXPECT_TRUE(modal.isModal());
        pressEscape(modal);
    });
    dialogs.askCommSet(state.host);
    // Stops the test if no dialog came up, since the lines below dereference first.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), &mainWindow);
    EXPECT_FALSE(first->isVisible());

    QWidget* second = nullptr;
    whenModal([&second](QWidget& modal) {
        second = &modal;
        pressEscape(modal);
    });
    dialogs.askCommSet(state.host);
    EXPECT_EQ(second, first);
    EXPECT_EQ(mainWindow.findChildren<FrmCommSet*>().size(), 1);
}

TEST_F(HostDialogsTest, the_close_box_unloads_a_settings_dialog) {
    whenModal([](QWidget& modal) { modal.close(); });
    dialogs.askFileSet(state.host);
    // Checked straight after the call: the dialog has to be gone by the time askFileSet returns,
    // not at some later turn of the event loop.
    EXPECT_TRUE(mainWindow.findChildren<FrmFileSet*>().isEmpty());

    whenModal([](QWidget& modal) {
        EXPECT_NE(qobject_cast<FrmFileSet*>(&modal), nullptr);
        pressEscape(modal);
    });
    dialogs.askFileSet(state.host);
    EXPECT_EQ(mainWindow.findChildren<FrmFileSet*>().size(), 1);
}

TEST_F(HostDialogsTest, enter_in_the_operative_dialog_answers_the_settings_it_chose) {
    whenModal([](QWidget& modal) {
        QLineEdit* box = modal.findChild<QLineEdit*>("txtBoxNum");
        QTest::keyClicks(box, QStringLiteral("8"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    const std::optional<HostSettings> chosen = dialogs.askUnyoSet(state.host);
    // The choice comes back as the return value only: boxCount is the one setting changed in the
    // expected copy, while the settings file still holds storedSettings.
    HostSettings expected = state.host;
    expected.boxCount = 8;
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(settingsFile(), storedSettings);

    // Left without a choice, the same dialog answers none, not the earlier choice.
    whenModal(pressEscape);
    EXPECT_EQ(dialogs.askUnyoSet(expected), std::nullopt);
}

TEST_F(HostDialogsTest, the_version_box_is_unloaded_after_every_showing) {
    int shown = 0;
    const auto closeWithEnter = [&shown](QWidget& modal) {
        EXPECT_NE(qobject_cast<FrmVersion*>(&modal), nullptr);
        ++shown;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    whenModal(closeWithEnter);
    dialogs.showVersion();
    EXPECT_TRUE(mainWindow.findChildren<FrmVersion*>().isEmpty());
    whenModal(closeWithEnter);
    dialogs.showVersion();
    // Counts the acts that ran, since the check inside closeWithEnter proves nothing if no box
    // came up.
    EXPECT_EQ(shown, 2);
}

// The suite also runs on a screen of 400 x 300 (scale 2), narrower than every dialog.
TEST_F(HostDialogsTest, every_dialog_offers_only_its_close_box_and_opens_inside_the_screen) {
    const std::vector<std::pair<const char*, std::function<void()>>> shows = {
        {"operative setting", [this] { dialogs.askUnyoSet(state.host); }},
        {"file setting", [this] { dialogs.askFileSet(state.host); }},
        {"communication setting", [this] { dialogs.askCommSet(state.host); }},
        {"version", [this] { dialogs.showVersion(); }}};
    for (const auto& [name, show] : shows) {
        // The trace also names the dialog in failures raised inside the act, which runs during
        // show().
        SCOPED_TRACE(name);
        whenModal([](QWidget& modal) {
            const Qt::WindowFlags flags = modal.windowFlags();
            // The mask strips the hint bits, so the window type is compared alone.
            EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
            EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            test_support::expectInsideAvailableArea(modal);
            pressEscape(modal);
        });
        show();
    }
}

}  // namespace
}  // namespace vdhost
