/*
 * Drives the dialog that sets the number of I/O boxes: typing, pasting, Enter, Escape and the
 * close box. Keys are filtered before they reach the entry box, pasted text is checked separately
 * because it comes without a key press, and Enter either chooses a count and hides the dialog or
 * empties the box and stays open. Each test compares the chosen settings, and most also check that
 * the settings file is unchanged. The last test checks the placing of the labels, the entry box
 * and the window edge.
 */
#include "dialogs/frm_unyo_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "dialog_test.h"
#include "dialogs/frm_unyo_set_layout.h"
#include "support/row_name.h"

namespace vdhost {
namespace {

class FrmUnyoSetTest : public testing::DialogTest {
  protected:
    FrmUnyoSet dialog{&mainWindow};

    QLineEdit& txtBoxNum() { return *dialog.findChild<QLineEdit*>("txtBoxNum"); }
    QLabel& label(const char* name) { return *dialog.findChild<QLabel*>(name); }
    void type(const char* keys) { QTest::keyClicks(&txtBoxNum(), QString::fromLatin1(keys)); }
    void enter() { QTest::keyClick(&txtBoxNum(), Qt::Key_Return); }
    // Replaces the content even after a key has dropped the selection that the showing made.
    void retype(const char* keys) {
        txtBoxNum().selectAll();
        type(keys);
    }
};

TEST_F(FrmUnyoSetTest, showing_sixteen_selects_it_in_the_box_and_the_label) {
    showOffering(dialog);
    EXPECT_EQ(txtBoxNum().text(), "16");
    EXPECT_EQ(label("lblNowBoxNum").text(), "16");
    EXPECT_EQ(txtBoxNum().selectedText(), "16");
    EXPECT_EQ(QApplication::focusWidget(), &txtBoxNum());
}

TEST_F(FrmUnyoSetTest, typing_5_and_enter_chooses_5_and_the_next_showing_shows_5) {
    showOffering(dialog);
    // The showing leaves "16" selected, so the 5 replaces it; without the selection this would be
    // an attempt to add a third character.
    type("5");
    enter();
    EXPECT_FALSE(dialog.isVisible());
    // Only the box count may differ from the offered settings, so the whole record is compared.
    HostSettings expected = state.host;
    expected.boxCount = 5;
    EXPECT_EQ(dialog.chosen(), expected);
    EXPECT_EQ(settingsFile(), storedSettings);

    state.host = expected;
    showOffering(dialog);
    EXPECT_EQ(txtBoxNum().text(), "5");
    EXPECT_EQ(label("lblNowBoxNum").text(), "5");
}

struct RefusedCase {
    const char* name;
    const char* typed;
};

class FrmUnyoSetRefusingTest : public FrmUnyoSetTest,
                               public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(FrmUnyoSetRefusingTest, enter_empties_the_box_and_stays_open) {
    showOffering(dialog);
    txtBoxNum().selectAll();
    // Clears the offered 16 by hand. Typing nothing would otherwise leave it in the box, and the
    // "empty" case would have Enter choose 16.
    QTest::keyClick(&txtBoxNum(), Qt::Key_Backspace);
    type(GetParam().typed);
    enter();
    EXPECT_TRUE(dialog.isVisible());
    // A refused entry is emptied, not put back to the offered count, so the user starts afresh.
    EXPECT_EQ(txtBoxNum().text(), "");
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    EXPECT_EQ(settingsFile(), storedSettings);
}

// Every entry fits the two characters the box takes, so it is Enter that refuses them, for lying
// outside 1 to 16.
INSTANTIATE_TEST_SUITE_P(Cases, FrmUnyoSetRefusingTest,
                         ::testing::Values(RefusedCase{"zero", "0"}, RefusedCase{"empty", ""},
                                           RefusedCase{"double_zero", "00"},
                                           RefusedCase{"seventeen", "17"},
                                           RefusedCase{"ninety_nine", "99"}),
                         testing::rowName);

TEST_F(FrmUnyoSetTest, a_third_digit_cannot_be_typed) {
    showOffering(dialog);
    retype("123");
    // The digit beyond the second is dropped; it does not push out an earlier one.
    EXPECT_EQ(txtBoxNum().text(), "12");
}

struct SwallowedCase {
    const char* name;
    const char* typed;
};

class FrmUnyoSetSwallowingTest : public FrmUnyoSetTest,
                                 public ::testing::WithParamInterface<SwallowedCase> {};

// A swallowed key must also leave the selection alone. With "+-4" the selected 16 survives both
// signs and is then replaced by the 4.
TEST_P(FrmUnyoSetSwallowingTest, never_reach_the_box) {
    showOffering(dialog);
    retype(GetParam().typed);
    EXPECT_EQ(txtBoxNum().text(), "4");
}

INSTANTIATE_TEST_SUITE_P(Cases, FrmUnyoSetSwallowingTest,
                         ::testing::Values(SwallowedCase{"letters", "a4b"},
                                           SwallowedCase{"signs", "+-4"},
                                           SwallowedCase{"decimal_point", ".4"},
                                           SwallowedCase{"blanks", " 4 "}),
                         testing::rowName);

TEST_F(FrmUnyoSetTest, paste_never_reaches_the_box) {
    showOffering(dialog);
    // The whole text is selected at this point, so either the pasted x or a plain v let through
    // would replace the 16.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(&txtBoxNum(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(txtBoxNum().text(), "16");
}

struct MousePaste {
    const char* name;
    const char* clipboard;
    const char* text;  // in the box afterwards; it held "16", all selected
};

class FrmUnyoSetMousePasteTest : public FrmUnyoSetTest,
                                 public ::testing::WithParamInterface<MousePaste> {};

// The middle button and the context menu's Paste insert the clipboard without a key press.
TEST_P(FrmUnyoSetMousePasteTest, lets_digits_only_into_the_box) {
    showOffering(dialog);
    txtBoxNum().selectAll();
    QApplication::clipboard()->setText(QString::fromLatin1(GetParam().clipboard));
    // Calls the box's paste directly, which goes past the key filter and leaves the check of the
    // text to the box itself.
    txtBoxNum().paste();
    EXPECT_EQ(txtBoxNum().text(), GetParam().text);
}

// A paste is taken or refused as a whole: "1x" leaves 16 in the box and does not shorten to 1.
INSTANTIATE_TEST_SUITE_P(Cases, FrmUnyoSetMousePasteTest,
                         ::testing::Values(MousePaste{"digits", "7", "7"},
                                           MousePaste{"letters", "ab", "16"},
                                           MousePaste{"digit_and_letter", "1x", "16"},
                                           MousePaste{"signed", "-3", "16"}),
                         testing::rowName);

TEST_F(FrmUnyoSetTest, backspace_and_arrows_edit_the_box) {
    showOffering(dialog);
    // End drops the selection, so Backspace removes just the 6. Left then puts the cursor before
    // the 1, and the typed 2 gives 21.
    QTest::keyClick(&txtBoxNum(), Qt::Key_End);
    QTest::keyClick(&txtBoxNum(), Qt::Key_Backspace);
    QTest::keyClick(&txtBoxNum(), Qt::Key_Left);
    type("2");
    EXPECT_EQ(txtBoxNum().text(), "21");
}

TEST_F(FrmUnyoSetTest, escape_hides_and_chooses_nothing) {
    showOffering(dialog);
    retype("3");
    QTest::keyClick(&txtBoxNum(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Escape hides the dialog for its next showing and must not be taken for the close box, after
    // which the dialog is not kept.
    EXPECT_FALSE(dialog.closedByCloseBox());
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    EXPECT_EQ(settingsFile(), storedSettings);

    // The 3 typed before Escape is gone, because each showing fills the box from the offered
    // settings.
    showOffering(dialog);
    EXPECT_EQ(txtBoxNum().text(), "16");
}

TEST_F(FrmUnyoSetTest, close_box_chooses_nothing) {
    showOffering(dialog);
    retype("3");
    testing::clickCloseBox(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.closedByCloseBox());
    EXPECT_EQ(dialog.chosen(), std::nullopt);
    EXPECT_EQ(settingsFile(), storedSettings);
}

// The width of a label depends on its text and font, so positions are checked relative to the
// label before them and not as fixed numbers.
TEST_F(FrmUnyoSetTest, number_and_box_keep_their_gap_after_the_labels) {
    const QLabel& label0 = label("lblUnyoSet(0)");
    const QLabel& label1 = label("lblUnyoSet(1)");
    EXPECT_EQ(label0.text(), "Number of current settings");
    EXPECT_EQ(label1.text(), "No. of connecting I/O Boxes");
    // 120 twips: 8 pixels at 96 dpi, give or take the rounding of each conversion.
    EXPECT_NEAR(label("lblNowBoxNum").x() - (label0.x() + label0.width()), 8, 1);
    EXPECT_NEAR(txtBoxNum().x() - (label1.x() + label1.width()), 8, 1);
    // The window keeps its right margin after whichever moved further: 975 twips (65 pixels) from
    // the number's left, 735 twips (49 pixels) from the box's.
    const int expected = std::max(label("lblNowBoxNum").x() + 65, txtBoxNum().x() + 49);
    EXPECT_NEAR(dialog.width(), expected, 2);
    EXPECT_EQ(dialog.windowTitle(), "Configuration");
}

}  // namespace
}  // namespace vdhost
