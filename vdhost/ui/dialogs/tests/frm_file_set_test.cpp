/*
 * Drives the file settings dialog with its three folder boxes, file kind list and append check
 * box, and checks what OK accepts, what it hands back and how the boxes look. OK gives a choice
 * when the folders exist; otherwise the dialog stays open with the focus on the box at fault.
 * Accepted choices are compared as the lines HOSTPC.INI would hold, while the file itself must
 * stay unchanged. The last tests compare rendered pixels, because selection and text cursor have
 * to be judged by what the user sees.
 */
#include "dialogs/frm_file_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_test.h"
#include "support/row_name.h"

namespace vdhost {
namespace {

class FrmFileSetTest : public testing::DialogTest {
  protected:
    // Built with the fixture and destroyed before mainWindow, its parent, which is a member of the
    // base class.
    FrmFileSet dialog{files, &mainWindow};

    QLineEdit& txtDir(int i) {
        return *dialog.findChild<QLineEdit*>(QStringLiteral("txtDir(%1)").arg(i));
    }
    QComboBox& dblFileKind() { return *dialog.findChild<QComboBox*>("dblFileKind"); }
    QCheckBox& chkAppend() { return *dialog.findChild<QCheckBox*>("chkAppend"); }
    QPushButton& button(const char* name) {
        return *dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Types text over the box's whole content.
    void retype(int i, const std::string& text) {
        // Selecting first makes the typed text replace the old folder even when the box has lost
        // its selection since the showing.
        txtDir(i).selectAll();
        QTest::keyClicks(&txtDir(i), QString::fromStdString(text));
    }
    void clickOk() { QTest::mouseClick(&button("cmdFileSetOK"), Qt::LeftButton); }
    // The lines of HOSTPC.INI for the settings the dialog chose.
    std::vector<std::string> chosenLines() {
        EXPECT_TRUE(dialog.chosen());
        return dialog.chosen() ? envFileLines(envSettingFor(*dialog.chosen(), state.envFileText))
                               : std::vector<std::string>(7);
    }
};

TEST_F(FrmFileSetTest, showing_fills_the_boxes_with_their_whole_text_selected) {
    state.host.fileKind = FileKind::otr;
    state.host.appendMode = true;
    showOffering(dialog);
    const std::array<std::string, FrmFileSet::dirCount> dirs = {path("app"), path("recv"),
                                                                path("send")};
    for (int i = 0; i < FrmFileSet::dirCount; ++i) {
        EXPECT_EQ(txtDir(i).text().toStdString(), dirs[i]);
        // The whole text is selected in all three boxes, not just in the one with the focus, so
        // that typing replaces it wherever the user goes first.
        EXPECT_EQ(txtDir(i).selectedText(), txtDir(i).text());
    }
    EXPECT_EQ(dblFileKind().currentText(), "Others");
    EXPECT_TRUE(chkAppend().isChecked());
    EXPECT_EQ(QApplication::focusWidget(), &txtDir(0));
}

TEST_F(FrmFileSetTest, ok_with_existing_directories_chooses_all_and_writes_no_file) {
    std::filesystem::create_directory(dir / "other");
    showOffering(dialog);
    retype(1, path("other"));
    dblFileKind().setFocus();
    // The list starts on its third entry, "All". Two presses pass "Others" and reach the first
    // entry, which is stored as LOD.
    QTest::keyClick(&dblFileKind(), Qt::Key_Up);
    QTest::keyClick(&dblFileKind(), Qt::Key_Up);
    QTest::mouseClick(&chkAppend(), Qt::LeftButton);
    // Return in a folder box works as OK, even though the last change was made in another control.
    QTest::keyClick(&txtDir(0), Qt::Key_Return);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(chosenLines(), (std::vector<std::string>{"HOSTPC.INI16000308000100500300003",
                                                       path("app"), path("other"), path("send"),
                                                       "LOD", "HOSTPCID.INF", "APPEND"}));
    EXPECT_EQ(settingsFile(), storedSettings);
}

// Nothing of a refused OK is kept, not even the folders before the missing one: they would reach
// HOSTPC.INI with the next dialog's OK after the user cancelled this one.
TEST_F(FrmFileSetTest, a_missing_second_directory_keeps_the_dialog_open_and_chooses_nothing) {
    // This folder exists, so the first box passes and the refusal comes from the second one alone.
    std::filesystem::create_directory(dir / "new_app");
    showOffering(dialog);
    retype(0, path("new_app"));
    retype(1, path("missing"));
    QTest::keyClick(&txtDir(1), Qt::Key_Return);

    EXPECT_TRUE(dialog.isVisible());
    // The focus marks the box at fault, and the empty prompt list below shows that no message goes
    // with it.
    EXPECT_EQ(QApplication::focusWidget(), &txtDir(1));
    EXPECT_EQ(settingsFile(), storedSettings);
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    EXPECT_TRUE(prompt.boxes.empty());

    QTest::mouseClick(&button("cmdFileSetCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    // The first box held a valid new folder when OK was refused. Offering the settings again must
    // bring back the stored folders in both boxes.
    showOffering(dialog);
    EXPECT_EQ(txtDir(0).text().toStdString(), path("app"));
    EXPECT_EQ(txtDir(1).text().toStdString(), path("recv"));
}

// An entry that names something on the disk, or matches something there, without being a folder.
struct NotAFolder {
    const char* name;
    const char* entry;  // typed into the second box, under the test's folder
};

class FrmFileSetNotAFolderTest : public FrmFileSetTest,
                                 public ::testing::WithParamInterface<NotAFolder> {};

TEST_P(FrmFileSetNotAFolderTest, keeps_the_dialog_open_and_chooses_nothing) {
    // The file must exist for the cases to mean anything: "plain.txt" names it, and "*" and
    // "pl*.txt" would find it if the entry were used as a search pattern.
    test_support::writeFile(dir / "plain.txt", "x");
    showOffering(dialog);
    retype(1, path(GetParam().entry));
    clickOk();

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &txtDir(1));
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    EXPECT_EQ(settingsFile(), storedSettings);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrmFileSetNotAFolderTest,
                         ::testing::Values(NotAFolder{"plain_file", "plain.txt"},
                                           NotAFolder{"wildcard", "*"},
                                           NotAFolder{"wildcard_of_a_file", "pl*.txt"}),
                         testing::rowName);

TEST_F(FrmFileSetTest, a_directory_with_a_closing_separator_is_chosen_with_it) {
    showOffering(dialog);
    retype(2, path("send") + "/");
    clickOk();
    EXPECT_EQ(chosenLines()[3], path("send") + "/");
}

TEST_F(FrmFileSetTest, unchecking_append_mode_chooses_the_empty_text) {
    state.host.appendMode = true;
    showOffering(dialog);
    // The box starts checked, so Space clears it; the last line then becomes empty instead of
    // APPEND.
    QTest::keyClick(&chkAppend(), Qt::Key_Space);
    clickOk();
    EXPECT_EQ(chosenLines()[6], "");
}

TEST_F(FrmFileSetTest, choosing_others_chooses_otr) {
    showOffering(dialog);
    // One step up from "All", where the list starts, is "Others".
    QTest::keyClick(&dblFileKind(), Qt::Key_Up);
    EXPECT_EQ(dblFileKind().currentText(), "Others");
    clickOk();
    EXPECT_EQ(chosenLines()[4], "OTR");
}

TEST_F(FrmFileSetTest, leaving_a_box_with_tab_and_coming_back_finds_its_whole_text_selected) {
    showOffering(dialog);
    // End drops the selection and gives the test something to restore. The box selects its text
    // again when the focus leaves it, so the check further down already holds while the next box
    // has the focus.
    QTest::keyClick(&txtDir(0), Qt::Key_End);
    EXPECT_TRUE(txtDir(0).selectedText().isEmpty());
    QTest::keyClick(&txtDir(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &txtDir(1));
    EXPECT_EQ(txtDir(0).selectedText(), txtDir(0).text());
    QTest::keyClick(&txtDir(1), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &txtDir(0));
    EXPECT_EQ(txtDir(0).selectedText(), txtDir(0).text());
}

// The check box comes after both buttons, so the tab order cannot be read off the usual habit of
// putting OK and Cancel last. Seven presses visit each stop once.
TEST_F(FrmFileSetTest, tab_order_ends_with_append_mode) {
    showOffering(dialog);
    std::vector<QString> order;
    for (int i = 0; i < 7; ++i) {
        order.push_back(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("txtDir(0)", "txtDir(1)", "txtDir(2)", "dblFileKind",
                                              "cmdFileSetOK", "cmdFileSetCancel", "chkAppend"));
}

// One way of leaving the dialog without OK, called while it is open with changed controls.
struct LeaveCase {
    const char* name;
    void (*leave)(FrmFileSet& dialog);
};

class FrmFileSetLeavingTest : public FrmFileSetTest,
                              public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FrmFileSetLeavingTest, chooses_nothing_and_the_next_showing_shows_the_settings) {
    // The new folder exists, so OK would have accepted it. Nothing being chosen is then due to the
    // way of leaving and not to a refused entry.
    std::filesystem::create_directory(dir / "other");
    showOffering(dialog);
    retype(0, path("other"));
    QTest::mouseClick(&chkAppend(), Qt::LeftButton);
    GetParam().leave(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    EXPECT_EQ(settingsFile(), storedSettings);

    showOffering(dialog);
    EXPECT_EQ(txtDir(0).text().toStdString(), path("app"));
    EXPECT_FALSE(chkAppend().isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FrmFileSetLeavingTest,
    ::testing::Values(LeaveCase{"cancel_click",
                                [](FrmFileSet& d) {
                                    QTest::mouseClick(d.findChild<QPushButton*>(
                                                          QStringLiteral("cmdFileSetCancel")),
                                                      Qt::LeftButton);
                                }},
                      LeaveCase{"escape",
                                [](FrmFileSet&) {
                                    // The key goes to whatever has the focus, as from a real
                                    // keyboard, and must close the dialog from there.
                                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                                }},
                      LeaveCase{"close_box", [](FrmFileSet& d) { testing::clickCloseBox(d); }}),
    testing::rowName);

TEST_F(FrmFileSetTest, shows_the_english_texts) {
    EXPECT_EQ(dialog.windowTitle(), "File setting");
    EXPECT_EQ(dblFileKind().itemText(0), "Only AP appointment file");
    EXPECT_EQ(dblFileKind().itemText(2), "All");
    EXPECT_EQ(chkAppend().text(), "Append Mode");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblFileSet(3)")->text(), "Transmitting file type");
}

// How many of a control's pixels are drawn in its window's selection colour.
int selectionPixels(QWidget& control) {
    const QImage picture = control.grab().toImage();
    // The colour is taken from the window, not from the control, so a control that draws its
    // selection in other colours counts as unselected. The active group is named because the
    // question is how a selection with the focus looks.
    const QColor highlight =
        control.window()->palette().color(QPalette::Active, QPalette::Highlight);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Only exact matches count, and blended pixels at the edges of letters are left out.
            // The result serves to tell none from some, not as a measure of area.
            count += picture.pixelColor(x, y) == highlight ? 1 : 0;
        }
    }
    return count;
}

TEST_F(FrmFileSetTest, only_the_box_with_the_focus_looks_selected_once_tab_has_gone_round) {
    showOffering(dialog);
    // txtDir(0) to txtDir(2), the file kind, OK, Cancel and Append Mode, then txtDir(1).
    for (int i = 0; i < 8; ++i) {
        // Seven presses come back to the first box and the eighth reaches the second. By then
        // every box has had the focus and lost it at least once, which a fresh dialog would not
        // show.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), &txtDir(1));
    for (int i = 0; i < FrmFileSet::dirCount; ++i) {
        SCOPED_TRACE(i);
        // Each box still holds its whole text selected, ready for coming back to it.
        EXPECT_EQ(txtDir(i).selectedText(), txtDir(i).text());
        if (i == 1) {
            // selectedText() is the same for all three boxes, so only the picture can tell them
            // apart: the focused box must show the selection colour and the other two must not.
            EXPECT_GT(selectionPixels(txtDir(i)), 0);
        } else {
            EXPECT_EQ(selectionPixels(txtDir(i)), 0);
        }
    }
}

TEST_F(FrmFileSetTest, a_box_without_the_focus_shows_no_text_cursor) {
    showOffering(dialog);
    QTest::keyClick(&txtDir(0), Qt::Key_Tab);
    // The same text drawn by a box that never had the focus nor a selection.
    QLineEdit plain(&dialog);
    // Shifting the geometry keeps the size, which the picture comparison needs, and puts the box
    // clear of the one it is compared with.
    plain.setGeometry(txtDir(0).geometry().translated(0, 400));
    plain.setText(txtDir(0).text());
    plain.show();
    // Setting a text leaves the cursor at its end, and a long path would then be drawn scrolled.
    // Going to position 0 shows its beginning, as the left box must.
    plain.setCursorPosition(0);
    EXPECT_EQ(txtDir(0).grab().toImage(), plain.grab().toImage());
}

}  // namespace
}  // namespace vdhost
