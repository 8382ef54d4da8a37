/*
 * Stands between the run and its display and prompt: every call is passed on unchanged, and those
 * that tell something about a job or a box go to the recorder as well. The recorder is told first,
 * so the record does not depend on what the display or the prompt does next.
 */
#include "vdhost/run_record_display.h"

namespace vdhost {

RunRecordDisplay::RunRecordDisplay(RunDisplay& display, RunRecorder& recorder)
    : display_(display), recorder_(recorder) {}

void RunRecordDisplay::showStatus(StatusText s, JobTypeText j, const std::string& id) {
    // Only the transmitting status marks the start of a job; other statuses are just shown.
    if (s == statusTransmitting) {
        recorder_.jobStarted(id, j);
    }
    display_.showStatus(s, j, id);
}

void RunRecordDisplay::showTerminalLabel(std::int16_t k, const std::string& id, LabelColour c) {
    // A label without an id or in the waiting colour tells no result, so it is shown but not
    // recorded.
    if (!id.empty() && c != labelWaiting) {
        recorder_.jobResult(id, c);
    }
    display_.showTerminalLabel(k, id, c);
}

void RunRecordDisplay::showPercent(std::int16_t p) {
    display_.showPercent(p);
}

void RunRecordDisplay::showErrorInfo(const std::string& id, std::int16_t e) {
    recorder_.jobEnded(e);
    display_.showErrorInfo(id, e);
}

void RunRecordDisplay::setIconCaption(IconCaption k) {
    display_.setIconCaption(k);
}

void RunRecordDisplay::showJobFrames() {
    display_.showJobFrames();
}

void RunRecordDisplay::hideRunFrames() {
    display_.hideRunFrames();
}

void RunRecordDisplay::hideErrorInfo() {
    display_.hideErrorInfo();
}

void RunRecordDisplay::hideScale() {
    display_.hideScale();
}

void RunRecordDisplay::clearRunTexts() {
    display_.clearRunTexts();
}

void RunRecordDisplay::showRunControls(bool visible) {
    display_.showRunControls(visible);
}

RunRecordPrompt::RunRecordPrompt(Prompt& prompt, RunRecorder& recorder)
    : prompt_(prompt), recorder_(recorder) {}

PromptAnswer RunRecordPrompt::ask(const PromptBox& box) {
    // Recorded before the question is put, so the box is in the record even if no answer comes
    // back.
    recorder_.boxShown(box);
    return prompt_.ask(box);
}

}  // namespace vdhost
