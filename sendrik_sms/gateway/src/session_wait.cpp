#include "sendrik/gateway/session_wait.h"

#include <algorithm>
#include <thread>

#include "sendrik/gateway/socket_calls.h"

namespace sendrik::gateway {

void waitForAnySession(const std::vector<const SmppClient*>& sessions,
                       std::chrono::steady_clock::time_point until) {
    std::vector<sockets::PollEntry> waiters;
    for (const SmppClient* session : sessions) {
        if (session->holdsReceived()) return;
        if (session->descriptor() >= 0) {
            waiters.push_back({sockets::fromDescriptor(session->descriptor()), POLLIN, 0});
        }
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    // A day at most: the deadline of an idle wait may be "never".
    const int timeout =
        static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 24 * 3600 * 1000));
    if (waiters.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        return;
    }
    // An interruption (a stop signal) returns early; the caller looks again.
    sockets::poll(waiters, timeout);
}

}  // namespace sendrik::gateway
