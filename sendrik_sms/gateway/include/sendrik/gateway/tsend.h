#pragma once

#include <functional>
#include <memory>

#include "sendrik/sms_gateway.h"

namespace sendrik {

namespace gateway {
// The gateway the settings' backend names: the SMPP session (the default) or,
// on Windows, the SMS COM server. Throws GatewayError when it cannot be created.
std::unique_ptr<ISmsGateway> createDefaultGateway();
}  // namespace gateway

// The sender's SMS server component. It holds at most one gateway, created on
// the first use (or by Connect) and released by Disconnect or destruction;
// the program talks to the gateway itself, through DefaultInterface.
class TSend {
  public:
    using GatewayFactory = std::function<std::unique_ptr<ISmsGateway>()>;

    explicit TSend(GatewayFactory factory = gateway::createDefaultGateway);
    ~TSend();
    TSend(const TSend&) = delete;
    TSend& operator=(const TSend&) = delete;

    // Creates the gateway when none is held; a factory error propagates.
    void Connect();
    // Releases the gateway; an SMPP session unbinds.
    void Disconnect();
    // The held gateway, connecting first when none is held. Throws
    // GatewayError with the component's assertion text when Connect leaves
    // none.
    ISmsGateway& DefaultInterface();

  private:
    GatewayFactory factory_;
    std::unique_ptr<ISmsGateway> gateway_;
};

}  // namespace sendrik
