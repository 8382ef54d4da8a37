#include "misbehaving_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "loopback_listener.h"

namespace sendrik::testing_support {

namespace {

constexpr std::uint32_t BindTransmitter = 0x00000002;
constexpr std::uint32_t SubmitSm = 0x00000004;
constexpr std::uint32_t Unbind = 0x00000006;
constexpr std::uint32_t EnquireLink = 0x00000015;
constexpr std::uint32_t ResponseBit = 0x80000000;
// The same value as ResponseBit: generic_nack is the response form of command id 0.
constexpr std::uint32_t GenericNack = 0x80000000;
// Bounds how long a waiting thread takes to notice stopping_.
constexpr int PollMs = 100;

// Writes the most significant byte first, as SMPP wants: 18 becomes 00 00 00 12 in hexadecimal.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t Word(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The length field counts the header too, so a body of two bytes gives 18.
std::vector<std::uint8_t> Pdu(std::uint32_t id, std::uint32_t status, std::uint32_t sequence,
                              std::vector<std::uint8_t> body = {}) {
    std::vector<std::uint8_t> pdu;
    PutWord(pdu, static_cast<std::uint32_t>(16 + body.size()));
    PutWord(pdu, id);
    PutWord(pdu, status);
    PutWord(pdu, sequence);
    pdu.insert(pdu.end(), body.begin(), body.end());
    return pdu;
}

// MSG_NOSIGNAL keeps a connection the client has already closed from killing the test process with
// SIGPIPE.
void Send(int connection, const std::vector<std::uint8_t>& bytes) {
    ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Reads exactly count bytes, polling so that the peer can be stopped.
bool ReadExactly(int connection, std::uint8_t* into, std::size_t count,
                 const std::atomic<bool>& stopping) {
    // A count of 0 succeeds without touching the socket, which is how a PDU without a body passes.
    std::size_t done = 0;
    while (done < count) {
        pollfd waiter{connection, POLLIN, 0};
        if (::poll(&waiter, 1, PollMs) <= 0) {
            // The flag is looked at only when poll brings nothing, so bytes that have already
            // arrived are still read after a stop request.
            if (stopping) return false;
            continue;
        }
        const ssize_t got = ::recv(connection, into + done, count - done, 0);
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

MisbehavingPeer::MisbehavingPeer(Fault fault, int faultySubmit)
    : fault_(fault), faultySubmit_(faultySubmit) {
    const LoopbackListener listener = ListenOnLoopback(1, "misbehaving peer");
    listener_ = listener.socket;
    port_ = listener.port;
    // The thread starts last because Serve uses listener_. The socket is listening by then, so a
    // client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { Serve(); });
}

MisbehavingPeer::~MisbehavingPeer() {
    // The thread must be joined before the listener is closed, as it may still be polling it.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

std::vector<std::uint32_t> MisbehavingPeer::Submits() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    return submits_;
}

void MisbehavingPeer::Serve() {
    int connection = -1;
    // If a stop comes before any client, connection stays -1 and the reading loop is skipped.
    while (connection < 0 && !stopping_) {
        pollfd waiter{listener_, POLLIN, 0};
        if (::poll(&waiter, 1, PollMs) > 0)
            connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    std::array<std::uint8_t, 16> header{};
    std::vector<std::uint8_t> body;
    while (connection >= 0 && ReadExactly(connection, header.data(), header.size(), stopping_)) {
        const std::uint32_t length = Word(header.data());
        // A length below 16 would wrap around in the unsigned subtraction, so it counts as an
        // empty body.
        body.resize(length >= 16 ? length - 16 : 0);
        if (!ReadExactly(connection, body.data(), body.size(), stopping_)) break;
        if (!Answer(connection, Word(header.data() + 4), Word(header.data() + 12))) break;
    }
    if (connection >= 0) ::close(connection);
}

// False when the session is over for this peer.
bool MisbehavingPeer::Answer(int connection, std::uint32_t commandId, std::uint32_t sequence) {
    if (commandId == BindTransmitter) {
        if (fault_ == Fault::BindNackZero) {
            Send(connection, Pdu(GenericNack, 0, sequence));
        } else {
            Send(connection, Pdu(BindTransmitter | ResponseBit, 0, sequence, {'p', 0}));
        }
        return true;
    }
    if (commandId == Unbind) {
        Send(connection, Pdu(Unbind | ResponseBit, 0, sequence));
        return false;
    }
    if (commandId != SubmitSm) return true;
    submits_.push_back(sequence);
    const std::vector<std::uint8_t> accepted = Pdu(SubmitSm | ResponseBit, 0, sequence, {0});
    if (static_cast<int>(submits_.size()) != faultySubmit_) {
        Send(connection, accepted);
        return true;
    }
    switch (fault_) {
        case Fault::BindNackZero:
            Send(connection, accepted);
            return true;
        case Fault::NackZero:
            Send(connection, Pdu(GenericNack, 0, sequence));
            return true;
        case Fault::WrongSequence:
            Send(connection, Pdu(SubmitSm | ResponseBit, 0, sequence + 100, {0}));
            return true;
        case Fault::Silence:
            return true;
        case Fault::Close:
            return false;
        case Fault::TornFrame:
            Send(connection, std::vector<std::uint8_t>(accepted.begin(), accepted.begin() + 8));
            return false;
        case Fault::EnquireFlood:
            Flood(connection);
            return false;
    }
    return false;
}

// Requests as fast as the client takes them, while the client's answers pile
// up unread until its writes can go no further.
void MisbehavingPeer::Flood(int connection) {
    std::vector<std::uint8_t> batch;
    for (std::uint32_t sequence = 1; sequence <= 256; ++sequence) {
        const std::vector<std::uint8_t> enquire = Pdu(EnquireLink, 0, sequence);
        batch.insert(batch.end(), enquire.begin(), enquire.end());
    }
    flooding_ = true;
    while (!stopping_) {
        pollfd waiter{connection, POLLOUT, 0};
        if (::poll(&waiter, 1, PollMs) <= 0) continue;
        if (::send(connection, batch.data(), batch.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
            errno != EAGAIN) {
            return;
        }
    }
}

}  // namespace sendrik::testing_support
