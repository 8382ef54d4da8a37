#include "stream_prompt.h"

#include "app_support/stderr_box.h"

namespace vdhost {

PromptAnswer StreamPrompt::ask(const PromptBox& box) {
    app_support::writeBoxLine(out_, box.title, box.text);
    return box.buttons == PromptButtons::retryCancel ? PromptAnswer::cancel : PromptAnswer::ok;
}

}  // namespace vdhost
