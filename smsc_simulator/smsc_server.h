#pragma once

#include <poll.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "receipt_desk.h"
#include "sendrik/gateway/spin_budget.h"
#include "simulator_options.h"
#include "smsc_session.h"
#include "tls_server_stream.h"

namespace smsc {

// The simulator's TCP side: one listening socket and any number of SMPP
// connections, served by one poll loop with non-blocking sockets; with a TLS
// certificate in the options every connection speaks TLS.
class SmscServer {
  public:
    // Listens at once; throws std::runtime_error when it cannot.
    SmscServer(const SimulatorOptions& options, SmscSession::Accepted accepted);
    ~SmscServer();
    SmscServer(const SmscServer&) = delete;
    SmscServer& operator=(const SmscServer&) = delete;

    int port() const { return port_; }
    std::uint64_t receiptSeed() const { return desk_.seed(); }

    // Serves until stop becomes non-zero. The caller blocks the stopping
    // signals; the loop waits with waitMask so they arrive only while it sleeps.
    void run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

  private:
    struct Connection;

    using Clock = std::chrono::steady_clock;

    // Waits for an event on any socket, or until `until` when given, looking
    // awake for a short while first (see SpinBudget). False when a signal
    // interrupted the wait.
    bool waitForActivity(std::vector<pollfd>& waiting, const sigset_t& waitMask,
                         std::optional<Clock::time_point> until);
    // Moves the delayed answers that are due into their outboxes (none while
    // the simulator stalls); returns when the next one is due.
    std::optional<Clock::time_point> releaseDueAnswers(Clock::time_point now);
    // Closes the connections whose session asks for it by now; returns when
    // the next one will.
    std::optional<Clock::time_point> closeOverdue(Clock::time_point now);
    // Hands the ready deliver_sm to the receiving sessions of their system_id,
    // unless the simulator stalls.
    void handOutDelivers(Clock::time_point now);
    void acceptConnections();
    // A submit brought the simulator down (--drop-after): every connection
    // closes, and the listener too for --down seconds.
    void goDown(Clock::time_point now);
    // Listens again on the same port after --down.
    void comeBackUp();
    // False when the connection is to be closed.
    bool readFrom(Connection& connection);
    bool flush(Connection& connection);
    // Queues answers to leave at `due`, in order behind those held already.
    static void queueAnswers(Connection& connection, std::vector<std::uint8_t> answers,
                             Clock::time_point due);
    // Queues an answer for the socket, encrypted on a TLS connection.
    static void queueOut(Connection& connection, std::span<const std::uint8_t> answer);

    const SimulatorOptions& options_;
    SmscSession::Accepted accepted_;
    // Before the connections: their sessions give back to it when they close.
    ReceiptDesk desk_;
    FaultSchedule faults_;
    std::unique_ptr<SSL_CTX, SslContextFree> tls_;
    int listener_ = -1;  // -1 while down
    int port_ = 0;
    bool goingDown_ = false;
    std::optional<Clock::time_point> upAt_;
    std::list<Connection> connections_;
    sendrik::gateway::SpinBudget spin_;
};

}  // namespace smsc
