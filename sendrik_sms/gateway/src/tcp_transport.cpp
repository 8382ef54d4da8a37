#include "sendrik/gateway/tcp_transport.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

std::string lastError() {
    return std::strerror(errno);
}

int millisecondsUntil(Transport::Deadline deadline) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void setBlocking(int fd, bool blocking) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// A non-blocking connect bounded by the deadline; the socket is blocking again
// afterwards. Returns the error text, empty when connected.
std::string connectWithin(int fd, const addrinfo& address, Transport::Deadline deadline) {
    setBlocking(fd, false);
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) return lastError();
        pollfd waiter{fd, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&waiter, 1, millisecondsUntil(deadline));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) return "connection timed out";
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) return std::strerror(error);
    }
    setBlocking(fd, true);
    return {};
}

}  // namespace

std::unique_ptr<TcpTransport> TcpTransport::connect(const std::string& host, int port,
                                                    std::chrono::milliseconds timeout,
                                                    StopCheck stopRequested) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        throw GatewayError("cannot resolve " + host + ": " + gai_strerror(rc));
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string reason = "no address";
    for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
        int fd =
            socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            reason = lastError();
            continue;
        }
        reason = connectWithin(fd, *address, deadline);
        if (reason.empty()) {
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return std::unique_ptr<TcpTransport>(new TcpTransport(fd, std::move(stopRequested)));
        }
        close(fd);
    }
    throw GatewayError("cannot connect to " + host + " port " + service + ": " + reason);
}

TcpTransport::~TcpTransport() {
    close(fd_);
}

// A write never blocks: a peer that reads nothing (while it floods us with
// requests, say) would hold it for as long as it likes.
void TcpTransport::send(std::span<const std::uint8_t> octets, Deadline deadline) {
    while (!octets.empty()) {
        ssize_t sent = ::send(fd_, octets.data(), octets.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            octets = octets.subspan(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitUntilWritable(deadline);
        } else if (errno != EINTR) {
            throw GatewayError("connection to the SMS server lost: " + lastError());
        }
    }
}

void TcpTransport::waitUntilWritable(Deadline deadline) {
    // A stop is looked for this often while the peer reads nothing.
    constexpr auto kStopSlice = std::chrono::milliseconds(100);
    pollfd waiter{fd_, POLLOUT, 0};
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
        const int ready = poll(&waiter, 1, millisecondsUntil(std::min(deadline, now + kStopSlice)));
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) {
            throw GatewayError("connection to the SMS server lost: " + lastError());
        }
    }
}

std::optional<std::size_t> TcpTransport::receive(std::span<std::uint8_t> into, Deadline deadline) {
    auto spinUntil = std::min(deadline, std::chrono::steady_clock::now() + spin_.next());
    bool spinning = true;
    pollfd waiter{fd_, POLLIN, 0};
    for (;;) {
        if (spinning && std::chrono::steady_clock::now() >= spinUntil) {
            spinning = false;
            spin_.record(false);
        }
        if (!spinning) {
            int ready = poll(&waiter, 1, millisecondsUntil(deadline));
            if (ready == 0) return std::nullopt;
            if (ready < 0 && errno != EINTR) break;
        }
        ssize_t got = recv(fd_, into.data(), into.size(), MSG_DONTWAIT);
        if (got >= 0) {
            if (spinning) spin_.record(true);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR && errno != EAGAIN) break;
    }
    throw GatewayError("connection to the SMS server lost: " + lastError());
}

}  // namespace sendrik::gateway
