/*
 * Checks, with a real window and real dialogs, that a menu entry opens the dialog hooked to it and
 * that leaving with Esc keeps the environment settings as they were. A modal dialog holds up the
 * trigger that opened it, so the helper queues a callback beforehand. That callback runs in the
 * dialog's own event loop, records the class name and presses Esc, which lets the trigger return.
 */
#include "dialog_hooks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/frm_comm_set.h"
#include "dialogs/frm_file_set.h"
#include "dialogs/frm_unyo_set.h"
#include "dialogs/frm_version.h"
#include "dialogs/host_dialogs.h"
#include "frm_vardomat.h"
#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"
#include "vdhost/env_file.h"

namespace vdhost {
namespace {

// The main window without a line library, its dialogs hooked in as the program hooks them.
class DialogHooksTest : public ::testing::Test {
  protected:
    DialogHooksTest() {
        settings.envSetting = defaultEnvSetting(dir.path().string());
        hookDialogs(window, dialogs);
    }

    // Triggers the menu entry and answers which dialog it showed modally over the window; Esc
    // then leaves the dialog.
    QString dialogOfMenu(const char* entry) {
        // The callback fills this local by reference, which works because trigger() comes back
        // only after the dialog has been left.
        QString shown;
        leaveWhenModal(shown);
        window.findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        return shown;
    }

    void leaveWhenModal(QString& shown) {
        QTimer::singleShot(0, &window, [this, &shown] {
            QWidget* modal = QApplication::activeModalWidget();
            // Until the dialog is up and active there may be no focus widget to take the key, so
            // the check queues itself again for a later pass of the event loop.
            if (modal == nullptr || !modal->isActiveWindow()) {
                leaveWhenModal(shown);
                return;
            }
            EXPECT_EQ(modal->parentWidget(), &window);
            shown = QString::fromLatin1(modal->metaObject()->className());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    }

    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    SettingsState settings;
    FrmVardomat window{settings, files};
    HostDialogs dialogs{settings, files, &window};
};

TEST_F(DialogHooksTest, each_menu_entry_opens_its_dialog) {
    EXPECT_EQ(dialogOfMenu("mnuUnyoSet"), "vdhost::FrmUnyoSet");
    EXPECT_EQ(dialogOfMenu("mnuFileSet"), "vdhost::FrmFileSet");
    EXPECT_EQ(dialogOfMenu("mnuCommSet"), "vdhost::FrmCommSet");
    EXPECT_EQ(dialogOfMenu("mnuVersion"), "vdhost::FrmVersion");
    // The fixture set these defaults before the window was used; four dialogs left with Esc must
    // not have written anything back.
    EXPECT_EQ(settings.envSetting, defaultEnvSetting(dir.path().string()));
}

}  // namespace
}  // namespace vdhost
