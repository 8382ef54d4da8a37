/*
 * Runs the TCP transport over real loopback sockets and checks what it returns or throws when the
 * peer echoes, closes, stays silent or is gone. A LoopbackPeer listens on a port the system picks
 * and serves one connection in its own thread, and its manner decides which outcome the test sees.
 * Its destructor joins that thread, which waits in accept until someone connects, so a test has to
 * connect to each peer it makes. The connection must also end before an echoing peer does.
 */
#include "sendrik/gateway/tcp_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sendrik/gateway/socket_calls.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

using namespace std::chrono_literals;
using sockets::Handle;

// What the peer does with the one connection it accepts.
enum class PeerManner { Echo, Close, ReadNothing };

// A server on a free loopback port, in a thread of the test: blocking calls are enough for it.
class LoopbackPeer {
  public:
    explicit LoopbackPeer(PeerManner manner) {
        sockets::startUp();
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        socklen_t size = sizeof address;
        // The port is still 0 here, so bind picks a free one, and getsockname writes it back into
        // the same address for the line that reads it below.
        if (::bind(listener_, generic, size) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, generic, &size) != 0) {
            // A fatal assertion returns from the function, which a constructor does not allow, so
            // the failure is only recorded.
            ADD_FAILURE() << "no loopback listener: " << sockets::errorText(sockets::lastError());
        }
        port_ = ntohs(address.sin_port);
        // Started last, when the listener and the port are set. The thread uses this object, hence
        // no copies.
        serving_ = std::thread([this, manner] { serve(manner); });
    }
    ~LoopbackPeer() {
        // Ends the waiting of a peer that reads nothing. The join comes before the close, because
        // the thread may still be using the listener.
        done_ = true;
        if (serving_.joinable()) serving_.join();
        sockets::closeHandle(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }

  private:
    void serve(PeerManner manner) {
        const Handle peer = ::accept(listener_, nullptr, nullptr);
        if (peer == sockets::kNoHandle) return;
        if (manner == PeerManner::Echo) {
            char octets[512];
            int got;
            // Ends at 0, when the client has closed, or at an error.
            while ((got = ::recv(peer, octets, sizeof octets, 0)) > 0) {
                ::send(peer, octets, got, 0);
            }
        }
        while (manner == PeerManner::ReadNothing && !done_) std::this_thread::sleep_for(10ms);
        sockets::closeHandle(peer);
    }

    Handle listener_;
    int port_ = 0;
    std::atomic<bool> done_ = false;
    std::thread serving_;
};

// The transport takes a point in time, not a span, so this is called right where the wait begins.
ITransport::Deadline in(std::chrono::milliseconds span) {
    return std::chrono::steady_clock::now() + span;
}

std::unique_ptr<TcpTransport> connectTo(const LoopbackPeer& peer, ITransport::StopCheck stop = {}) {
    return TcpTransport::connect("127.0.0.1", peer.port(), 2s, std::move(stop));
}

TEST(TcpTransport, WhatIsSentComesBackFromAnEchoingPeer) {
    LoopbackPeer peer(PeerManner::Echo);
    // Declared after the peer and so closed before it. The other way round, the peer's join would
    // wait for an echo loop that never sees the end.
    auto transport = connectTo(peer);
    EXPECT_GE(transport->descriptor(), 0);
    const std::vector<std::uint8_t> request = {0, 0, 0, 16, 0, 0, 0, 0x15, 0, 0, 0, 0, 0, 0, 0, 7};
    transport->send(request, in(2s));
    std::vector<std::uint8_t> answer;
    std::uint8_t into[64];
    // TCP keeps no message bounds, so the echo may come in pieces.
    while (answer.size() < request.size()) {
        const auto got = transport->receive(into, in(2s));
        ASSERT_TRUE(got.has_value()) << "no echo within 2 s";
        // 0 octets mean the peer has closed. Without a fatal check here the loop would run for
        // ever, as nothing more would be added.
        ASSERT_GT(*got, 0u) << "the peer closed before it echoed everything";
        answer.insert(answer.end(), into, into + *got);
    }
    EXPECT_EQ(answer, request);
}

TEST(TcpTransport, APeerThatClosesGivesNoOctetsAndASilentOneGivesNothingByTheDeadline) {
    LoopbackPeer closing(PeerManner::Close);
    std::uint8_t into[16];
    EXPECT_EQ(connectTo(closing)->receive(into, in(2s)), std::optional<std::size_t>(0));

    LoopbackPeer silent(PeerManner::ReadNothing);
    // An empty optional says the deadline passed, which a caller must be able to tell from the 0
    // of a closed connection. The temporary transport is gone by the end of the statement.
    EXPECT_EQ(connectTo(silent)->receive(into, in(100ms)), std::nullopt);
}

TEST(TcpTransport, ARefusedConnectionSaysWhereItWent) {
    int port;
    {
        // Lends a port that was free a moment ago: once the block ends, nobody listens on it.
        LoopbackPeer gone(PeerManner::Close);
        port = gone.port();
        // The peer accepts one connection before it ends; that one is not the one looked at.
        connectTo(gone);
    }
    try {
        TcpTransport::connect("127.0.0.1", port, 2s);
        FAIL() << "connected to a closed port";
    } catch (const GatewayError& error) {
        // What follows the colon is left open, as the system words the cause.
        EXPECT_THAT(error.what(), testing::StartsWith("cannot connect to 127.0.0.1 port " +
                                                      std::to_string(port) + ": "));
    }
}

// 64 MB fill any loopback buffer, so the write waits on a peer that reads nothing.
TEST(TcpTransport, AWriteToAPeerThatReadsNothingEndsAtTheDeadlineOrAtAStop) {
    const std::vector<std::uint8_t> flood(64 << 20, 0x5A);
    LoopbackPeer deaf(PeerManner::ReadNothing);
    try {
        connectTo(deaf)->send(flood, in(300ms));
        FAIL() << "64 MB went to a peer that reads nothing";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("within the response timeout"));
    }

    LoopbackPeer deafToo(PeerManner::ReadNothing);
    try {
        // The stop check says yes from the start, so the write must end long before its 60 s. The
        // different message shows that the stop ended it and not the deadline.
        connectTo(deafToo, [] { return true; })->send(flood, in(60s));
        FAIL() << "64 MB went to a peer that reads nothing";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("stopped while the SMS server took none"));
    }
}

}  // namespace
}  // namespace sendrik::gateway
