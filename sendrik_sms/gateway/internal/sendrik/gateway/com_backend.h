#pragma once

#include <memory>

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

// The SMS COM server installed on the PC (Windows only). Throws GatewayError with Windows's
// reason when it cannot be created (not installed, not registered).
std::unique_ptr<ISmsGateway> createComGateway();

}  // namespace sendrik::gateway
