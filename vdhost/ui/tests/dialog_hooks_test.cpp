#include "dialog_hooks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "dialogs/frm_comm_set.h"
#include "dialogs/frm_file_set.h"
#include "dialogs/frm_unyo_set.h"
#include "dialogs/frm_version.h"
#include "dialogs/host_dialogs.h"
#include "frm_vardomat.h"
#include "support/row_name.h"
#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"
#include "test_support/when_modal.h"
#include "vdhost/env_file.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

// The main window without a line library, its dialogs hooked in as the program hooks them, over
// a working directory whose HOSTPC.INI holds the defaults.
class DialogHooksTest : public ::testing::Test {
  protected:
    DialogHooksTest() {
        settings.host = defaultHostSettings(dir.path().string());
        EXPECT_TRUE(writeEnvFile(settings, files));
        storedSettings = dir.read("hostpc.ini");
        hookDialogs(window, dialogs, settings, files);
    }

    // Triggers the menu entry and lets act work the dialog it shows modally.
    void workDialogOfMenu(const char* entry, std::function<void(QWidget&)> act) {
        whenModal(std::move(act));
        window.findChild<QAction*>(QString::fromLatin1(entry))->trigger();
    }

    void whenModal(std::function<void(QWidget&)> act) {
        test_support::whenModal(window, std::move(act));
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
        whenModal([this, &shown](QWidget& modal) {
            EXPECT_EQ(modal.parentWidget(), &window);
            shown = QString::fromLatin1(modal.metaObject()->className());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    }

    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    SettingsState settings;
    std::string storedSettings;
    FrmVardomat window{files};
    HostDialogs dialogs{files, &window};
};

TEST_F(DialogHooksTest, each_menu_entry_opens_its_dialog) {
    EXPECT_EQ(dialogOfMenu("mnuUnyoSet"), "vdhost::FrmUnyoSet");
    EXPECT_EQ(dialogOfMenu("mnuFileSet"), "vdhost::FrmFileSet");
    EXPECT_EQ(dialogOfMenu("mnuCommSet"), "vdhost::FrmCommSet");
    EXPECT_EQ(dialogOfMenu("mnuVersion"), "vdhost::FrmVersion");
    EXPECT_EQ(settings.host, defaultHostSettings(dir.path().string()));
    EXPECT_EQ(dir.read("hostpc.ini"), storedSettings);
}

struct ChoiceCase {
    const char* name;
    const char* entry;
    void (*act)(QWidget& dialog);
    std::string line1;  // of HOSTPC.INI afterwards
    std::string kind;   // line 5
};

class DialogChoiceTest : public DialogHooksTest,
                         public ::testing::WithParamInterface<ChoiceCase> {};

// What a dialog's OK chose is the program's settings at once, and HOSTPC.INI holds it.
TEST_P(DialogChoiceTest, is_stored_and_written_to_the_settings_file) {
    workDialogOfMenu(GetParam().entry, GetParam().act);
    const std::string work = dir.path().string();
    EXPECT_EQ(dir.read("hostpc.ini"), GetParam().line1 + "\r\n" + work + "\r\n" + work + "\r\n" +
                                          work + "\r\n" + GetParam().kind +
                                          "\r\nHOSTPCID.INF\r\n\r\n");
    SettingsState again;
    readEnvFile(again, files);
    EXPECT_EQ(again.host, settings.host);
}

void pressKey(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogChoiceTest,
    ::testing::Values(ChoiceCase{"box_count", "mnuUnyoSet",
                                 [](QWidget&) {
                                     QTest::keyClicks(QApplication::focusWidget(),
                                                      QStringLiteral("5"));
                                     pressKey(Qt::Key_Return);
                                 },
                                 "HOSTPC.INI05000308000100500300003", "ALL"},
                      ChoiceCase{"speed", "mnuCommSet",
                                 [](QWidget&) {
                                     pressKey(Qt::Key_Down);
                                     pressKey(Qt::Key_Return);
                                 },
                                 "HOSTPC.INI16000408000100500300003", "ALL"},
                      ChoiceCase{"file_kind", "mnuFileSet",
                                 [](QWidget& dialog) {
                                     QComboBox* kind = dialog.findChild<QComboBox*>("dblFileKind");
                                     kind->setFocus();
                                     QTest::keyClick(kind, Qt::Key_Up);
                                     pressKey(Qt::Key_Return);
                                 },
                                 "HOSTPC.INI16000308000100500300003", "OTR"}),
    testing::rowName);

// OK without a change writes the settings as they are over whatever the file holds now.
TEST_F(DialogHooksTest, ok_without_change_rewrites_the_same_settings) {
    dir.write("hostpc.ini", "edited elsewhere\r\n");
    workDialogOfMenu("mnuCommSet", [](QWidget&) { pressKey(Qt::Key_Return); });
    EXPECT_EQ(dir.read("hostpc.ini"), storedSettings);
}

TEST_F(DialogHooksTest, a_dialog_left_without_ok_stores_and_writes_nothing) {
    const HostSettings before = settings.host;
    workDialogOfMenu("mnuUnyoSet", [](QWidget&) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(settings.host, before);
    EXPECT_EQ(dir.read("hostpc.ini"), storedSettings);
}

}  // namespace
}  // namespace vdhost
