#include "main_form.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes.h"
#include "test_support/window_placement_expectations.h"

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
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_EQ(form.Panel1->geometry(), form.rect());
    EXPECT_EQ(form.Panel1->palette().color(QPalette::Window), QColor(185, 209, 234));
    EXPECT_TRUE(form.Panel1->autoFillBackground());
}

// The suite also runs on a screen of 400 x 300 (scale 2), which is narrower than the window.
TEST(MainFormPlacement, centred_in_the_available_area_or_from_its_corner_where_larger) {
    RecordingEvents events;
    TMainForm form(events);
    // Shown without starting the run: placing is the window's own business.
    events.Run = [](IProgressDisplay&) {};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    test_support::expectCentredInAvailableArea(form);
    form.hide();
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
        ASSERT_NE(label, nullptr);
        // A label keeps its place and width and grows down where its font's line is higher.
        EXPECT_EQ(label->pos(), c.geometry.topLeft());
        EXPECT_EQ(label->width(), c.geometry.width());
        EXPECT_GE(label->height(), std::max(c.geometry.height(), label->fontMetrics().height()));
        EXPECT_EQ(label->text(), c.text);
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
    // The bars keep their rows and right end; their left end gives way to the counters' texts.
    for (const auto& [bar, row] : {std::pair{form.pbTotal, QRect(70, 24, 407, 25)},
                                   std::pair{form.pbSuccess, QRect(70, 56, 407, 16)}}) {
        EXPECT_EQ(bar->y(), row.y());
        EXPECT_EQ(bar->height(), row.height());
        EXPECT_EQ(bar->geometry().right(), row.right());
        EXPECT_GE(bar->x(), row.x());
    }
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
    EXPECT_EQ(form.lblTotalSend->width(), form.lblTotalSend->sizeHint().width());
    EXPECT_GE(form.lblTotalSend->height(), form.lblTotalSend->fontMetrics().height());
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
    events.Run = [window](IProgressDisplay&) {
        window->repaint();
        window->update();
    };
    RunUntilClosed(*form);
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
    int paintsDuringRun = -1;
    int keysDuringRun = -1;
    bool insidePaintHandler = true;
    events.Run = [&](IProgressDisplay&) {
        // A paint handler on the stack would make this repaint recursive.
        const int before = panelPaints.Count;
        form.Panel1->repaint();
        insidePaintHandler = panelPaints.Count == before;
        const int labelBefore = labelPaints.Count;
        QCoreApplication::postEvent(
            &form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        for (int sent = 1; sent <= 3; ++sent) {
            form.SetTotalSendCaption("전체 : " + std::to_string(sent));
            form.SetTotalPosition(sent);
            QTest::qSleep(50);
        }
        form.Flush();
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

// Where a label's text left ink in a picture of the window, in the window's pixels: the columns
// and rows, within the label's place, whose colour differs from the panel's.
QRect InkWithin(const QImage& picture, const QRect& place, QColor background) {
    const qreal scale = picture.devicePixelRatio();
    QRect ink;
    for (int y = static_cast<int>(place.top() * scale); y < (place.bottom() + 1) * scale; ++y) {
        for (int x = static_cast<int>(place.left() * scale); x < (place.right() + 1) * scale; ++x) {
            if (picture.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The ink of the same text drawn by a label of the same font with all the room it wants.
QRect InkOfFreeText(const QLabel& label, QColor background) {
    QLabel free(label.text());
    free.setFont(label.font());
    free.setAlignment(label.alignment());
    QPalette palette = free.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, label.palette().color(QPalette::WindowText));
    free.setPalette(palette);
    free.setAutoFillBackground(true);
    free.adjustSize();
    free.resize(free.width() + 20, free.height() + 10);
    return InkWithin(free.grab().toImage(), free.rect(), background);
}

struct FaceCase {
    const char* name;
    // A face wider than the counters' named Korean one, as a system without it may fall back to.
    const char* fallback;
};

std::ostream& operator<<(std::ostream& out, const FaceCase& c) {
    return out << c.name;
}

class CounterDigitsTest : public testing::TestWithParam<FaceCase> {
  protected:
    // Draws the counters in the fallback face, as a system without their named face does.
    static void UseFace(TMainForm& form) {
        if (GetParam().fallback == nullptr) return;
        for (QLabel* counter : {form.lblTotalSend, form.lblSuccSend, form.lblTotal}) {
            QFont font = counter->font();
            font.setFamilies({QString::fromUtf8(GetParam().fallback)});
            counter->setFont(font);
            ASSERT_EQ(QFontInfo(counter->font()).family(), font.families().front());
        }
    }
};

// The largest list holds 500,001 entries: every digit of a six-digit count must be readable,
// at whatever scale the screen draws (the suite also runs with QT_SCALE_FACTOR=2).
TEST_P(CounterDigitsTest, six_digit_counts_are_whole_inside_the_window_and_clear_of_the_bars) {
    RecordingEvents events;
    TMainForm form(events);
    UseFace(form);
    form.SetProgressMaximum(500001);
    form.SetTotalCaption("500001");
    form.SetTotalSendCaption("전체 : 500001");
    form.SetSuccSendCaption("성공 : 488888");
    form.Flush();
    const QImage picture = form.grab().toImage();
    const QColor panel = form.Panel1->palette().color(QPalette::Window);
    for (QLabel* counter : {form.lblTotalSend, form.lblSuccSend, form.lblTotal}) {
        SCOPED_TRACE(counter->objectName().toStdString());
        EXPECT_TRUE(form.Panel1->contentsRect().contains(counter->geometry()));
        for (QProgressBar* bar : {form.pbTotal, form.pbSuccess}) {
            EXPECT_FALSE(counter->geometry().intersects(bar->geometry())) << "under a bar";
        }
        const QRect drawn = InkWithin(picture, counter->geometry(), panel);
        const QRect whole = InkOfFreeText(*counter, panel);
        EXPECT_EQ(drawn.size(), whole.size()) << "the text is cut";
    }
    EXPECT_EQ(form.lblTotalSend->text(), QStringLiteral("전체 : 500001"));
}

INSTANTIATE_TEST_SUITE_P(Faces, CounterDigitsTest,
                         testing::Values(FaceCase{"named_korean_face", nullptr},
                                         FaceCase{"wider_fallback_face", "DejaVu Sans"}),
                         [](const testing::TestParamInfo<FaceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MainFormDisplay, room_is_kept_from_the_start_so_nothing_moves_while_counts_grow) {
    RecordingEvents events;
    TMainForm form(events);
    form.SetTotalSendCaption("전체 : 0");
    form.SetSuccSendCaption("성공 : 0");
    form.Flush();
    const QRect bar = form.pbTotal->geometry();
    for (const char* count : {"9", "99999", "500001"}) {
        form.SetTotalSendCaption(std::string("전체 : ") + count);
        form.Flush();
        EXPECT_EQ(form.pbTotal->geometry(), bar) << count;
    }
}

// What the counters and bars showed each time one of them was painted.
class PaintedState : public QObject {
  public:
    explicit PaintedState(TMainForm& form) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.lblTotalSend, form.lblSuccSend, form.lblTotal, form.pbTotal, form.pbSuccess})
            control->installEventFilter(this);
    }
    std::map<QString, QString> Last;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (auto* label = qobject_cast<QLabel*>(watched)) Last[label->objectName()] = label->text();
        if (auto* bar = qobject_cast<QProgressBar*>(watched))
            Last[bar->objectName()] = QString::number(bar->value());
        return false;
    }
};

TEST(MainFormLifeCycle, the_last_frame_before_closing_shows_the_final_counts_and_bars) {
    RecordingEvents events;
    TMainForm form(events);
    PaintedState painted(form);
    constexpr int entries = 3000;
    // As fast as a server answers: most changes fall between two frames.
    events.Run = [](IProgressDisplay& display) {
        display.SetProgressMaximum(entries);
        int successes = 0;
        for (int sent = 1; sent <= entries; ++sent) {
            display.SetTotalSendCaption("전체 : " + std::to_string(sent));
            display.SetTotalPosition(sent);
            if (sent % 100 != 0) {
                ++successes;
                display.SetSuccSendCaption("성공 : " + std::to_string(successes));
            }
            display.SetSuccessPosition(successes);
        }
    };
    bool shownAfterTheRun = false;
    std::map<QString, QString> paintedWhenFinished;
    QObject::connect(&form, &TMainForm::RunFinished, [&] {
        paintedWhenFinished = painted.Last;
        // The window system gets its turn to put the final frame on screen before the window
        // goes.
        QTimer::singleShot(0, &form, [&] { shownAfterTheRun = form.isVisible(); });
    });
    RunUntilClosed(form);
    EXPECT_TRUE(shownAfterTheRun);
    EXPECT_EQ(paintedWhenFinished[QStringLiteral("lblTotalSend")], QStringLiteral("전체 : 3000"));
    EXPECT_EQ(paintedWhenFinished[QStringLiteral("lblSuccSend")], QStringLiteral("성공 : 2970"));
    EXPECT_EQ(paintedWhenFinished[QStringLiteral("pbTotal")], QStringLiteral("3000"));
    EXPECT_EQ(paintedWhenFinished[QStringLiteral("pbSuccess")], QStringLiteral("2970"));
    // Nothing else was painted after that.
    EXPECT_EQ(painted.Last, paintedWhenFinished);
}

}  // namespace
}  // namespace sendrik
