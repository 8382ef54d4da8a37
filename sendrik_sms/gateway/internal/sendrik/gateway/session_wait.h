#pragma once

#include <chrono>
#include <vector>

#include "sendrik/gateway/smpp_client.h"

namespace sendrik::gateway {

// Waits until one of the sessions has octets to read or `until` passes; with
// no session it only waits. Returns at once when one holds octets already.
void waitForAnySession(const std::vector<const SmppClient*>& sessions,
                       std::chrono::steady_clock::time_point until);

}  // namespace sendrik::gateway
