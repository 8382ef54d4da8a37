/*
 * Checks a TMainForm in three steps: the layout it is built with, what its setters show, and its
 * life from show() until it has closed. Each test hands the form a RecordingEvents, which must be
 * declared first because the form is built with it and has to be destroyed before it. The life
 * cycle tests put their own work into events.Run, so their measurements are taken while the form
 * is in its run, and RunUntilClosed drives the event loop around it.
 */
#include "main_form.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes.h"

namespace sendrik {
namespace {

using testing_support::RecordingEvents;
using testing_support::WindowLifeCycle;

// Counts the events of one kind that reach a widget.
class EventCounter : public QObject {
  public:
    // The target is not kept: Qt drops the filter when either object dies. The tests declare
    // counters after the form, so they go first.
    EventCounter(QObject* target, QEvent::Type type) : type_(type) {
        target->installEventFilter(this);
    }
    int Count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++Count;
        // False passes the event on, so counting does not change what the widget does.
        return false;
    }

  private:
    QEvent::Type type_;
};

struct ControlCase {
    const char* name;
    QRect geometry;
    QString text;
    int pixelSize;
    bool bold;
};

TEST(MainFormLayout, window_has_caption_size_and_no_caption_buttons) {
    RecordingEvents events;
    TMainForm form(events);
    EXPECT_EQ(form.objectName(), "MainForm");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("SMS 전송 상태"));
    EXPECT_EQ(form.size(), QSize(535, 119));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(form.Panel1->geometry(), form.rect());
    EXPECT_EQ(form.Panel1->palette().color(QPalette::Window), QColor(185, 209, 234));
    // Without the automatic fill the palette colour would be set but a plain widget would not
    // paint it.
    EXPECT_TRUE(form.Panel1->autoFillBackground());
}

TEST(MainFormLayout, labels_sit_at_their_places_with_their_texts_and_fonts) {
    RecordingEvents events;
    TMainForm form(events);
    const std::vector<ControlCase> cases = {
        {"Label2", {8, 8, 64, 16}, QStringLiteral("진행개수"), 13, true},
        {"Label5", {472, 8, 48, 16}, QStringLiteral("총개수"), 13, true},
        {"lblTotalSend", {8, 29, 69, 12}, QStringLiteral("lblTotalSend"), 12, false},
        {"lblSuccSend", {8, 53, 71, 12}, QStringLiteral("lblSuccSend"), 12, false},
        {"lblTotal", {480, 29, 40, 12}, QStringLiteral("lblTotal"), 12, false},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = form.Panel1->findChild<QLabel*>(QString::fromLatin1(c.name));
        // A missing label ends the whole test here, since the following lines dereference the
        // pointer; SCOPED_TRACE names the case that failed.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), c.geometry);
        EXPECT_EQ(label->text(), c.text);
        // pixelSize() is -1 for a font sized in points, so this also proves that the size was
        // given in pixels.
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(label->font().bold(), c.bold);
    }
    for (QLabel* heading : {form.Label2, form.Label5}) {
        EXPECT_EQ(heading->palette().color(QPalette::Window), QColor(166, 202, 240));
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_TRUE(heading->autoFillBackground());
        EXPECT_EQ(heading->font().families().front(), QStringLiteral("돋움 옛한글"));
    }
    EXPECT_EQ(form.lblTotal->font().families().front(), QStringLiteral("돋움"));
}

TEST(MainFormLayout, bars_run_from_zero_to_a_hundred) {
    RecordingEvents events;
    TMainForm form(events);
    EXPECT_EQ(form.pbTotal->geometry(), QRect(70, 24, 407, 25));
    EXPECT_EQ(form.pbSuccess->geometry(), QRect(70, 56, 407, 16));
    for (QProgressBar* bar : {form.pbTotal, form.pbSuccess}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
    }
}

