#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sendrik::gateway::schannel {

using Der = std::vector<std::uint8_t>;

// The DER of every PEM block with this label ("CERTIFICATE", "PRIVATE KEY") in the file that the
// setting names, in file order; what lies between blocks is passed over, as OpenSSL does. Throws
// GatewayError "TLS: cannot use SETTING FILE: …" when the file cannot be read or a block is cut
// off or not base64. No block is no error: the caller knows what it needs.
std::vector<Der> readPemBlocks(const std::string& setting, const std::string& file,
                               const std::string& label);

}  // namespace sendrik::gateway::schannel
