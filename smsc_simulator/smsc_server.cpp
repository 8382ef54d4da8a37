/*
 * Runs an SMPP server from a single ppoll loop. Each round first applies what time has made due:
 * reopening the listener, releasing held answers, closing overdue connections and handing out
 * deliver_sm. It then waits for socket activity or for the earliest moment still to come. Octets
 * read pass through TLS, when configured, into the connection's session, and its answers go to the
 * outbox at once or wait in the delayed queue. The sessions share one receipt desk and one fault
 * schedule. A requested drop is only flagged during a read and carried out after the walk over the
 * connections, because it empties that list.
 */
#include "smsc_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace smsc {
namespace {

// A peer that sends requests but never reads its answers is cut off once this
// much is waiting for it, so it cannot make the simulator buffer without end.
constexpr std::size_t kMaxOutbox = 1 << 20;

// Reads errno at the moment of the call, so it has to run before any cleanup that may overwrite
// errno.
std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Returns a descriptor the caller owns and must close. Port 0 lets the kernel choose, which is why
// the constructor reads the real port back with boundPort().
int listenOn(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0) {
        throw std::runtime_error("cannot resolve " + host + ": " + gai_strerror(rc));
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);
    // Non-blocking, so that the accept loop ends with EAGAIN instead of stopping every connection
    // until the next client arrives.
    int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    found->ai_protocol);
    if (fd < 0) throw systemError("cannot create a socket");
    int on = 1;
    // Connections closed by a drop can linger in TIME_WAIT on this port; without the option,
    // listening again after the down time could fail.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 64) != 0) {
        // Built before close(), which may change errno.
        auto error = systemError("cannot listen on " + host + " port " + std::to_string(port));
        close(fd);
        throw error;
    }
    return fd;
}

using TimePoint = std::chrono::steady_clock::time_point;

// An empty value means "nothing scheduled", so the other one wins, and two empty ones stay empty.
// The loop folds all its wake-up moments together with this.
std::optional<TimePoint> earliest(std::optional<TimePoint> one, std::optional<TimePoint> other) {
    if (!one || !other) return one ? one : other;
    return std::min(*one, *other);
}

int boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

}  // namespace

// Owns the socket: destroying a Connection is how the server closes it. It can be neither copied
// nor moved, so it is built in place in a std::list, whose erase leaves the other elements where
// they are.
struct SmscServer::Connection {
    Connection(int socket, const SimulatorOptions& options, ReceiptDesk& desk,
               FaultSchedule& faults, const SmscSession::Accepted& accepted)
        : fd(socket), session(options, desk, faults, accepted) {}
    ~Connection() { close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd;
    SmscSession session;
    std::unique_ptr<TlsServerStream> tls;
    // Octets in the form the socket gets them, already encrypted under TLS. The delayed answers
    // are still plaintext and are encrypted on release, so TLS records are made in the order they
    // leave.
    std::vector<std::uint8_t> outbox;
    // Answers held back by the latency, in arrival order (every one waits
    // equally long), with the moment each is due.
    std::deque<std::pair<Clock::time_point, std::vector<std::uint8_t>>> delayed;
    // Sum of the sizes in delayed, adjusted on every push and pop, so that the buffer limit can be
    // tested without walking the queue.
    std::size_t delayedOctets = 0;
};

// Keeps a reference to the options, which must outlive the server. The TLS context comes before
// the listener: if making it throws, there is no open descriptor that the skipped destructor would
// have had to close.
SmscServer::SmscServer(const SimulatorOptions& options, SmscSession::Accepted accepted)
    : options_(options), accepted_(std::move(accepted)), desk_(options), faults_(options) {
    if (!options.tlsCertFile.empty()) {
        tls_ = makeServerContext(options.tlsCertFile, options.tlsKeyFile, options.tlsClientCaFile);
    }
    listener_ = listenOn(options.host, options.port);
    port_ = boundPort(listener_);
}

SmscServer::~SmscServer() {
    // Closing sessions give their unanswered deliver_sm back to the desk, so they have to go while
    // it still exists.
    connections_.clear();
    if (listener_ >= 0) close(listener_);
}

void SmscServer::run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
    std::vector<pollfd> waiting;
    while (stop == 0) {
        // One moment for both: a receipt is never due before its submit's
        // answer, so it cannot be released while the answer is still held.
        const Clock::time_point now = Clock::now();
        // Done before the poll set is built, so the reopened listener is watched in this same
        // round.
        if (upAt_ && *upAt_ <= now) comeBackUp();
        std::optional<Clock::time_point> nextDue = earliest(upAt_, releaseDueAnswers(now));
        nextDue = earliest(nextDue, desk_.releaseDue(now));
        // Before the deliver_sm are handed out, so that a connection about to be cut off does not
        // take any.
        nextDue = earliest(nextDue, closeOverdue(now));
        handOutDelivers(now);
        // The listener holds slot 0 and the connections follow in list order; the walk below
        // relies on this to pair each result with its connection.
        waiting.assign(1, {listener_, POLLIN, 0});  // ignored while down (-1)
        for (const Connection& connection : connections_) {
            // POLLOUT is asked for only with something to send. An idle socket is nearly always
            // writable and would keep the loop from ever sleeping.
            short events = connection.outbox.empty() ? POLLIN : POLLIN | POLLOUT;
            waiting.push_back({connection.fd, events, 0});
        }
        if (!waitForActivity(waiting, waitMask, nextDue)) continue;
        auto ready = waiting.begin() + 1;
        for (auto it = connections_.begin(); ready != waiting.end(); ++ready) {
            bool keep = true;
            // Hang-ups and errors also go through a read, so that recv() delivers any last octets
            // or reports the end.
            if (ready->revents & (POLLIN | POLLHUP | POLLERR)) keep = readFrom(*it);
            if (keep && (ready->revents & POLLOUT)) keep = flush(*it);
            // A finished session stays until its last octets have left, such as an unbind_resp
            // still held by the latency.
            bool done = it->session.finished() && it->outbox.empty() && it->delayed.empty();
            it = keep && !done ? std::next(it) : connections_.erase(it);
            // The rest of this round's reads come after the drop: never seen.
            if (goingDown_) break;
        }
        if (goingDown_) {
            goDown(Clock::now());
        } else if (waiting.front().revents & POLLIN) {
            // Accepting waits until the walk is over, since a new connection has no slot in this
            // round's poll set.
            acceptConnections();
        }
    }
}