TEST(MainFormDisplay, both_bars_share_the_maximum_and_move_apart) {
    RecordingEvents events;
    TMainForm form(events);
    // Three different numbers are used, so that swapped bars or a position taken for the maximum
    // would show up.
    form.SetProgressMaximum(7);
    form.SetTotalPosition(5);
    form.SetSuccessPosition(4);
    form.Flush();
    EXPECT_EQ(form.pbTotal->maximum(), 7);
    EXPECT_EQ(form.pbSuccess->maximum(), 7);
    EXPECT_EQ(form.pbTotal->value(), 5);
    EXPECT_EQ(form.pbSuccess->value(), 4);
}

TEST(MainFormDisplay, counter_grows_with_its_text_and_keeps_its_place) {
    RecordingEvents events;
    TMainForm form(events);
    form.SetTotalSendCaption("전체 : 500001");
    form.Flush();
    EXPECT_EQ(form.lblTotalSend->text(), QStringLiteral("전체 : 500001"));
    EXPECT_EQ(form.lblTotalSend->pos(), QPoint(8, 29));
    // The width follows the text, while the height stays at the 12 pixels of the layout instead of
    // following the size hint.
    EXPECT_EQ(form.lblTotalSend->width(), form.lblTotalSend->sizeHint().width());
    EXPECT_EQ(form.lblTotalSend->height(), 12);
}

// Shows the window and lets the event loop run until it has closed itself.
void RunUntilClosed(TMainForm& form) {
    // show() makes the form visible at once, so the wait cannot succeed before the form has
    // closed. A failed ASSERT leaves just this helper; the calling test goes on with its own
    // checks.
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000));
}

TEST(MainFormLifeCycle, events_arrive_in_order_and_the_run_happens_once) {
    RecordingEvents events;
    auto form = std::make_unique<TMainForm>(events);
    TMainForm* window = form.get();
    // Paints asked for during the run must not start a second run.
    events.Run = [window](ProgressDisplay&) {
        // repaint() paints synchronously and update() queues a paint for later, so both ways to a
        // second run are tried.
        window->repaint();
        window->update();
    };
    RunUntilClosed(*form);
    // Gives paints that are still queued time to arrive. The form is then destroyed before the
    // comparison, so that a call made during destruction would be noticed as well.
    QTest::qWait(50);
    form.reset();
    EXPECT_EQ(events.Calls, WindowLifeCycle);
}

TEST(MainFormLifeCycle, run_repaints_counters_without_taking_user_input) {
    RecordingEvents events;
    TMainForm form(events);
    EventCounter labelPaints(form.lblTotalSend, QEvent::Paint);
    EventCounter panelPaints(form.Panel1, QEvent::Paint);
    EventCounter keys(&form, QEvent::KeyPress);
    // These starting values fail the checks below if the run never takes place.
    int paintsDuringRun = -1;
    int keysDuringRun = -1;
    bool insidePaintHandler = true;
    events.Run = [&](ProgressDisplay&) {
        // A paint handler on the stack would make this repaint recursive.
        const int before = panelPaints.Count;
        form.Panel1->repaint();
        insidePaintHandler = panelPaints.Count == before;
        const int labelBefore = labelPaints.Count;
        // The event queue owns the key event from here on. It reaches the form during the run only
        // if something dispatches posted events.
        QCoreApplication::postEvent(
            &form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        for (int sent = 1; sent <= 3; ++sent) {
            form.SetTotalSendCaption("전체 : " + std::to_string(sent));
            form.SetTotalPosition(sent);
            // qSleep blocks without processing events, so paints in this loop have to come from
            // the setters themselves. Three updates spread over 150 ms must give at least two
            // paints, which leaves room for merging some but not for one repaint at the end.
            QTest::qSleep(50);
        }
        form.Flush();
        // Both counts are taken inside the run, because the event loop delivers further paints and
        // the waiting key afterwards.
        paintsDuringRun = labelPaints.Count - labelBefore;
        keysDuringRun = keys.Count;
    };
    RunUntilClosed(form);
    EXPECT_FALSE(insidePaintHandler);
    EXPECT_GE(paintsDuringRun, 2);
    EXPECT_EQ(keysDuringRun, 0);
    EXPECT_EQ(form.lblTotalSend->text(), QStringLiteral("전체 : 3"));
    EXPECT_EQ(form.pbTotal->value(), 3);
}

}  // namespace
}  // namespace sendrik
