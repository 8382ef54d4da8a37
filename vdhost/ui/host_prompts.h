#pragma once

#include "vdhost/prompt.h"

namespace vdhost {

// Modal boxes for a person at a display: the exclamation icon, the box's title, the text's CR as
// a line break. Retry is the default; Escape answers Cancel, and OK where that is the only button.
class QtPrompt : public Prompt {
  public:
    PromptAnswer ask(const PromptBox& box) override;
};

}  // namespace vdhost