void SmscServer::goDown(Clock::time_point now) {
    goingDown_ = false;
    // The port first: a client that sees its connection close must find nobody listening.
    if (options_.downS > 0) {
        close(listener_);
        listener_ = -1;
        upAt_ = now + std::chrono::seconds(options_.downS);
    }
    // What was answered before the drop still leaves; what the latency holds is lost.
    for (Connection& connection : connections_) flush(connection);
    connections_.clear();
}

// Uses port_ rather than the option, since with port 0 the kernel might choose another port than
// the one clients know. A failure to listen throws out of run().
void SmscServer::comeBackUp() {
    upAt_.reset();
    listener_ = listenOn(options_.host, port_);
    std::cerr << "smsc_simulator: listening again on port " << port_ << '\n';
}

std::optional<SmscServer::Clock::time_point> SmscServer::releaseDueAnswers(Clock::time_point now) {
    // While stalled nothing leaves any queue, so the stall's end is the only moment worth waking
    // for here.
    if (faults_.stalled(now)) return faults_.stallEnd();
    std::optional<Clock::time_point> nextDue;
    for (Connection& connection : connections_) {
        while (!connection.delayed.empty() && connection.delayed.front().first <= now) {
            auto& answer = connection.delayed.front().second;
            queueOut(connection, answer);
            // answer refers into the deque's front element, so its size is taken before the pop
            // destroys it.
            connection.delayedOctets -= answer.size();
            connection.delayed.pop_front();
        }
        if (!connection.delayed.empty() &&
            (!nextDue || connection.delayed.front().first < *nextDue)) {
            nextDue = connection.delayed.front().first;
        }
    }
    return nextDue;
}

std::optional<SmscServer::Clock::time_point> SmscServer::closeOverdue(Clock::time_point now) {
    std::optional<Clock::time_point> next;
    for (auto it = connections_.begin(); it != connections_.end();) {
        const auto deadline = it->session.closeDeadline();
        // A deadline equal to now counts as passed; otherwise a wake-up exactly on time would
        // close nothing.
        if (deadline && deadline->at <= now) {
            std::cerr << "smsc_simulator: closing a connection: " << deadline->reason << '\n';
            it = connections_.erase(it);
        } else {
            next = earliest(next, deadline ? std::optional(deadline->at) : std::nullopt);
            ++it;
        }
    }
    return next;
}

// Fills sessions in list order until each window is full or the desk has nothing ready for that
// system_id. With 100 ready and two idle receivers of the same system_id, the first takes 64 and
// the second 36. These octets skip the latency queue.
void SmscServer::handOutDelivers(Clock::time_point now) {
    if (faults_.stalled(now)) return;
    for (Connection& connection : connections_) {
        while (connection.session.canTakeDeliver()) {
            auto outgoing = desk_.takeReady(connection.session.systemId());
            if (!outgoing) break;
            queueOut(connection, connection.session.deliver(std::move(*outgoing)));
        }
    }
}

