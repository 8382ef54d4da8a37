#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

namespace sendrik {

class IFormEvents;

// The status window: two bars and three counters over one coloured panel.
// It only draws and forwards its life-cycle events.
class TMainForm : public QWidget {
    Q_OBJECT

  public:
    // Forwards FormCreate before returning.
    explicit TMainForm(IFormEvents& events);
    ~TMainForm() override;

    // The controls, by the names users and tests know them by.
    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblTotalSend = nullptr;
    QLabel* lblSuccSend = nullptr;
    QLabel* lblTotal = nullptr;
    QProgressBar* pbTotal = nullptr;
    QProgressBar* pbSuccess = nullptr;

    // Caption and bar changes from the running program. They are drawn at
    // once (throttled to a frame rate), without processing any user input.
    void SetCaption(QLabel* label, const QString& text);
    void SetBarMaximum(QProgressBar* bar, int maximum);
    void SetBarPosition(QProgressBar* bar, int position);
    // Draws whatever changed since the last frame.
    void Flush();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void StartRunOnFirstPaint();
    void RunAndClose();
    void RepaintWhenDue();

    IFormEvents& events_;
    bool runStarted_ = false;
    bool repaintPending_ = false;
    QElapsedTimer sinceRepaint_;
};

}  // namespace sendrik
