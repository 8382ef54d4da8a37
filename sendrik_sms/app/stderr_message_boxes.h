#pragma once

#include <ostream>

#include "message_boxes.h"

namespace sendrik {

// Boxes for a run without a display (a scheduler, a service, CI): each text
// goes to the given stream, prefixed with the application name, and nothing
// waits.
class StderrMessageBoxes : public IMessageBoxes {
  public:
    explicit StderrMessageBoxes(std::ostream& out) : out_(out) {}

    void Inform(const std::string& text, bool endRequested) override;
    void ShowError(const std::string& text) override;

  private:
    std::ostream& out_;
};

}  // namespace sendrik
