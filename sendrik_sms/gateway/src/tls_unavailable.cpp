#include "sendrik/gateway/tls_transport.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

// A build without a TLS library (Windows, until Schannel is wired in) refuses `tls = on` at the
// connect, before a plain bind could send the password in the clear.
std::unique_ptr<TlsTransport> TlsTransport::handshake(std::unique_ptr<Transport>,
                                                      const TlsSettings&, const std::string&,
                                                      Deadline) {
    throw GatewayError("TLS is not available in this build: set tls = off");
}

}  // namespace sendrik::gateway
