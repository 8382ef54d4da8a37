#pragma once

#include "vdhost/prompt.h"
#include "vdhost/run_events.h"

namespace vdhost {

// The boxes the host shows, each told to the run's observers as it appears, then shown by prompt.
class AnnouncingPrompt : public Prompt {
  public:
    AnnouncingPrompt(Prompt& prompt, RunEvents& events) : prompt_(prompt), events_(events) {}

    PromptAnswer ask(const PromptBox& box) override;

  private:
    Prompt& prompt_;
    RunEvents& events_;
};

}  // namespace vdhost
