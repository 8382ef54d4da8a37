/*
 * Stands in for the COM backend by throwing a GatewayError that points to smpp.
 */
#include "sendrik/gateway/com_backend.h"

namespace sendrik::gateway {

std::unique_ptr<ISmsGateway> createComGateway() {
    throw GatewayError(
        "backend = com: the SMS COM server is a Windows program; use backend = smpp");
}

}  // namespace sendrik::gateway
