#pragma once

// clang-format off
#include <winsock2.h>
#include <wincrypt.h>
// clang-format on

#include <memory>
#include <string>

#include "sendrik/gateway/tls_settings.h"

namespace sendrik::gateway::schannel {

// The certificate of tls_cert_file with the private key of tls_key_file (PEM, RSA), for SMSCs
// that ask for one. Schannel signs with a key that it finds by the name of its container, never
// with one held only in this process, so the key is put in a container of the user's own for as
// long as this lives, and the container is deleted with it.
class ClientCertificate {
  public:
    // Throws GatewayError naming the file and what is wrong with it.
    explicit ClientCertificate(const TlsSettings& tls);
    ~ClientCertificate();
    ClientCertificate(const ClientCertificate&) = delete;
    ClientCertificate& operator=(const ClientCertificate&) = delete;

    PCCERT_CONTEXT context() const { return certificate_.get(); }

  private:
    struct KeyContainer;
    struct StoreClose {
        void operator()(HCERTSTORE store) const;
    };
    struct CertificateFree {
        void operator()(PCCERT_CONTEXT certificate) const;
    };

    void loadCertificates(const std::string& certFile);
    void attachKey(const std::string& keyFile);

    std::unique_ptr<KeyContainer> container_;
    std::unique_ptr<void, StoreClose> store_;
    std::unique_ptr<const CERT_CONTEXT, CertificateFree> certificate_;
};

}  // namespace sendrik::gateway::schannel
