#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "vdhost/messages.h"
#include "vdhost/prompt.h"

namespace vdhost::testing {

// Records every box and answers from a script; a box beyond the script fails the test at once.
class ScriptedPrompt : public Prompt {
  public:
    explicit ScriptedPrompt(std::deque<PromptAnswer> answers = {}) : answers_(std::move(answers)) {}

    PromptAnswer ask(const PromptBox& box) override {
        boxes.push_back(box);
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected box: " << box.text;
            throw std::runtime_error("unscripted box");
        }
        const PromptAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    void script(std::deque<PromptAnswer> answers) { answers_ = std::move(answers); }

    std::vector<PromptBox> boxes;

  private:
    std::deque<PromptAnswer> answers_;
};

// Thrown by the test end step, so that a test sees the program end without ending itself.
struct ProgramEnded {};

inline EndStep throwingEndStep() {
    return [] { throw ProgramEnded{}; };
}

}  // namespace vdhost::testing
