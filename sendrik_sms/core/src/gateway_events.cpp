#include "gateway_events.h"

#include "run_logs.h"
#include "sendrik/stop_signals.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {

// The program's words go into the system code page; the SMSC's reasons are
// ASCII, and an entry's text is in it already.
std::string NoticeText(const TGatewayNotice& notice, const std::string& entryText) {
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

TGatewayEvents::TGatewayEvents(const RunState& state, ProgressDisplay& display,
                               TicketText ticketText)
    : state_(state), display_(display), ticketText_(std::move(ticketText)) {}

void TGatewayEvents::Notice(const TGatewayNotice& notice) {
    const bool namesEntry = notice.Kind == GatewayNoticeKind::Resent && ticketText_;
    RunLogs(state_).Total(NoticeText(notice, namesEntry ? ticketText_(notice.Ticket) : ""));
}

bool TGatewayEvents::StopRequested() {
    return PendingStopSignal() != 0;
}

}  // namespace sendrik
