/*
 * Drives the communication settings dialog through real key presses and mouse clicks and checks
 * what it shows, what it hands back and how it looks. A test puts values into state.host, shows
 * the dialog with them, operates its controls by object name and then reads chosen(). Comparing
 * the settings file with its earlier content shows that the dialog leaves storing to its caller.
 * The ways of leaving without OK share one parameterized test.
 */
#include "dialogs/frm_comm_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <map>

#include "dialog_test.h"
#include "support/row_name.h"

namespace vdhost {
namespace {

class FrmCommSetTest : public testing::DialogTest {
  protected:
    // Controls are looked up by object name and dereferenced at once, so i must lie between 0 and
    // commListCount - 1.
    QComboBox& list(int i) {
        return *dialog().findChild<QComboBox*>(QStringLiteral("dblCommPrm(%1)").arg(i));
    }
    QPushButton& button(const char* name) {
        return *dialog().findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Builds the dialog at the first use rather than with the fixture, so that a test can first
    // put a dialog with its own text table into dialog_. Later calls return the same dialog, which
    // keeps its state between showings.
    FrmCommSet& dialog() {
        if (!dialog_) {
            dialog_ = std::make_unique<FrmCommSet>(&mainWindow);
        }
        return *dialog_;
    }
    QStringList selectedTexts() {
        QStringList texts;
        for (int i = 0; i < commListCount; ++i) {
            texts << list(i).currentText();
        }
        return texts;
    }

    // The main window is this dialog's parent. As a member of the derived fixture the dialog is
    // destroyed before mainWindow in the base; the other way round the parent would delete it
    // first and this pointer would delete it again.
    std::unique_ptr<FrmCommSet> dialog_;
};

// Every value but the speed differs from the default, so a list left on its first entry would be
// noticed.
TEST_F(FrmCommSetTest, showing_selects_the_stored_values_with_focus_on_the_speed) {
    state.host.speed = LineSpeed::bps9600;
    state.host.parity = Parity::even;
    state.host.dataBits = DataBits::seven;
    state.host.stopBits = StopBits::two;
    state.host.comPort = 1;
    showOffering(dialog());
    EXPECT_EQ(selectedTexts(), (QStringList{"9600BPS", "Even", "7bit", "2bit", "COM1"}));
    EXPECT_EQ(QApplication::focusWidget(), &list(0));
}

TEST_F(FrmCommSetTest, enter_chooses_the_selection_and_writes_no_file) {
    showOffering(dialog());
    QTest::keyClick(&list(0), Qt::Key_Down);
    EXPECT_EQ(list(0).currentText(), "19200BPS");
    // Return pressed inside a list works as OK. The comparison below covers the whole record, so
    // it also shows that the untouched lists hand back their offered values.
    QTest::keyClick(&list(0), Qt::Key_Return);
    EXPECT_FALSE(dialog().isVisible());
    HostSettings expected = state.host;
    expected.speed = LineSpeed::bps19200;
    EXPECT_EQ(dialog().chosen(), expected);
    EXPECT_EQ(settingsFile(), storedSettings);
}

// Changes the two translated values separately. The first round moves only the data length from 7
// to 8 and must leave 2 stop bits alone; the second moves both, to 7 bits and 1 stop bit.
TEST_F(FrmCommSetTest, ok_click_chooses_data_length_and_stop_bit_by_their_rules) {
    state.host.dataBits = DataBits::seven;
    state.host.stopBits = StopBits::two;
    showOffering(dialog());
    QTest::keyClick(&list(2), Qt::Key_Up);
    EXPECT_EQ(list(2).currentText(), "8bit");
    QTest::mouseClick(&button("cmdTransmitSetOK"), Qt::LeftButton);
    ASSERT_TRUE(dialog().chosen());
    EXPECT_EQ(dialog().chosen()->dataBits, DataBits::eight);
    EXPECT_EQ(dialog().chosen()->stopBits, StopBits::two);

    // Takes over the choice as the program would, so the second showing starts from 8 bits and 2
    // stop bits.
    state.host = *dialog().chosen();
    showOffering(dialog());
    QTest::keyClick(&list(2), Qt::Key_Down);
    QTest::keyClick(&list(3), Qt::Key_Up);
    QTest::mouseClick(&button("cmdTransmitSetOK"), Qt::LeftButton);
    ASSERT_TRUE(dialog().chosen());
    EXPECT_EQ(dialog().chosen()->dataBits, DataBits::seven);
    EXPECT_EQ(dialog().chosen()->stopBits, StopBits::one);
}

TEST_F(FrmCommSetTest, ok_without_change_chooses_the_offered_settings) {
    // The file now disagrees with the offered settings. The dialog must answer what it was offered
    // and leave this text as it is, which shows that it neither reads nor writes the file.
    dir.write("hostpc.ini", "edited elsewhere\r\n");
    showOffering(dialog());
    QTest::mouseClick(&button("cmdTransmitSetOK"), Qt::LeftButton);
    EXPECT_EQ(dialog().chosen(), state.host);
    EXPECT_EQ(settingsFile(), "edited elsewhere\r\n");
}

// One way of leaving the dialog without OK. The function gets the open dialog and must have hidden
// it on return.
struct LeaveCase {
    const char* name;
    void (*leave)(FrmCommSet& dialog);
};

class FrmCommSetLeavingTest : public FrmCommSetTest,
                              public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FrmCommSetLeavingTest, chooses_nothing_and_the_next_showing_selects_the_settings) {
    showOffering(dialog());
    for (int i = 0; i < commListCount; ++i) {
        // With the default settings each list has an entry below the selected one, so this key
        // changes all five, and the second showing has to put all five back.
        QTest::keyClick(&list(i), Qt::Key_Down);
    }
    GetParam().leave(dialog());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().chosen(), std::nullopt);
    EXPECT_EQ(settingsFile(), storedSettings);

