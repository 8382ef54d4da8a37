/*
 * Sends whole PDUs over a blocking loopback socket and collects what comes back in a framer.
 * Reading happens in next() alone, which closesWithin() calls too, and it is there that closed_ is
 * set. closed() is therefore only as fresh as the last read.
 */
#include "smpp_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace smsc_test {

using namespace sendrik::smpp;
using Clock = std::chrono::steady_clock;

std::unique_ptr<SmppProbe> SmppProbe::connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot create a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<SmppProbe>(new SmppProbe(fd));
}

SmppProbe::~SmppProbe() {
    close(fd_);
}

void SmppProbe::send(const Pdu& pdu) {
    const std::vector<std::uint8_t> octets = encodePdu(pdu);
    // A closed peer shows in next(); the octets are then simply lost.
    std::size_t sent = 0;
    while (sent < octets.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the test program. One call may take just part of the octets, hence the loop.
        const ssize_t n = ::send(fd_, octets.data() + sent, octets.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void SmppProbe::sendBind(std::uint32_t sequence, std::uint32_t command) {
    send({command, 0, sequence, encodeBody(BindTransmitter{"sendrik", "", "", 0x34, 0, 0, ""})});
}

void SmppProbe::sendSubmit(std::uint32_t sequence, const std::string& destination) {
    SubmitSm body;
    body.sourceAddr = "0212345678";
    body.destinationAddr = destination;
    body.shortMessage = {'h', 'i'};
    send({command::kSubmitSm, 0, sequence, encodeBody(body)});
}

std::optional<Pdu> SmppProbe::next(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!closed_) {
        // One read can bring several PDUs, so those already framed go out before the socket is
        // waited on.
        if (auto pdu = framer_.next()) return pdu;
        // Rounding up keeps a remainder of 0.4 ms from becoming a wait of zero.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waiter{fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiter, 1, static_cast<int>(left.count())) <= 0) break;
        std::array<std::uint8_t, 4096> buffer;
        const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            closed_ = true;  // an orderly close or a reset: the simulator is gone either way
        } else {
            framer_.append(std::span(buffer).first(static_cast<std::size_t>(got)));
        }
    }
    // PDUs that arrived just before the close are still handed out, one per call.
    return framer_.next();
}

bool SmppProbe::closesWithin(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!closed_ && Clock::now() < deadline) {
        next(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
    }
    return closed_;
}

}  // namespace smsc_test
