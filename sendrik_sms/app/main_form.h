#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <map>
#include <string>

#include "sendrik/progress_display.h"

class QFrame;
class QLabel;
class QProgressBar;

namespace sendrik {

class IFormEvents;

// The status window: two bars and three counters over one coloured panel.
// It only draws and forwards its life-cycle events.
class TMainForm : public QWidget, public IProgressDisplay {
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

    // Caption and bar changes from loading and sending. They are drawn at
    // once (at most one frame per interval), without processing user input.
    void SetTotalCaption(std::string_view caption) override;
    void SetTotalSendCaption(std::string_view caption) override;
    void SetSuccSendCaption(std::string_view caption) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetTotalPosition(std::int32_t position) override;
    void SetSuccessPosition(std::int32_t position) override;
    // Puts the latest captions and positions into the controls and draws whatever changed
    // since the last frame.
    void Flush();

  signals:
    // The send run has ended and its last state is drawn; the window closes one frame later.
    void RunFinished();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void FitCounters();
    void SetCaption(QLabel* label, std::string_view caption);
    void SetPosition(QProgressBar* bar, std::int32_t position);
    void ApplyPending();
    void StartRunOnFirstPaint();
    void RunAndClose();
    void RepaintWhenDue();

    IFormEvents& events_;
    bool runStarted_ = false;
    bool repaintPending_ = false;
    std::map<QLabel*, std::string> pendingCaptions_;
    std::map<QProgressBar*, std::int32_t> pendingPositions_;
    QElapsedTimer sinceRepaint_;
};

}  // namespace sendrik
