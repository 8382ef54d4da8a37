#include "gateway_events.h"

#include "run_logs.h"
#include "sendrik/stop_signals.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {

// The program's words go into the system code page; the SMSC's reasons are
// ASCII, and an entry's text is in it already.
std::string NoticeText(const GatewayNotice& notice, const std::string& entryText) {
    const std::string session = SystemText(texts::kSession) + std::to_string(notice.Session);
    switch (notice.Kind) {
        case GatewayNoticeKind::PeerNotVerified:
            return SystemText(texts::kPeerNotVerified);
        case GatewayNoticeKind::ReceiverFallback:
            return SystemText(texts::kReceiverFallback) + notice.Reason;
        case GatewayNoticeKind::SessionLost:
            return SystemText(texts::kSessionLost) + session + ", " + notice.Reason +
                   SystemText(texts::kSessionLostUncertain) + std::to_string(notice.Count) +
                   SystemText(texts::kCountUnit);
        case GatewayNoticeKind::Reconnected:
            return SystemText(texts::kReconnected) + session + ", " + std::to_string(notice.Count) +
                   SystemText(texts::kReconnectAttempt);
        case GatewayNoticeKind::Resent:
            return SystemText(texts::kResent) + entryText;
        case GatewayNoticeKind::SessionRefused:
            return SystemText(texts::kSessionRefused) + session + ", " + notice.Reason;
    }
    return notice.Reason;
}

GatewayEvents::GatewayEvents(IRunEvents& events, TicketText ticketText)
    : events_(events), ticketText_(std::move(ticketText)) {}

void GatewayEvents::Notice(const GatewayNotice& notice) {
    switch (notice.Kind) {
        case GatewayNoticeKind::SessionLost:
            events_.SessionLost(notice);
            return;
        case GatewayNoticeKind::Reconnected:
            events_.SessionRegained(notice);
            return;
        default: {
            const bool namesEntry = notice.Kind == GatewayNoticeKind::Resent && ticketText_;
            events_.GatewayNoticed(notice, namesEntry ? ticketText_(notice.Ticket) : "");
        }
    }
}

bool GatewayEvents::StopRequested() {
    return PendingStopSignal() != 0;
}

void TotalLogGatewayLines::SessionLost(const GatewayNotice& notice) {
    RunLogs(logs_).Total(NoticeText(notice));
}

void TotalLogGatewayLines::SessionRegained(const GatewayNotice& notice) {
    RunLogs(logs_).Total(NoticeText(notice));
}

void TotalLogGatewayLines::GatewayNoticed(const GatewayNotice& notice,
                                          const std::string& entryText) {
    RunLogs(logs_).Total(NoticeText(notice, entryText));
}

}  // namespace sendrik
