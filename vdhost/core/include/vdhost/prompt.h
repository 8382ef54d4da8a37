#pragma once

#include <string>

namespace vdhost {

enum class PromptButtons {
    ok,           // OK alone
    retryCancel,  // Retry (first and default) and Cancel (also the Escape key)
};

enum class PromptAnswer { ok, retry, cancel };

// One modal message box: always the exclamation icon.
struct PromptBox {
    std::string title;
    std::string text;
    PromptButtons buttons = PromptButtons::ok;
};

// Shows modal boxes to the user. The window implements it with real boxes; tests script it.
class Prompt {
  public:
    virtual ~Prompt() = default;
    // Returns only after the user has answered.
    virtual PromptAnswer ask(const PromptBox& box) = 0;
};

}  // namespace vdhost
