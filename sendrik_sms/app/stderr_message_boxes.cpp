#include "stderr_message_boxes.h"

#include <QCoreApplication>

namespace sendrik {

namespace {

std::string Title() {
    return QCoreApplication::applicationName().toStdString();
}

}  // namespace

// Both start-up messages are written, even the one that a display would have
// closed at once: a log reader wants every reason the run did not happen.
void StderrMessageBoxes::Inform(const std::string& text, bool /*endRequested*/) {
    out_ << Title() << ": " << text << std::endl;
}

void StderrMessageBoxes::ShowError(const std::string& text) {
    out_ << Title() << ": error: " << text << std::endl;
}

}  // namespace sendrik
