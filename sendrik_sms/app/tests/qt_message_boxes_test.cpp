#include "qt_message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace sendrik {
namespace {

// Closes a box that is still open after the grace time, so that a fault
// fails the test instead of hanging it; reports whether it had to.
class BoxWatchdog {
  public:
    BoxWatchdog() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seenText = box->text();
                hadToClose = true;
                box->reject();
            }
        });
        timer_.start(1000);
    }
    bool hadToClose = false;
    QString seenText;

  private:
    QTimer timer_;
};

TEST(QtMessageBoxes, box_shown_after_an_end_request_closes_by_itself) {
    QtMessageBoxes boxes;
    BoxWatchdog watchdog;
    boxes.Inform("전송할 파일이 존재하지 않습니다.", true);
    EXPECT_FALSE(watchdog.hadToClose);
}

TEST(QtMessageBoxes, box_without_an_end_request_waits_for_the_user) {
    QtMessageBoxes boxes;
    BoxWatchdog watchdog;
    boxes.Inform("SMS Server와 연결이 되지 않았습니다.", false);
    EXPECT_TRUE(watchdog.hadToClose);
    EXPECT_EQ(watchdog.seenText, QStringLiteral("SMS Server와 연결이 되지 않았습니다."));
}

}  // namespace
}  // namespace sendrik
