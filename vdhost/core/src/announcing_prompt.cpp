/*
 * Reports each box to the events before the wrapped prompt asks it.
 */
#include "vdhost/announcing_prompt.h"

namespace vdhost {

PromptAnswer AnnouncingPrompt::ask(const PromptBox& box) {
    events_.boxShown(box);
    return prompt_.ask(box);
}

}  // namespace vdhost