    showOffering(dialog());
    EXPECT_EQ(selectedTexts(), (QStringList{"9600BPS", "None", "8bit", "1bit", "COM0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FrmCommSetLeavingTest,
    ::testing::Values(LeaveCase{"cancel_click",
                                [](FrmCommSet& d) {
                                    QTest::mouseClick(d.findChild<QPushButton*>(
                                                          QStringLiteral("cmdTransmitSetCancel")),
                                                      Qt::LeftButton);
                                }},
                      LeaveCase{"escape",
                                [](FrmCommSet& d) {
                                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                                    // Escape only hides the dialog, while the close box is
                                    // reported through closedByCloseBox(). The two must stay
                                    // distinguishable, because a dialog left by its close box is
                                    // not kept for the next showing.
                                    EXPECT_FALSE(d.closedByCloseBox());
                                }},
                      LeaveCase{"close_box",
                                [](FrmCommSet& d) {
                                    testing::clickCloseBox(d);
                                    EXPECT_TRUE(d.closedByCloseBox());
                                }}),
    testing::rowName);

TEST_F(FrmCommSetTest, tab_goes_through_the_lists_then_ok_then_cancel) {
    showOffering(dialog());
    std::vector<QString> order;
    // Five lists and two buttons make seven stops. The name is recorded before Tab is pressed, so
    // the first entry is the control that had the focus at opening.
    for (int i = 0; i < commListCount + 2; ++i) {
        order.push_back(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("dblCommPrm(0)", "dblCommPrm(1)", "dblCommPrm(2)",
                                              "dblCommPrm(3)", "dblCommPrm(4)", "cmdTransmitSetOK",
                                              "cmdTransmitSetCancel"));
}

TEST_F(FrmCommSetTest, a_table_with_an_extra_speed_shifts_the_later_lists) {
    std::map<int, std::string> table;
    int base = commListsFirstBase;
    for (const char* item :
         {"1200BPS", "2400BPS", "4800BPS", "9600BPS", "19200BPS", "38400BPS", "end",
          "None",    "Odd",     "Even",    "end",     "8bit",     "7bit",     "end",
          "1bit",    "2bit",    "end",     "COM0",    "COM1",     "end"}) {
        table[base++] = item;
    }
    const auto text = [&table](int number) -> std::string_view {
        const auto found = table.find(number);
        // Numbers outside the replaced stretch fall back to the host's own table, so the dialog
        // still finds its other texts.
        return found == table.end() ? hostText(number) : std::string_view(found->second);
    };
    dialog_ = std::make_unique<FrmCommSet>(&mainWindow, text);
    std::vector<int> counts;
    for (int i = 0; i < commListCount; ++i) {
        counts.push_back(list(i).count());
    }
    // The twenty entries are fifteen texts and five "end" marks: 6 speeds, 3 parities, 2 data
    // lengths, 2 stop bits and 2 ports.
    EXPECT_THAT(counts, ::testing::ElementsAre(6, 3, 2, 2, 2));
    EXPECT_EQ(list(0).itemText(5), "38400BPS");
    EXPECT_EQ(list(4).itemText(1), "COM1");
}

TEST_F(FrmCommSetTest, is_placed_on_the_main_window_at_load_only) {
    const QRect main = mainWindow.frameGeometry();
    showOffering(dialog());
    // Centred as a person sees it: its frame on the main window's.
    const QRect frame = dialog().frameGeometry();
    // Halving an odd width or height can round either way, so one pixel of difference is allowed.
    EXPECT_NEAR(frame.center().x(), main.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), main.center().y(), 1);
    // Leaving by Escape keeps the dialog loaded. The same window is then shown again after the
    // main window has moved, and it must stay where it was.
    QTest::keyClick(&list(0), Qt::Key_Escape);

    const QPoint placed = dialog().pos();
    mainWindow.move(300, 250);
    showOffering(dialog());
    EXPECT_EQ(dialog().pos(), placed);
}

TEST_F(FrmCommSetTest, shows_the_english_texts) {
    EXPECT_EQ(dialog().windowTitle(), "Communication");
    EXPECT_EQ(button("cmdTransmitSetOK").text(), "OK");
    EXPECT_EQ(button("cmdTransmitSetCancel").text(), "Cancel");
    EXPECT_EQ(dialog().findChild<QLabel*>(QStringLiteral("lblTransmitSet(4)"))->text(), "COM port");
    EXPECT_EQ(dialog().size(), QSize(534, 190));
}

TEST_F(FrmCommSetTest, the_focus_on_the_speed_is_marked_from_the_start) {
    showOffering(dialog());
    const QImage focusedAtOpening = list(0).grab().toImage();
    // Moves the focus away without the keyboard to get a picture of the speed list without it. Six
    // Tab presses then lead from the second list over the remaining three, OK and Cancel back to
    // the speed.
    list(1).setFocus(Qt::OtherFocusReason);
    const QImage withoutFocus = list(0).grab().toImage();
    // On round the tab order to the speed again (the lists, OK, Cancel), as the keyboard marks it.
    for (int i = 1; i < commListCount + 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Without this stop, a changed tab order would make the picture below show an unfocused list
    // and blame the drawing.
    ASSERT_EQ(QApplication::focusWidget(), &list(0));
    const QImage focusedByTab = list(0).grab().toImage();
    EXPECT_NE(focusedAtOpening, withoutFocus) << "no focus frame at opening";
    EXPECT_EQ(focusedAtOpening, focusedByTab);
}

}  // namespace
}  // namespace vdhost
