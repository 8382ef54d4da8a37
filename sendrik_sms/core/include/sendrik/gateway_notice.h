#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sendrik {

// What a gateway tells the sender about its sessions, as a value: the sender
// words it in its logs and on its progress line.
enum class GatewayNoticeKind {
    // TLS without a check of the server's certificate (tls_verify_peer = off).
    PeerNotVerified,
    // The SMSC refused a transceiver, so receipts come on a receiver connection
    // of their own; Reason is the refusal.
    ReceiverFallback,
    // Session lost (Reason); Count entries were handed to it without an answer.
    SessionLost,
    // Session bound again at attempt Count.
    Reconnected,
    // The message of Ticket goes out again after a reconnect (uncertain = resend).
    Resent,
    // The SMSC refused a further session (Reason); the run goes on without it.
    SessionRefused,
};

struct GatewayNotice {
    GatewayNoticeKind Kind = GatewayNoticeKind::SessionLost;
    std::int32_t Session = 1;  // counted from 1
    std::string Reason;
    std::int64_t Count = 0;
    std::uint64_t Ticket = 0;
    bool operator==(const GatewayNotice&) const = default;
};

// The outcome of ConnectToServer.
struct ConnectOutcome {
    bool Connected = false;
    // Why not, in the server's words or ours (a refused certificate, a refused
    // bind); empty when not known.
    std::string Reason;
    // What the total log must carry about the connection made.
    std::vector<GatewayNotice> Warnings;
};

// Where a gateway tells what happens to its sessions during a run, and asks
// whether to give up waiting.
class IGatewayEvents {
  public:
    virtual ~IGatewayEvents() = default;
    virtual void Notice(const GatewayNotice& notice) = 0;
    // A lost session waits to reconnect: the attempt coming, and in how long.
    virtual void Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) = 0;
    // A stop was asked for: waits to reconnect and writes that cannot go on end.
    virtual bool StopRequested() = 0;
};

}  // namespace sendrik
