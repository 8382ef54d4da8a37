#include "sendrik/window_run_view.h"

#include <string>

namespace sendrik {

void WindowRunView::ListLoading() {
    display_.SetSuccSendCaption(SuccSendCaption(0));
    display_.SetTotalSendCaption(TotalSendCaption(0));
    display_.SetTotalCaption("0");
}

void WindowRunView::EntryLoaded(std::int32_t loaded) {
    display_.SetTotalCaption(std::to_string(loaded));
}

void WindowRunView::ListLoaded(std::int32_t entryCount) {
    display_.SetProgressMaximum(entryCount);
}

void WindowRunView::EntryAnswered(const AnswerCounts& counts) {
    display_.SetTotalPosition(counts.Answered);
    display_.SetTotalSendCaption(TotalSendCaption(counts.Answered));
    display_.SetSuccSendCaption(SuccSendCaption(counts.Accepted));
    display_.SetSuccessPosition(counts.Accepted);
}

}  // namespace sendrik
