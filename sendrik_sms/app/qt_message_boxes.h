#pragma once

#include "message_boxes.h"

namespace sendrik {

// Modal QMessageBox boxes for a person at a display.
class QtMessageBoxes : public IMessageBoxes {
  public:
    void Inform(const std::string& text, bool endRequested) override;
    void ShowError(const std::string& text) override;
};

}  // namespace sendrik
