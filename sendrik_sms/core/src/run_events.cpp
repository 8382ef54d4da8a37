#include "sendrik/run_events.h"

namespace sendrik {

template <typename Call>
void RunEventsFanout::Each(Call call) {
    for (IRunEvents* observer : observers_) call(*observer);
}

void RunEventsFanout::ListLoading() {
    Each([](IRunEvents& observer) { observer.ListLoading(); });
}

void RunEventsFanout::EntryLoaded(std::int32_t loaded) {
    Each([loaded](IRunEvents& observer) { observer.EntryLoaded(loaded); });
}

void RunEventsFanout::ListLoaded(std::int32_t entryCount) {
    Each([entryCount](IRunEvents& observer) { observer.ListLoaded(entryCount); });
}

void RunEventsFanout::EntryAnswered(const AnswerCounts& counts) {
    Each([&counts](IRunEvents& observer) { observer.EntryAnswered(counts); });
}

void RunEventsFanout::ReceiptsCounted(const ReceiptFigures& figures) {
    Each([&figures](IRunEvents& observer) { observer.ReceiptsCounted(figures); });
}

void RunEventsFanout::SessionLost(const GatewayNotice& notice) {
    Each([&notice](IRunEvents& observer) { observer.SessionLost(notice); });
}

void RunEventsFanout::Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) {
    Each([attempt, nextIn](IRunEvents& observer) { observer.Reconnecting(attempt, nextIn); });
}

void RunEventsFanout::SessionRegained(const GatewayNotice& notice) {
    Each([&notice](IRunEvents& observer) { observer.SessionRegained(notice); });
}

void RunEventsFanout::GatewayNoticed(const GatewayNotice& notice, const std::string& entryText) {
    Each([&](IRunEvents& observer) { observer.GatewayNoticed(notice, entryText); });
}

void RunEventsFanout::SendingEnded() {
    Each([](IRunEvents& observer) { observer.SendingEnded(); });
}

}  // namespace sendrik