// Polls with a zero timeout until the spin budget runs out, then sleeps. Each event is recorded
// with whether it came while spinning, which feeds the next budget. Also returns true when `until`
// passes without an event.
bool SmscServer::waitForActivity(std::vector<pollfd>& waiting, const sigset_t& waitMask,
                                 std::optional<Clock::time_point> until) {
    static const timespec kNoWait{0, 0};
    auto spinUntil = Clock::now() + spin_.next();
    for (;;) {
        const Clock::time_point now = Clock::now();
        bool spinning = now < spinUntil;
        timespec timeout = kNoWait;
        if (until && !spinning && *until > now) {
            // Rounded up, because rounding down would wake the loop just before the moment and
            // send it round again for nothing. 1,500,000 microseconds left become 1 s and
            // 500,000,000 ns.
            const auto left = std::chrono::ceil<std::chrono::microseconds>(*until - now);
            timeout.tv_sec = static_cast<time_t>(left.count() / 1000000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1000000 * 1000);
        }
        const bool bounded = spinning || until.has_value();
        // The mask is swapped in atomically with the wait, so a stop signal arriving after run()
        // tested stop is still pending here and interrupts the sleep. With no moment to wait for,
        // the null timeout sleeps without limit.
        int ready = ppoll(waiting.data(), waiting.size(), bounded ? &timeout : nullptr, &waitMask);
        if (ready > 0) {
            spin_.record(spinning);
            return true;
        }
        if (ready == 0 && !spinning) return true;  // an answer is due
        if (ready < 0) {
            if (errno == EINTR) return false;
            throw systemError("poll failed");
        }
    }
}

void SmscServer::acceptConnections() {
    for (;;) {
        int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // EAGAIN: none left; other errors: the peer gave up already
        int on = 1;
        // Answers are small; without this, Nagle's algorithm could hold one back until the peer
        // acknowledges the previous one.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connections_.emplace_back(fd, options_, desk_, faults_, accepted_);
        if (tls_) connections_.back().tls = std::make_unique<TlsServerStream>(tls_.get());
    }
}

bool SmscServer::readFrom(Connection& connection) {
    // Shared by all connections, which works because one thread serves them and each read is used
    // up before the next. One recv() per round also keeps a busy peer from starving the others;
    // what remains makes the next poll return at once.
    static std::array<std::uint8_t, 65536> buffer;
    ssize_t got = recv(connection.fd, buffer.data(), buffer.size(), 0);
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    std::span<const std::uint8_t> received = std::span(buffer).first(static_cast<std::size_t>(got));
    std::vector<std::uint8_t> plaintext;
    if (connection.tls) {
        try {
            plaintext = connection.tls->fromSocket(received, connection.outbox);
        } catch (const std::runtime_error& error) {
            std::cerr << "smsc_simulator: closing a connection: " << error.what() << '\n';
            flush(connection);  // the alert that tells the client why
            return false;
        }
        // plaintext is declared outside the block because this view of it is used until the
        // session has read it.
        received = plaintext;
    }
    try {
        // Taken before the session plans any receipt, which it dates from its
        // own later clock reading: the answer is then never due after it.
        const Clock::time_point arrived = Clock::now();
        auto reply = connection.session.receive(received);
        const Clock::time_point due = arrived + std::chrono::milliseconds(options_.latencyMs);
        queueAnswers(connection, std::move(reply.answers), due);
        if (!reply.held.empty()) {
            // Something is held only while a stall runs, so stallEnd() has a value here. The later
            // moment wins: with 500 ms latency and 10 s of stall left, the answers leave when the
            // stall ends.
            queueAnswers(connection, std::move(reply.held), std::max(due, *faults_.stallEnd()));
        }
        goingDown_ = goingDown_ || reply.goDown;
    } catch (const sendrik::smpp::PduError& error) {
        std::cerr << "smsc_simulator: closing a connection: " << error.what() << '\n';
        return false;
    }
    // Held answers count too, or a long latency would let a peer build up memory outside the
    // outbox.
    if (connection.outbox.size() + connection.delayedOctets > kMaxOutbox) return false;
    return flush(connection);
}

void SmscServer::queueAnswers(Connection& connection, std::vector<std::uint8_t> answers,
                              Clock::time_point due) {
    if (answers.empty()) return;
    // Behind answers still held nothing may overtake them.
    if (due <= Clock::now() && connection.delayed.empty()) {
        queueOut(connection, answers);
        return;
    }
    // Keeps the queue sorted by due time, since the release looks only at the front. If the last
    // held answer is due at 10.0 s, a new one due at 9.2 s is moved to 10.0 s.
    if (!connection.delayed.empty()) due = std::max(due, connection.delayed.back().first);
    connection.delayedOctets += answers.size();
    connection.delayed.emplace_back(due, std::move(answers));
}

void SmscServer::queueOut(Connection& connection, std::span<const std::uint8_t> answer) {
    if (connection.tls) {
        connection.tls->toSocket(answer, connection.outbox);
    } else {
        connection.outbox.insert(connection.outbox.end(), answer.begin(), answer.end());
    }
}

// True means the connection is still usable, not that the outbox is empty. If 600 of 1000 octets
// go out before EAGAIN, the other 400 stay and the loop asks for POLLOUT.
bool SmscServer::flush(Connection& connection) {
    std::size_t sent = 0;
    while (sent < connection.outbox.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would by
        // default end the process.
        ssize_t n = send(connection.fd, connection.outbox.data() + sent,
                         connection.outbox.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) break;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    connection.outbox.erase(connection.outbox.begin(),
                            connection.outbox.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
}

}  // namespace smsc
