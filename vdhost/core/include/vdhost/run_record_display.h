#pragma once

#include "vdhost/prompt.h"
#include "vdhost/run_display.h"
#include "vdhost/run_recorder.h"

namespace vdhost {

// The run display as the run drives it, telling the run record where each job begins (the status
// frame shows it), how it ended (the HT's label colour) and its error word (the error line).
// Every call goes on to the window unchanged.
class RunRecordDisplay : public RunDisplay {
  public:
    RunRecordDisplay(RunDisplay& display, RunRecorder& recorder);

    void showStatus(StatusText s, JobTypeText j, const std::string& id) override;
    void showTerminalLabel(std::int16_t k, const std::string& id, LabelColour c) override;
    void showPercent(std::int16_t p) override;
    void showErrorInfo(const std::string& id, std::int16_t e) override;
    void setIconCaption(IconCaption k) override;
    void showJobFrames() override;
    void hideRunFrames() override;
    void hideErrorInfo() override;
    void hideScale() override;
    void clearRunTexts() override;
    void showRunControls(bool visible) override;

  private:
    RunDisplay& display_;
    RunRecorder& recorder_;
};

// The boxes the host shows, each told to the run record as it appears.
class RunRecordPrompt : public Prompt {
  public:
    RunRecordPrompt(Prompt& prompt, RunRecorder& recorder);

    PromptAnswer ask(const PromptBox& box) override;

  private:
    Prompt& prompt_;
    RunRecorder& recorder_;
};

}  // namespace vdhost
