/*
 * Builds the OpenSSL client context from the TLS settings and turns OpenSSL's error queue into
 * readable reasons. Settings are applied in order: protocol floor, peer check, trusted
 * authorities, client certificate; the first failure throws, and the owning pointer frees the
 * half-built context. Error texts come from the thread's queue, so it is cleared before the work
 * starts and after each reading.
 */
#include "tls_context.h"

#include <openssl/err.h>
#include <sys/stat.h>

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

GatewayError fileError(const std::string& what, const std::string& file) {
    std::string reason = takeSslError();
    return GatewayError("TLS: cannot use " + what + " " + file + (reason.empty() ? "" : ": ") +
                        reason);
}

// A private key that others can read is no longer private: refused before it
// is ever used, rather than trusted quietly.
void requirePrivateKeyFile(const std::string& keyFile) {
    struct stat status {};
    if (stat(keyFile.c_str(), &status) != 0) {
        throw GatewayError("TLS: cannot read tls_key_file " + keyFile);
    }
    // The read bits of group and others decide: mode 0640 is refused, 0600 passes.
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        throw GatewayError("TLS: tls_key_file " + keyFile +
                           " can be read by other users; make it readable by its owner only "
                           "(chmod 600)");
    }
}

void loadTrustedAuthorities(SSL_CTX* context, const TlsSettings& tls) {
    if (tls.caFile.empty()) {
        if (SSL_CTX_set_default_verify_paths(context) != 1) {
            throw GatewayError("TLS: cannot load the system's trusted certificates: " +
                               takeSslError());
        }
    } else if (SSL_CTX_load_verify_locations(context, tls.caFile.c_str(), nullptr) != 1) {
        throw fileError("tls_ca_file", tls.caFile);
    }
}

void loadClientCertificate(SSL_CTX* context, const TlsSettings& tls) {
    // An empty certFile means no client certificate, and keyFile is then not looked at.
    if (tls.certFile.empty()) return;
    requirePrivateKeyFile(tls.keyFile);
    if (SSL_CTX_use_certificate_chain_file(context, tls.certFile.c_str()) != 1) {
        throw fileError("tls_cert_file", tls.certFile);
    }
    if (SSL_CTX_use_PrivateKey_file(context, tls.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw fileError("tls_key_file", tls.keyFile);
    }
    if (SSL_CTX_check_private_key(context) != 1) {
        throw fileError("tls_key_file (it does not belong to tls_cert_file)", tls.keyFile);
    }
}

}  // namespace

std::string takeSslError() {
    // The queue can hold several errors from one failure; the latest is reported and the rest
    // dropped, so that they cannot be taken for the result of a later call.
    unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return {};
    // OpenSSL gives null for a code it has no text for; the number is reported then.
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "error " + std::to_string(code);
}

SslContext makeClientContext(const TlsSettings& tls) {
    ERR_clear_error();
    SslContext context(SSL_CTX_new(TLS_client_method()));
    if (!context) throw GatewayError("TLS: cannot set up: " + takeSslError());
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(context.get(), tls.verifyPeer ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
    // caFile is opened only when the peer is checked.
    if (tls.verifyPeer) loadTrustedAuthorities(context.get(), tls);
    loadClientCertificate(context.get(), tls);
    return context;
}

}  // namespace sendrik::gateway
