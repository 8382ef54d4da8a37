#include "progress_line_hookup.h"

namespace sendrik {
namespace {

// One display call reaching both the window and the progress line.
class BothDisplays : public ProgressDisplay {
  public:
    BothDisplays(ProgressDisplay& window, ProgressDisplay& line) : window_(window), line_(line) {}

    void SetTotalCaption(std::string_view caption) override { window_.SetTotalCaption(caption); }
    void SetTotalSendCaption(std::string_view caption) override {
        window_.SetTotalSendCaption(caption);
    }
    void SetSuccSendCaption(std::string_view caption) override {
        window_.SetSuccSendCaption(caption);
    }
    void SetProgressMaximum(std::int32_t maximum) override {
        window_.SetProgressMaximum(maximum);
        line_.SetProgressMaximum(maximum);
    }
    void SetTotalPosition(std::int32_t position) override {
        window_.SetTotalPosition(position);
        line_.SetTotalPosition(position);
    }
    void SetSuccessPosition(std::int32_t position) override {
        window_.SetSuccessPosition(position);
        line_.SetSuccessPosition(position);
    }
    void SetWaitingCounts(std::int64_t delivered, std::int64_t notDelivered,
                          std::int64_t outstanding) override {
        window_.SetWaitingCounts(delivered, notDelivered, outstanding);
        line_.SetWaitingCounts(delivered, notDelivered, outstanding);
    }
    void SetUncertainCount(std::int32_t uncertain) override {
        window_.SetUncertainCount(uncertain);
        line_.SetUncertainCount(uncertain);
    }
    void SetReconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override {
        window_.SetReconnecting(attempt, nextIn);
        line_.SetReconnecting(attempt, nextIn);
    }

  private:
    ProgressDisplay& window_;
    ProgressDisplay& line_;
};

}  // namespace

ProgressLineEvents::ProgressLineEvents(IFormEvents& events, ProgressLine& line)
    : events_(events), line_(line) {}

void ProgressLineEvents::FormCreate() {
    events_.FormCreate();
}

void ProgressLineEvents::FormShow(ProgressDisplay& display) {
    BothDisplays both(display, line_);
    events_.FormShow(both);
}

// The final line comes whatever ended the run: its counts are what the logs hold.
void ProgressLineEvents::FormPaint(ProgressDisplay& display) {
    BothDisplays both(display, line_);
    events_.FormPaint(both);
    line_.Finish();
}

void ProgressLineEvents::FormClose() {
    events_.FormClose();
}

void ProgressLineEvents::FormDestroy() {
    events_.FormDestroy();
}

ProgressLineBoxes::ProgressLineBoxes(IMessageBoxes& boxes, ProgressLine& line)
    : boxes_(boxes), line_(line) {}

void ProgressLineBoxes::Inform(const std::string& text, bool endRequested) {
    line_.Interrupt();
    boxes_.Inform(text, endRequested);
}

void ProgressLineBoxes::ShowError(const std::string& text) {
    line_.Interrupt();
    boxes_.ShowError(text);
}

}  // namespace sendrik
