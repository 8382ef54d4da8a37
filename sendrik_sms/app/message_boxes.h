#pragma once

#include <string>

namespace sendrik {

// The program's two kinds of boxes. The window only ever talks to this
// interface, so that a run without a display, and the tests, never wait on a
// modal box.
class IMessageBoxes {
  public:
    virtual ~IMessageBoxes() = default;

    // A start-up message. When the end of the program has already been asked
    // for, the box closes itself at once instead of waiting for the user.
    virtual void Inform(const std::string& text, bool endRequested) = 0;

    // The standard error box: error icon, the application title, the error's
    // own text.
    virtual void ShowError(const std::string& text) = 0;
};

}  // namespace sendrik
