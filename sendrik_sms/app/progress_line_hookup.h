#pragma once

#include "message_boxes.h"
#include "sendrik/progress_line.h"

namespace sendrik {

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
