#include "receipt_wait.h"

#include <algorithm>
#include <string>

#include "gateway_events.h"
#include "run_logs.h"
#include "sendrik/stop_signals.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {
namespace {

using Clock = std::chrono::steady_clock;

// A stop signal and the progress line are looked at at least this often
// while nothing arrives.
constexpr std::chrono::milliseconds kListenSlice{250};

void LogReceiptEnd(const LogPlan& logs, const std::string& notice, const std::string& failure,
                   const DeliveryCounts& counts) {
    RunLogs total(logs);
    if (!notice.empty()) total.Total(notice);
    if (!failure.empty()) total.Total(SystemText(texts::kReceiptWaitStopped + failure));
    total.Total(SystemText(texts::kReceiptsDelivered + std::to_string(counts.Delivered) +
                           texts::kReceiptsNotDelivered + std::to_string(counts.NotDelivered) +
                           texts::kReceiptsOutstanding + std::to_string(counts.Outstanding) +
                           texts::kCountUnit));
    if (counts.Unmatched > 0 || counts.Others > 0) {
        total.Total(SystemText(texts::kReceiptsUnmatched + std::to_string(counts.Unmatched) +
                               texts::kReceiptsOthers + std::to_string(counts.Others) +
                               texts::kCountUnit));
    }
}

ReceiptFigures Figures(const DeliveryCounts& counts) {
    return {counts.Delivered, counts.NotDelivered, counts.Outstanding};
}

}  // namespace

std::int64_t WaitForReceipts(const RunState& state, ISmsGateway& gateway, ReceiptDesk& desk,
                             IRunEvents& events, std::chrono::seconds wait) {
    const Clock::time_point end = Clock::now() + wait;
    std::string failure;
    try {
        for (;;) {
            const DeliveryCounts counts = desk.Counts();
            events.ReceiptsCounted(Figures(counts));
            const Clock::time_point now = Clock::now();
            if (counts.Outstanding == 0 || now >= end || PendingStopSignal() != 0) break;
            gateway.ListenForReceipts(std::min(end, now + kListenSlice));
        }
    } catch (const GatewayError& error) {
        failure = error.what();
    }
    const DeliveryCounts counts = desk.Counts();
    events.ReceiptsCounted(Figures(counts));
    std::string notice;
    for (const GatewayNotice& warning : state.ConnectResult.Warnings) {
        if (warning.Kind == GatewayNoticeKind::ReceiverFallback) notice = NoticeText(warning);
    }
    LogReceiptEnd(state.Logs, notice, failure, counts);
    return counts.Outstanding;
}

}  // namespace sendrik
