#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sendrik/gateway_notice.h"
#include "sendrik/log_plan.h"
#include "sendrik/run_events.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// The total log's words for a gateway notice; entryText is the sent text of
// the entry a resend names.
std::string NoticeText(const GatewayNotice& notice, const std::string& entryText = {});

// The gateway's events as the run's: a session lost or regained, a wait to
// reconnect, any other notice. A stop signal ends such a wait.
class GatewayEvents : public IGatewayEvents {
  public:
    // The sent text of the entry a ticket stands for, for a resend's line.
    using TicketText = std::function<std::string(std::uint64_t ticket)>;

    explicit GatewayEvents(IRunEvents& events, TicketText ticketText = {});

    void Notice(const GatewayNotice& notice) override;
    void Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override {
        events_.Reconnecting(attempt, nextIn);
    }
    bool StopRequested() override;

  private:
    IRunEvents& events_;
    TicketText ticketText_;
};

// Each notice of the gateway becomes a line of the total log as it happens.
class TotalLogGatewayLines : public IRunEvents {
  public:
    explicit TotalLogGatewayLines(const LogPlan& logs) : logs_(logs) {}

    void SessionLost(const GatewayNotice& notice) override;
    void SessionRegained(const GatewayNotice& notice) override;
    void GatewayNoticed(const GatewayNotice& notice, const std::string& entryText) override;

  private:
    const LogPlan& logs_;
};

// Gives the gateway the events for as long as this lives.
class GatewayEventsHookup {
  public:
    GatewayEventsHookup(ISmsGateway& gateway, IGatewayEvents& events) : gateway_(gateway) {
        gateway_.SetEvents(&events);
    }
    ~GatewayEventsHookup() { gateway_.SetEvents(nullptr); }
    GatewayEventsHookup(const GatewayEventsHookup&) = delete;
    GatewayEventsHookup& operator=(const GatewayEventsHookup&) = delete;

  private:
    ISmsGateway& gateway_;
};

}  // namespace sendrik
