/*
 * Loads the settings once and picks the backend they name; only the SMPP backend is handed those
 * settings.
 */
#include "sendrik/gateway/com_backend.h"
#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"

namespace sendrik::gateway {

std::unique_ptr<ISmsGateway> createDefaultGateway() {
    GatewaySettings settings = loadGatewaySettings();
    if (settings.backend == Backend::Com) return createComGateway();
    return std::make_unique<SmppBackend>(std::move(settings));
}

}  // namespace sendrik::gateway
