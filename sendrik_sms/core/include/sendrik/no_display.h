#pragma once

#include <cstdint>
#include <string_view>

#include "sendrik/progress_display.h"

namespace sendrik {

// A display nobody sees: a run without a window, a benchmark. Every change goes nowhere.
class NoDisplay : public IProgressDisplay {
  public:
    void SetTotalCaption(std::string_view) override {}
    void SetTotalSendCaption(std::string_view) override {}
    void SetSuccSendCaption(std::string_view) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetTotalPosition(std::int32_t) override {}
    void SetSuccessPosition(std::int32_t) override {}
};

}  // namespace sendrik
