/*
 * Talks SMPP to a peer on the loopback interface, blocking until an answer or a timeout. Octets
 * from the socket go into the framer, which hands out whole PDUs. While submit waits for its own
 * answer, it puts other PDUs into early_, and next takes from there before it reads the socket, so
 * they are delivered in order of arrival. Requests number themselves from lastSequence_, and
 * answers are matched by that number.
 */
#include "blocking_esme.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace gateway_test {

using namespace sendrik::smpp;

BlockingEsme::BlockingEsme(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        if (fd_ >= 0) close(fd_);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
}

BlockingEsme::~BlockingEsme() {
    close(fd_);
}

void BlockingEsme::send(const Pdu& pdu) {
    const std::vector<std::uint8_t> octets = encodePdu(pdu);
    std::size_t sent = 0;
    while (sent < octets.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test program. The call may take only part of the octets, hence the loop.
        const ssize_t n = ::send(fd_, octets.data() + sent, octets.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("the peer stopped taking octets");
        sent += static_cast<std::size_t>(n);
    }
}

std::optional<Pdu> BlockingEsme::next(std::chrono::milliseconds timeout) {
    if (early_.empty()) return read(timeout);
    Pdu pdu = std::move(early_.front());
    early_.pop_front();
    return pdu;
}

std::optional<Pdu> BlockingEsme::read(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The framer is asked before the socket, since one recv may have brought several PDUs.
        if (auto pdu = framer_.next()) return pdu;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiter{fd_, POLLIN, 0};
        // The remaining time is recomputed each round, so a PDU arriving in pieces cannot stretch
        // the timeout. Less than a millisecond left rounds down to 0 and counts as expired.
        if (left.count() <= 0 || poll(&waiter, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        std::array<std::uint8_t, 4096> buffer;
        const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
        if (got <= 0) return std::nullopt;
        framer_.append(std::span(buffer).first(static_cast<std::size_t>(got)));
    }
}

std::uint32_t BlockingEsme::bind(std::uint32_t command, const std::string& systemId,
                                 const std::string& password) {
    const std::uint32_t sequence = ++lastSequence_;
    send({command, 0, sequence,
          encodeBody(BindTransmitter{systemId, password, "", 0x34, 0, 0, ""})});
    auto answer = read(std::chrono::seconds(20));
    // Unlike submit, this keeps nothing for later: any other PDU arriving first makes the bind
    // fail.
    if (!answer || answer->sequenceNumber != sequence) {
        throw std::runtime_error("no answer to the bind");
    }
    return responseStatus(*answer);
}

Pdu BlockingEsme::submit(const std::string& destination, const std::string& text,
                         std::uint8_t registeredDelivery) {
    SubmitSm body;
    body.sourceAddr = "0212345678";
    body.destinationAddr = destination;
    body.registeredDelivery = registeredDelivery;
    body.shortMessage.assign(text.begin(), text.end());
    const std::uint32_t sequence = ++lastSequence_;
    send({command::kSubmitSm, 0, sequence, encodeBody(body)});
    for (;;) {
        // This must be read, not next: next would hand back the PDU just put into early_, over and
        // over.
        auto answer = read(std::chrono::seconds(20));
        if (!answer) throw std::runtime_error("no answer to the submit_sm");
        // The peer numbers its own requests, so a deliver_sm may carry the same number as the
        // submit_sm; only a response can be the answer.
        if (answer->isResponse() && answer->sequenceNumber == sequence) return *answer;
        early_.push_back(std::move(*answer));
    }
}

void BlockingEsme::answer(const Pdu& deliver, std::uint32_t status) {
    // The response repeats the sequence number of the deliver_sm and leaves lastSequence_ alone.
    send({command::kDeliverSmResp, status, deliver.sequenceNumber, deliverSmRespBody()});
}

}  // namespace gateway_test
