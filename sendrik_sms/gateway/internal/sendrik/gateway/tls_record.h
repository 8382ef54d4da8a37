#pragma once

#include <cstdint>
#include <span>

namespace sendrik::gateway {

// A TLS record starts with its content type (20 to 23) and the major version
// 3. As the first octets of an SMPP PDU they would be a command_length of
// hundreds of megabytes, so no SMSC's answer is mistaken for one.
inline bool startsLikeTls(std::span<const std::uint8_t> octets) {
    return octets.size() >= 2 && octets[0] >= 20 && octets[0] <= 23 && octets[1] == 3;
}

}  // namespace sendrik::gateway
