#include "stderr_message_boxes.h"

#include "app_support/stderr_box.h"
#include "program_info.h"

namespace sendrik {

// Both start-up messages are written, even the one that a display would have
// closed at once: a log reader wants every reason the run did not happen.
void StderrMessageBoxes::Inform(const std::string& text, bool /*endRequested*/) {
    app_support::writeBoxLine(out_, kProgramName, text);
}

void StderrMessageBoxes::ShowError(const std::string& text) {
    app_support::writeBoxLine(out_, kProgramName, "error: " + text);
}

}  // namespace sendrik
