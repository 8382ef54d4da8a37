/*
 * Carries octets over one TCP connection, with a deadline on connecting, sending and receiving.
 * connect tries the resolved addresses in turn and gives the first connected socket to a
 * transport, which closes it on destruction. The socket itself never blocks; when a call cannot go
 * on, poll waits for it. Lost connections are thrown as GatewayError, whereas receive reports a
 * passed deadline as an empty optional.
 */
#include "sendrik/gateway/tcp_transport.h"

#include <algorithm>

#include "sendrik/gateway/socket_calls.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// Has to be called right after the failing socket call, before another one replaces the error.
std::string lastErrorText() {
    return sockets::errorText(sockets::lastError());
}

// A function object, as freeaddrinfo is stdcall on 32-bit Windows.
struct FreeAddresses {
    void operator()(addrinfo* addresses) const { freeaddrinfo(addresses); }
};

int millisecondsUntil(ITransport::Deadline deadline) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Rounding up keeps 0.4 ms from becoming 0, which would make poll return at once, again and
    // again, until the deadline. A past deadline gives 0, as poll takes a negative timeout to mean
    // no limit.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// A background connect bounded by the deadline. Returns the error text, empty when connected.
std::string connectWithin(sockets::Handle handle, const addrinfo& address,
                          ITransport::Deadline deadline) {
    if (::connect(handle, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        if (!sockets::lastConnectPending()) return lastErrorText();
        sockets::PollEntry waiter{handle, POLLOUT, 0};
        int ready;
        // An interrupted wait starts again with only the time that remains.
        do {
            ready = sockets::poll({&waiter, 1}, millisecondsUntil(deadline));
        } while (ready < 0 && sockets::lastInterrupted());
        if (ready == 0) return "connection timed out";
        // A socket turns writable when the connect fails as well as when it succeeds; only the
        // pending error tells which.
        if (int error = sockets::pendingError(handle); error != 0) {
            return sockets::errorText(error);
        }
    }
    return {};
}

}  // namespace

std::unique_ptr<TcpTransport> TcpTransport::connect(const std::string& host, int port,
                                                    std::chrono::milliseconds timeout,
                                                    StopCheck stopRequested) {
    sockets::startUp();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        throw GatewayError("cannot resolve " + host + ": " + sockets::resolveErrorText(rc));
    }
    std::unique_ptr<addrinfo, FreeAddresses> addresses(found);
    // One deadline covers all addresses, and starts after the name is resolved. With a timeout of
    // 5000 ms, a first address that fails after 3000 ms leaves 2000 ms for the rest.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each failed attempt replaces this, so the exception names the last address's failure; the
    // first text stays only if the list is empty.
    std::string reason = "no address";
    for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const sockets::Handle handle = sockets::openStream(*address);
        if (handle == sockets::kNoHandle) {
            reason = lastErrorText();
            continue;
        }
        reason = connectWithin(handle, *address, deadline);
        if (reason.empty()) {
            sockets::sendWithoutDelay(handle);
            return std::unique_ptr<TcpTransport>(
                new TcpTransport(sockets::asDescriptor(handle), std::move(stopRequested)));
        }
        // The reason is already held as text, so closing cannot change it.
        sockets::closeHandle(handle);
    }
    throw GatewayError("cannot connect to " + host + " port " + service + ": " + reason);
}

TcpTransport::~TcpTransport() {
    sockets::closeHandle(sockets::fromDescriptor(fd_));
}

// A write never blocks: a peer that reads nothing (while it floods us with
// requests, say) would hold it for as long as it likes.
void TcpTransport::send(std::span<const std::uint8_t> octets, Deadline deadline) {
    while (!octets.empty()) {
        const long sent = sockets::sendSome(sockets::fromDescriptor(fd_), octets);
        if (sent >= 0) {
            // The system may take only part: of 300 octets with 100 taken, the next round offers
            // the remaining 200.
            octets = octets.subspan(static_cast<std::size_t>(sent));
        } else if (sockets::lastWouldBlock()) {
            waitUntilWritable(deadline);
        } else if (!sockets::lastInterrupted()) {
            throw GatewayError("connection to the SMS server lost: " + lastErrorText());
        }
    }
}

// Returns once the socket can be tried again, and throws on a stop, at the deadline or when poll
// fails. A deadline 250 ms away is waited for in slices of about 100, 100 and 50 ms, with the stop
// check before each.
void TcpTransport::waitUntilWritable(Deadline deadline) {
    // A stop is looked for this often while the peer reads nothing.
    constexpr auto kStopSlice = std::chrono::milliseconds(100);
    sockets::PollEntry waiter{sockets::fromDescriptor(fd_), POLLOUT, 0};
    for (;;) {
        if (stopRequested_ && stopRequested_()) {
            throw GatewayError("stopped while the SMS server took none of what was sent to it");
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            throw GatewayError(
                "the SMS server took nothing of what was sent to it within the "
                "response timeout (it reads no more)");
        }
        const int ready =
            sockets::poll({&waiter, 1}, millisecondsUntil(std::min(deadline, now + kStopSlice)));
        // poll also counts a broken connection as ready; the following sendSome then brings out
        // the error.
        if (ready > 0) return;
        if (ready < 0 && !sockets::lastInterrupted()) {
            throw GatewayError("connection to the SMS server lost: " + lastErrorText());
        }
    }
}

// First tries the socket over and over for the time spin_ gives, which spares a sleep and wake-up
// when data is about to come, then waits in poll. spin_ is told whether the spinning paid off.
// Returns the count read, 0 when the peer has closed, or nothing at the deadline.
std::optional<std::size_t> TcpTransport::receive(std::span<std::uint8_t> into, Deadline deadline) {
    // Spinning never outlasts the deadline. If the deadline has passed already, poll still looks
    // once with a timeout of 0.
    auto spinUntil = std::min(deadline, std::chrono::steady_clock::now() + spin_.next());
    bool spinning = true;
    sockets::PollEntry waiter{sockets::fromDescriptor(fd_), POLLIN, 0};
    for (;;) {
        if (spinning && std::chrono::steady_clock::now() >= spinUntil) {
            spinning = false;
            spin_.record(false);
        }
        if (!spinning) {
            int ready = sockets::poll({&waiter, 1}, millisecondsUntil(deadline));
            if (ready == 0) return std::nullopt;
            if (ready < 0 && !sockets::lastInterrupted()) break;
        }
        const long got = sockets::receiveSome(sockets::fromDescriptor(fd_), into);
        if (got >= 0) {
            if (spinning) spin_.record(true);
            return static_cast<std::size_t>(got);
        }
        // Finding nothing to read is normal while spinning, and can happen even after poll, so
        // both cases go round again.
        if (!sockets::lastInterrupted() && !sockets::lastWouldBlock()) break;
    }
    throw GatewayError("connection to the SMS server lost: " + lastErrorText());
}

}  // namespace sendrik::gateway
