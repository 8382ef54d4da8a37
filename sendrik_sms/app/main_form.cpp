#include "main_form.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "app_support/caption_buttons.h"
#include "app_support/window_placement.h"
#include "counter_room.h"
#include "form_events.h"
#include "main_form_layout.h"
#include "sendrik/sms_table.h"
#include "sendrik/texts.h"
#include "system_text.h"

namespace sendrik {

namespace {

// Counters are redrawn at most this often: a person sees them move, and a
// run of half a million messages does not spend its time painting.
constexpr qint64 kRepaintIntervalMs = 40;

// A count on screen never exceeds the entries the table holds.
constexpr int kLargestCountDigits = [] {
    int digits = 1;
    for (std::int32_t rest = SmsTable::kCapacity; rest >= 10; rest /= 10) ++digits;
    return digits;
}();

// Its caption bar has no buttons and no system menu: the window closes itself when the run is over.
constexpr app_support::CaptionButtons kNoCaptionButtons{};

QFont PixelFont(const QStringList& families, int pixels, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& rect, const QFont& font) {
    auto* label = new QLabel(name, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A font's line can be higher than the layout's label; the label grows down, clear of the
    // controls beneath it, rather than cutting its text.
    label->resize(rect.width(), std::max(rect.height(), label->fontMetrics().height()));
    return label;
}

int TextWidth(const QLabel& label, const QString& text) {
    return label.fontMetrics().boundingRect(QRect(), label.alignment(), text).width();
}

// The width a counter needs for its text at the largest count a run can show.
int RoomFor(const QLabel& label) {
    return TextWidth(
        label, layout::AtLargestCount(label.text(), kLargestCountDigits, label.fontMetrics()));
}

QLabel* MakeHeading(QWidget* parent, const QString& name, const QString& text, const QRect& rect) {
    QLabel* label = MakeLabel(parent, name, rect,
                              PixelFont(layout::kHeadingFamilies, layout::kHeadingPixels, true));
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, layout::kSkyBlue);
    palette.setColor(QPalette::WindowText, layout::kNavy);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

QProgressBar* MakeBar(QWidget* parent, const QString& name, const QRect& rect) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(rect);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

TMainForm::TMainForm(IFormEvents& events) : events_(events) {
    setObjectName(QStringLiteral("MainForm"));
    BuildControls();
    app_support::setCaptionButtons(*this, Qt::Window, kNoCaptionButtons);
    app_support::placeOnScreen(*this);
    events_.FormCreate();
}

TMainForm::~TMainForm() {
    events_.FormDestroy();
}

void TMainForm::BuildControls() {
    setWindowTitle(layout::kFormCaption);
    setFixedSize(layout::kFormWidth, layout::kFormHeight);
    setFont(PixelFont(layout::kDefaultFamilies, layout::kDefaultPixels, false));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, layout::kPanelColour);
    Panel1->setPalette(palette);
    Panel1->setAutoFillBackground(true);
    Panel1->installEventFilter(this);

    const QFont counterFont = PixelFont(layout::kCounterFamilies, layout::kCounterPixels, false);
    Label2 = MakeHeading(Panel1, QStringLiteral("Label2"),
                         QString::fromUtf8(texts::kProgressHeading), layout::kLabel2Rect);
    Label5 = MakeHeading(Panel1, QStringLiteral("Label5"), QString::fromUtf8(texts::kTotalHeading),
                         layout::kLabel5Rect);
    lblTotalSend =
        MakeLabel(Panel1, QStringLiteral("lblTotalSend"), layout::kTotalSendRect, counterFont);
    lblSuccSend =
        MakeLabel(Panel1, QStringLiteral("lblSuccSend"), layout::kSuccSendRect, counterFont);
    lblTotal = MakeLabel(Panel1, QStringLiteral("lblTotal"), layout::kTotalRect, counterFont);
    pbTotal = MakeBar(Panel1, QStringLiteral("pbTotal"), layout::kTotalBarRect);
    pbSuccess = MakeBar(Panel1, QStringLiteral("pbSuccess"), layout::kSuccessBarRect);
    FitCounters();

    sinceRepaint_.start();
}

// Every counter keeps room for the largest count from the start, so nothing moves while the
// counts grow, and the bars give way where the font needs more than the layout gives.
void TMainForm::FitCounters() {
    const int sendRight =
        layout::kTotalSendRect.left() + std::max(RoomFor(*lblTotalSend), RoomFor(*lblSuccSend));
    const layout::CounterRoom room =
        layout::FitCounters(sendRight, RoomFor(*lblTotal),
                            Panel1->contentsRect().left() + Panel1->contentsRect().width());
    const auto fit = [&room](QProgressBar* bar, const QRect& layoutRect) {
        bar->setGeometry(room.BarLeft, layoutRect.top(), room.BarRight - room.BarLeft,
                         layoutRect.height());
    };
    fit(pbTotal, layout::kTotalBarRect);
    fit(pbSuccess, layout::kSuccessBarRect);
    lblTotal->move(room.TotalLeft, lblTotal->y());
}

// Laying out a text or a bar's percentage costs more than handing over a
// message, so captions and positions are only kept here and go into their
// controls when the next frame is drawn.
void TMainForm::SetCaption(QLabel* label, std::string_view caption) {
    pendingCaptions_[label] = caption;
    RepaintWhenDue();
}

void TMainForm::SetPosition(QProgressBar* bar, std::int32_t position) {
    pendingPositions_[bar] = position;
    RepaintWhenDue();
}

void TMainForm::ApplyPending() {
    const bool captionsChanged = !pendingCaptions_.empty();
    for (const auto& [label, caption] : pendingCaptions_) {
        label->setText(FromSystemCodePage(caption));
        // The counters size themselves to their text, keeping their place.
        label->resize(label->sizeHint().width(), label->height());
    }
    pendingCaptions_.clear();
    if (captionsChanged) FitCounters();
    for (const auto& [bar, position] : pendingPositions_) bar->setValue(position);
    pendingPositions_.clear();
}

void TMainForm::SetTotalCaption(std::string_view caption) {
    SetCaption(lblTotal, caption);
}

void TMainForm::SetTotalSendCaption(std::string_view caption) {
    SetCaption(lblTotalSend, caption);
}

void TMainForm::SetSuccSendCaption(std::string_view caption) {
    SetCaption(lblSuccSend, caption);
}

void TMainForm::SetProgressMaximum(std::int32_t maximum) {
    pbTotal->setMaximum(maximum);
    pbSuccess->setMaximum(maximum);
    RepaintWhenDue();
}

void TMainForm::SetTotalPosition(std::int32_t position) {
    SetPosition(pbTotal, position);
}

void TMainForm::SetSuccessPosition(std::int32_t position) {
    SetPosition(pbSuccess, position);
}

void TMainForm::RepaintWhenDue() {
    repaintPending_ = true;
    if (sinceRepaint_.elapsed() >= kRepaintIntervalMs) Flush();
}

void TMainForm::Flush() {
    ApplyPending();
    if (!repaintPending_ || !isVisible()) return;
    // repaint() draws at once and dispatches no queued events, so no click or
    // key reaches the window while the run is under way.
    Panel1->repaint();
    repaintPending_ = false;
    sinceRepaint_.restart();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) events_.FormShow(*this);
}

void TMainForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    StartRunOnFirstPaint();
}

// The panel covers the whole client area, so Qt may paint only the panel and
// never the form beneath it: either paint counts as the window's first.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::Paint) StartRunOnFirstPaint();
    return QWidget::eventFilter(watched, event);
}

// The run starts from the first paint but outside the paint handler, so that
// the window can repaint its counters while it runs. Later paints only draw:
// a second run would hand every message to the server again.
void TMainForm::StartRunOnFirstPaint() {
    if (runStarted_) return;
    runStarted_ = true;
    QMetaObject::invokeMethod(this, &TMainForm::RunAndClose, Qt::QueuedConnection);
}

// The window closes after the run even when an error stopped it: nobody may be
// there to close it, and the exit code tells a scheduler what happened.
void TMainForm::RunAndClose() {
    events_.FormPaint(*this);
    Flush();
    emit RunFinished();
    // The final frame is drawn; it stays on screen for one frame's time, so that the last thing a
    // person sees of the run is its final counts and full bars, not the frame before them. A window
    // manager may have closed it meanwhile.
    QTimer::singleShot(kRepaintIntervalMs, this, [this] {
        if (isVisible()) close();
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    events_.FormClose();
    event->accept();
}

}  // namespace sendrik
