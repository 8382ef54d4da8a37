#pragma once

#include <ostream>

#include "vdhost/prompt.h"

namespace vdhost {

// Boxes for a run without a display: one line each on the stream, and nobody to click. A box
// that offers Retry is answered Cancel, since no retry could change what nobody sees.
class StreamPrompt : public Prompt {
  public:
    explicit StreamPrompt(std::ostream& out) : out_(out) {}
    PromptAnswer ask(const PromptBox& box) override;

  private:
    std::ostream& out_;
};

}  // namespace vdhost
