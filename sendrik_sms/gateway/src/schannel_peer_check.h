#pragma once

// Schannel with manual validation leaves the server's certificate to us: this checks it as the
// OpenSSL transport's context does, against tls_ca_file alone when one is named.

// Winsock's header before windows.h, wherever this one is included.
// clang-format off
#include <winsock2.h>
#include <wincrypt.h>
// clang-format on

#include <memory>
#include <string>

#include "sendrik/gateway/tls_settings.h"

namespace sendrik::gateway::schannel {

// The certificates of a PEM file in a store of their own, for the caller to close. Throws
// GatewayError naming the file when it cannot be read or holds no certificate.
HCERTSTORE loadAuthorities(const std::string& caFile);

class PeerCheck {
  public:
    struct StoreClose {
        void operator()(HCERTSTORE store) const;
    };

    // Reads tls_ca_file, before any connection: a file that cannot be used fails the connect
    // with its reason. Without one the system's trusted authorities are used.
    explicit PeerCheck(const TlsSettings& tls);
    ~PeerCheck();
    PeerCheck(const PeerCheck&) = delete;
    PeerCheck& operator=(const PeerCheck&) = delete;

    // Why the server's certificate (with the chain it sent in its store) must be refused for
    // `name`, an address or a DNS name; empty when it is good. Throws GatewayError when the
    // check itself cannot run.
    std::string refusalOf(PCCERT_CONTEXT serverCertificate, const std::string& name) const;

  private:
    struct EngineFree {
        void operator()(HCERTCHAINENGINE engine) const;
    };

    std::unique_ptr<void, StoreClose> authorities_;
    std::unique_ptr<void, EngineFree> engine_;
};

}  // namespace sendrik::gateway::schannel
