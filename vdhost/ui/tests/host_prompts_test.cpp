#include "host_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "stream_prompt.h"

namespace vdhost {
namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    int width = 0;
    bool windowIcon = false;
    Qt::WindowFlags flags;
};

// Records the box that is about to open into seen, then presses key on it.
void pressWhenShown(Qt::Key key, std::shared_ptr<SeenBox> seen = std::make_shared<SeenBox>()) {
    QTimer::singleShot(0, [seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seen = {box->windowTitle(), box->text(),
                 box->icon(),        static_cast<int>(box->buttons().size()),
                 box->width(),       !box->windowIcon().isNull(),
                 box->windowFlags()};
        QTest::keyClick(box, key);
    });
}

TEST(QtPrompt, escape_cancels_a_retry_box_and_enter_retries) {
    QtPrompt prompt;
    const PromptBox box{"VARDOMAT", "No disc\r/mnt/data", PromptButtons::retryCancel};
    pressWhenShown(Qt::Key_Escape);
    EXPECT_EQ(prompt.ask(box), PromptAnswer::cancel);
    pressWhenShown(Qt::Key_Return);
    EXPECT_EQ(prompt.ask(box), PromptAnswer::retry) << "Retry is the default button";
}

TEST(QtPrompt, an_ok_box_shows_the_exclamation_icon_title_and_both_lines) {
    QtPrompt prompt;
    auto seen = std::make_shared<SeenBox>();
    pressWhenShown(Qt::Key_Escape, seen);
    // Esc still yields ok here, because a box with a single button takes that button as its
    // escape.
    EXPECT_EQ(prompt.ask({"VARDOMAT", "Open error\rCOM0", PromptButtons::ok}), PromptAnswer::ok);
    EXPECT_EQ(seen->title, "VARDOMAT");
    // The carriage return that separates the two lines of a message becomes a line feed for the
    // box.
    EXPECT_EQ(seen->text, "Open error\nCOM0");
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_EQ(seen->buttons, 1);
}

TEST(QtPrompt, a_short_box_is_wide_enough_for_its_title_and_carries_the_program_icon) {
    QtPrompt prompt;
    auto seen = std::make_shared<SeenBox>();
    pressWhenShown(Qt::Key_Escape, seen);
    prompt.ask({"VARDOMAT", "E\rx", PromptButtons::ok});
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int titleBarHeight = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The title beside the icon and three caption buttons.
    EXPECT_GT(seen->width, QFontMetrics(bold).horizontalAdvance(seen->title) + 4 * titleBarHeight);
    EXPECT_TRUE(seen->windowIcon);
    EXPECT_TRUE(seen->flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(seen->flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(seen->flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(StreamPrompt, writes_one_line_and_never_retries) {
    std::ostringstream out;
    StreamPrompt prompt(out);
    // Cancel is the answer that ends the question; a retry with nobody present could repeat
    // without end.
    EXPECT_EQ(prompt.ask({"VARDOMAT", "No disc\r/mnt", PromptButtons::retryCancel}),
              PromptAnswer::cancel);
    EXPECT_EQ(prompt.ask({"VARDOMAT", "Open error\rCOM1", PromptButtons::ok}), PromptAnswer::ok);
    // On the stream the carriage return becomes " / ", so each message stays on one line.
    EXPECT_EQ(out.str(), "VARDOMAT: No disc / /mnt\nVARDOMAT: Open error / COM1\n");
}

}  // namespace
}  // namespace vdhost
