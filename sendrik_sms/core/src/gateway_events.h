#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sendrik/gateway_notice.h"
#include "sendrik/progress_display.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// The total log's words for a gateway notice; entryText is the sent text of
// the entry a resend names.
std::string NoticeText(const TGatewayNotice& notice, const std::string& entryText = {});

// What the run does with the gateway's events: each notice becomes a line of
// the total log as it happens, a wait to reconnect shows on the display, and
// a stop signal ends such a wait.
class TGatewayEvents : public IGatewayEvents {
  public:
    // The sent text of the entry a ticket stands for, for a resend's line.
    using TicketText = std::function<std::string(std::uint64_t ticket)>;

    TGatewayEvents(const RunState& state, ProgressDisplay& display, TicketText ticketText = {});

    void Notice(const TGatewayNotice& notice) override;
    void Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override {
        display_.SetReconnecting(attempt, nextIn);
    }
    bool StopRequested() override;

  private:
    const RunState& state_;
    ProgressDisplay& display_;
    TicketText ticketText_;
};

// Gives the gateway the events for as long as this lives.
class GatewayEventsHookup {
  public:
    GatewayEventsHookup(SmsGateway& gateway, IGatewayEvents& events) : gateway_(gateway) {
        gateway_.SetEvents(&events);
    }
    ~GatewayEventsHookup() { gateway_.SetEvents(nullptr); }
    GatewayEventsHookup(const GatewayEventsHookup&) = delete;
    GatewayEventsHookup& operator=(const GatewayEventsHookup&) = delete;

  private:
    SmsGateway& gateway_;
};

}  // namespace sendrik
