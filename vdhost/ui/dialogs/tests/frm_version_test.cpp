/*
 * Checks the version box: its texts, the icon taken over from the main window, the room for its
 * labels and the ways to close it. It needs no settings or files, only a main window whose icon is
 * set before the box is built.
 */
#include "dialogs/frm_version.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "support/row_name.h"

namespace vdhost {
namespace {

// A main window that has its icon before the box is built.
struct MainWindow : QWidget {
    MainWindow() {
        setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
        setGeometry(100, 100, 586, 353);
    }
};

class FrmVersionTest : public ::testing::Test {
  protected:
    // The order of these two members matters: the window must exist with its icon when the dialog
    // is constructed, and it is destroyed after the dialog.
    MainWindow mainWindow;
    FrmVersion dialog{&mainWindow};
};

TEST_F(FrmVersionTest, shows_name_build_and_version_under_the_main_window_icon) {
    EXPECT_EQ(dialog.windowTitle(), "VARDOMAT");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblVersion(0)")->text(), "VARDOMAT 32BIT English");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblVersion(1)")->text(), "Version 1.02");
    const QLabel& image = *dialog.findChild<QLabel*>("imgVersion");
    EXPECT_FALSE(image.pixmap().isNull());
    EXPECT_EQ(image.size(), QSize(41, 41));
    // Equal cache keys mean that both windows share the same icon data, not just a similar
    // picture.
    EXPECT_EQ(dialog.windowIcon().cacheKey(), mainWindow.windowIcon().cacheKey());
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmdOK")->text(), "OK");
}

TEST_F(FrmVersionTest, both_labels_fit_inside_the_window) {
    for (const char* name : {"lblVersion(0)", "lblVersion(1)"}) {
        const QLabel& label = *dialog.findChild<QLabel*>(name);
        // Label widths vary with the font, so the right edge is compared with the actual window
        // width.
        EXPECT_LE(label.x() + label.width(), dialog.width()) << name;
    }
    // Only a lower limit is checked, which lets the window be wider than 287 when a label needs
    // the room.
    EXPECT_GE(dialog.width(), 287);
}

struct CloseCase {
    const char* name;
    void (*close)(FrmVersion& dialog);
};

class FrmVersionClosingTest : public FrmVersionTest,
                              public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FrmVersionClosingTest, closes_the_box) {
    dialog.show();
    dialog.activateWindow();
    // The focus is reliable only once the window is active. The assertion ends the test here,
    // because the next line would otherwise dereference a null focus widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The focus must start on OK, since the enter case sends Return to the focused control.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdOK");
    GetParam().close(dialog);
    EXPECT_FALSE(dialog.isVisible());
}

// The box is opened with show(), which returns at once, so the test can send the closing action
// itself and check the result directly.
INSTANTIATE_TEST_SUITE_P(
    Paths, FrmVersionClosingTest,
    ::testing::Values(CloseCase{"ok_click",
                                [](FrmVersion& d) {
                                    QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"),
                                                      Qt::LeftButton);
                                }},
                      CloseCase{"enter",
                                [](FrmVersion&) {
                                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                }},
                      CloseCase{"escape",
                                [](FrmVersion&) {
                                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                                }}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
