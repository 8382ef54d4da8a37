#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "sendrik/gateway/tls_settings.h"

namespace sendrik::gateway {

struct SslContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using SslContext = std::unique_ptr<SSL_CTX, SslContextFree>;

// A client context from the settings: TLS 1.2 at least, the trusted
// authorities, the peer check and the client certificate. Throws GatewayError
// naming the file and what is wrong with it.
SslContext makeClientContext(const TlsSettings& tls);

// The reason of the last OpenSSL error on this thread, empty when none; the
// error queue is cleared.
std::string takeSslError();

}  // namespace sendrik::gateway
