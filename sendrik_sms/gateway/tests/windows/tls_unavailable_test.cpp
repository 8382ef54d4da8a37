#include <gtest/gtest.h>

#include "sendrik/gateway/socket_calls.h"
#include "sendrik/gateway/transport_factory.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// Without a TLS library a connection with tls = on ends right after the connect, before a bind
// could send the password in the clear. The listener's backlog completes the connect.
TEST(TlsUnavailable, TlsOnIsRefusedWithTheReason) {
    sockets::startUp();
    const sockets::Handle listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    int size = sizeof address;
    ASSERT_EQ(::bind(listener, generic, size), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, generic, &size), 0);
    GatewaySettings settings;
    settings.tls.enabled = true;
    try {
        connectTransport("127.0.0.1", ntohs(address.sin_port), settings);
        ADD_FAILURE() << "a TLS connection was made";
    } catch (const GatewayError& error) {
        EXPECT_STREQ(error.what(), "TLS is not available in this build: set tls = off");
    }
    sockets::closeHandle(listener);
}

}  // namespace
}  // namespace sendrik::gateway
