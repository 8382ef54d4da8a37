#pragma once

#include <memory>
#include <string>

#include "sendrik/gateway/gateway_settings.h"
#include "sendrik/gateway/transport.h"

namespace sendrik::gateway {

// A connection to the SMSC as the settings ask: TCP, with TLS over it when
// `tls` is on; connecting and the TLS handshake together take at most the
// connect timeout. A plain connection reports a server that answers in TLS.
// Throws GatewayError with the reason. Its writes end early when
// stopRequested says so.
std::unique_ptr<ITransport> connectTransport(const std::string& host, int port,
                                             const GatewaySettings& settings,
                                             ITransport::StopCheck stopRequested = {});

}  // namespace sendrik::gateway
