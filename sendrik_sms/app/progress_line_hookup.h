#pragma once

#include "form_events.h"
#include "message_boxes.h"
#include "sendrik/progress_line.h"

namespace sendrik {

// Puts the progress line on standard error beside the window: the window's events reach the
// program with a display that feeds both, and the final line follows the send run.
class ProgressLineEvents : public IFormEvents {
  public:
    ProgressLineEvents(IFormEvents& events, ProgressLine& line);

    void FormCreate() override;
    void FormShow(ProgressDisplay& display) override;
    void FormPaint(ProgressDisplay& display) override;
    void FormClose() override;
    void FormDestroy() override;

  private:
    IFormEvents& events_;
    ProgressLine& line_;
};

// Every box written while the progress line stands first wipes it, so that a box's text (on
// standard error without a display) never lands in the middle of the line.
class ProgressLineBoxes : public IMessageBoxes {
  public:
    ProgressLineBoxes(IMessageBoxes& boxes, ProgressLine& line);

    void Inform(const std::string& text, bool endRequested) override;
    void ShowError(const std::string& text) override;

  private:
    IMessageBoxes& boxes_;
    ProgressLine& line_;
};

}  // namespace sendrik
