#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "sendrik/gateway/smpp_pdu.h"
#include "sendrik/gateway/transport.h"

namespace gateway_test {

using Bytes = std::vector<std::uint8_t>;

// What the SMSC side of the script does at each receive.
struct Step {
    enum Kind { Octets, Timeout, Close } kind = Octets;
    Bytes octets;
};

inline Step arrives(const sendrik::smpp::Pdu& pdu) {
    return {Step::Octets, sendrik::smpp::encodePdu(pdu)};
}
inline Step arrivesRaw(Bytes octets) {
    return {Step::Octets, std::move(octets)};
}
inline const Step kTimeout{Step::Timeout, {}};
inline const Step kClose{Step::Close, {}};

// A transport fed from a script; everything the client sends is kept.
class ScriptedTransport : public sendrik::gateway::ITransport {
  public:
    ScriptedTransport(std::deque<Step> script, Bytes& sent)
        : script_(std::move(script)), sent_(sent) {}

    void send(std::span<const std::uint8_t> octets, Deadline) override {
        sent_.insert(sent_.end(), octets.begin(), octets.end());
    }

    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline) override {
        // The empty check must come before front(). A timeout or close step is not popped, so it
        // repeats on later receives, and a used-up script acts as a timeout.
        if (script_.empty() || script_.front().kind == Step::Timeout) return std::nullopt;
        if (script_.front().kind == Step::Close) return 0;
        Bytes& octets = script_.front().octets;
        std::size_t count = std::min(into.size(), octets.size());
        // A step larger than the caller's buffer is handed out in pieces and leaves the script
        // once its last octet is taken.
        std::copy_n(octets.begin(), count, into.begin());
        octets.erase(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(count));
        if (octets.empty()) script_.pop_front();
        return count;
    }

  private:
    std::deque<Step> script_;
    // A reference, because the transport is moved into the client while the test still reads the
    // octets. The buffer must outlive the transport.
    Bytes& sent_;
};

// A transport whose peer answers what the client sends: a subclass's send()
// queues the replies, and receive() hands them out, or waits a little for
// them as a quiet link does.
class ReplyingTransport : public sendrik::gateway::ITransport {
  public:
    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) override {
        if (waiting_.empty()) {
            std::this_thread::sleep_until(std::min(
                deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
            return std::nullopt;
        }
        const std::size_t count = std::min(into.size(), waiting_.size());
        std::copy_n(waiting_.begin(), count, into.begin());
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
        return count;
    }

  protected:
    void reply(const sendrik::smpp::Pdu& pdu) {
        const Bytes octets = sendrik::smpp::encodePdu(pdu);
        waiting_.insert(waiting_.end(), octets.begin(), octets.end());
    }

  private:
    Bytes waiting_;
};

}  // namespace gateway_test
