#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sendrik {

// A failed server call: no server, lost connection, a response timeout, a
// protocol error. It stops the send run at the entry where it happens. A
// refusal of one message is not an error but a non-zero SendSMS result.
class GatewayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the sender needs from an SMS server. Texts are in the system code page
// (UTF-8 on POSIX); an implementation converts them at its own boundary.
class SmsGateway {
public:
    virtual ~SmsGateway() = default;

    // 1 means connected; any other value means not connected.
    virtual std::int32_t ConnectToServer(const std::string& address, std::int32_t port) = 0;

    // 0 means sent; any other value is the server's refusal code, logged in
    // signed decimal. Throws GatewayError when the call itself fails.
    virtual std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                                 const std::string& digits3) = 0;
};

}  // namespace sendrik
