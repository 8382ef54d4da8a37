#include "gateway_events.h"

#include "run_logs.h"
#include "sendrik/stop_signals.h"
#include "sendrik/text_conversion.h"

namespace sendrik {

// The program's words go into the system code page; the SMSC's reasons are
// ASCII, and an entry's text is in it already.
std::string NoticeText(const TGatewayNotice& notice, const std::string& entryText) {
    const std::string session = SystemText("세션 ") + std::to_string(notice.Session);
    switch (notice.Kind) {
        case GatewayNoticeKind::PeerNotVerified:
            return SystemText("TLS: 서버 인증서를 확인하지 않았습니다 (tls_verify_peer = off)");
        case GatewayNoticeKind::ReceiverFallback:
            return SystemText(
                       "전달 확인 : SMSC가 송수신 연결(bind_transceiver)을 거절해 송신 연결과 수신 "
                       "연결(bind_receiver)을 따로 열었습니다: ") +
                   notice.Reason;
        case GatewayNoticeKind::SessionLost:
            return SystemText("SMS 서버 연결 끊김 : ") + session + ", " + notice.Reason +
                   SystemText(", 미확인 ") + std::to_string(notice.Count) + SystemText("건");
        case GatewayNoticeKind::Reconnected:
            return SystemText("SMS 서버 재연결 : ") + session + ", " +
                   std::to_string(notice.Count) + SystemText("번째 시도");
        case GatewayNoticeKind::Resent:
            return SystemText("미확인 재전송 : ") + entryText;
        case GatewayNoticeKind::SessionRefused:
            return SystemText("SMS 서버 추가 세션 거절 : ") + session + ", " + notice.Reason;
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
