#include "progress_line_hookup.h"

namespace sendrik {

ProgressLineBoxes::ProgressLineBoxes(IMessageBoxes& boxes, ProgressLine& line)
    : boxes_(boxes), line_(line) {}

void ProgressLineBoxes::Inform(const std::string& text, bool endRequested) {
    // This has to come before the box: a modal box blocks until it is closed, and a box on
    // standard error writes to the same stream as the line.
    line_.Interrupt();
    boxes_.Inform(text, endRequested);
}

void ProgressLineBoxes::ShowError(const std::string& text) {
    line_.Interrupt();
    boxes_.ShowError(text);
}

}  // namespace sendrik
