#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"

namespace sendrik::gateway {

std::unique_ptr<SmsGateway> createDefaultGateway() {
    return std::make_unique<SmppBackend>(loadGatewaySettings());
}

}  // namespace sendrik::gateway
