/*
 * Decides whether a server's certificate is acceptable and puts the reason for a refusal into
 * words. The constructor loads the named authorities into a memory store and builds a chain engine
 * on it; with no file both stay null and Windows' default engine is used. refusalOf then builds
 * the chain, reads its status, confirms its root against the store and lastly runs the SSL policy
 * for the name. A refusal travels back as text, while a check that cannot run throws.
 */
#include "schannel_peer_check.h"

#include <cstddef>
#include <cstdio>
#include <memory>

#include "schannel_pem.h"
#include "sendrik/gateway/tls_failures.h"
#include "sendrik/gateway/utf16_text.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway::schannel {
namespace {

struct ChainFree {
    void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

GatewayError caFileError(const std::string& caFile, const std::string& reason) {
    return GatewayError("TLS: cannot use tls_ca_file " + caFile + ": " + reason);
}

std::string hexCode(DWORD code) {
    // Room for "0x", eight digits and the closing zero: a status of 8 becomes "0x00000008".
    char text[11];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

// The chain engine trusts nothing but the authorities of tls_ca_file. Its struct is given with
// the size Windows 7 knows, the first that has hExclusiveRoot: later systems take that size as
// well, and wine refuses a larger one.
HCERTCHAINENGINE engineTrustingOnly(HCERTSTORE authorities) {
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize =
        offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveTrustedPeople) + sizeof(HCERTSTORE);
    config.hExclusiveRoot = authorities;
    HCERTCHAINENGINE engine = nullptr;
    if (!CertCreateCertificateChainEngine(&config, &engine)) {
        throw GatewayError("TLS: cannot set up the check of the server's certificate");
    }
    return engine;
}

// Builds the chain for server authentication. A null engine stands for the default one of the
// current user. The certificate's own store is passed as an extra source, so that intermediates
// sent by the server can be found; being in it does not make a certificate trusted.
Chain chainOf(PCCERT_CONTEXT certificate, HCERTCHAINENGINE engine) {
    static char serverAuthentication[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverAuthentication};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (!CertGetCertificateChain(engine, certificate, nullptr, certificate->hCertStore, &para, 0,
                                 nullptr, &chain)) {
        throw GatewayError("TLS: cannot build the chain of the server's certificate");
    }
    return Chain(chain);
}

// Nothing is asked of revocation, as with OpenSSL; what Windows says of it is left out.
constexpr DWORD kRevocationStatus =
    CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;

// Called once a time error is known, so it only picks the wording: a start date still ahead means
// not yet valid, and otherwise the answer is expired.
std::string validityRefusal(PCCERT_CONTEXT certificate) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    if (CompareFileTime(&now, &certificate->pCertInfo->NotBefore) < 0) {
        return tls_failures::notYetValid();
    }
    return tls_failures::expired();
}

// The chain's own status: wine's policy check below passes a chain that ends short of a root.
std::string chainRefusal(const CERT_CHAIN_CONTEXT& chain, PCCERT_CONTEXT certificate) {
    const DWORD errors = chain.TrustStatus.dwErrorStatus & ~kRevocationStatus;
    if (errors == CERT_TRUST_NO_ERROR) return {};
    // Several bits can be set at once, and trust is reported before dates: an expired certificate
    // from an unknown authority is refused for its authority.
    if ((errors & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) != 0) {
        return tls_failures::unknownAuthority();
    }
    if ((errors & CERT_TRUST_IS_NOT_TIME_VALID) != 0) return validityRefusal(certificate);
    return tls_failures::refusedCertificate("its chain has errors (status " + hexCode(errors) +
                                            ")");
}

// A chain engine that still reached a root of the system's store has not kept to tls_ca_file.
bool endsInOneOf(const CERT_CHAIN_CONTEXT& chain, HCERTSTORE authorities) {
    // Elements run from the server's certificate to the root, so with three of them the root is at
    // index 2. chainRefusal has already turned away partial chains, hence the last element is a
    // root here.
    const CERT_SIMPLE_CHAIN& simple = *chain.rgpChain[0];
    PCCERT_CONTEXT root = simple.rgpElement[simple.cElement - 1]->pCertContext;
    PCCERT_CONTEXT found = CertFindCertificateInStore(authorities, X509_ASN_ENCODING, 0,
                                                      CERT_FIND_EXISTING, root, nullptr);
    CertFreeCertificateContext(found);
    return found != nullptr;
}

std::string policyRefusal(const CERT_CHAIN_CONTEXT& chain, PCCERT_CONTEXT certificate,
                          const std::string& name) {
    std::u16string wideName = systemToUtf16(name);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = reinterpret_cast<wchar_t*>(wideName.data());
    CERT_CHAIN_POLICY_PARA para{};
    para.cbSize = sizeof para;
    para.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    // The return value only says whether the policy could be run. The verdict on the certificate,
    // the match with the name included, is in status.dwError.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, &chain, &para, &status)) {
        throw GatewayError("TLS: cannot check the server's certificate");
    }
    switch (static_cast<HRESULT>(status.dwError)) {
        case S_OK:
        // No revocation check was requested when the chain was built, so its absence is no reason
        // to refuse.
        case static_cast<HRESULT>(CRYPT_E_NO_REVOCATION_CHECK):
        case static_cast<HRESULT>(CRYPT_E_REVOCATION_OFFLINE):
            return {};
        case static_cast<HRESULT>(CERT_E_CN_NO_MATCH):
            return tls_failures::notForName(name);
        case static_cast<HRESULT>(CERT_E_EXPIRED):
            return validityRefusal(certificate);
        case static_cast<HRESULT>(CERT_E_UNTRUSTEDROOT):
        case static_cast<HRESULT>(CERT_E_CHAINING):
            return tls_failures::unknownAuthority();
        default:
            return tls_failures::refusedCertificate(hexCode(status.dwError));
    }
}

}  // namespace

HCERTSTORE loadAuthorities(const std::string& caFile) {
    const std::vector<Der> certificates = readPemBlocks("tls_ca_file", caFile, "CERTIFICATE");
    if (certificates.empty()) throw caFileError(caFile, "no certificate in it");
    // Held by the smart pointer until the end, so that a certificate that fails to decode closes
    // the store on the way out.
    std::unique_ptr<void, PeerCheck::StoreClose> store(
        CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!store) throw caFileError(caFile, "cannot make a store for it");
    for (const Der& certificate : certificates) {
        // With CERT_STORE_ADD_USE_EXISTING a certificate that appears twice in the file is
        // accepted and kept once.
        if (!CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, certificate.data(),
                                              static_cast<DWORD>(certificate.size()),
                                              CERT_STORE_ADD_USE_EXISTING, nullptr)) {
            throw caFileError(caFile, "a certificate cannot be decoded");
        }
    }
    return store.release();
}

void PeerCheck::StoreClose::operator()(HCERTSTORE store) const {
    CertCloseStore(store, 0);
}

void PeerCheck::EngineFree::operator()(HCERTCHAINENGINE engine) const {
    CertFreeCertificateChainEngine(engine);
}

// The engine is made from the store, so the store must be filled first. When no file is named,
// authorities_ stays null, which also switches off the root comparison in refusalOf.
PeerCheck::PeerCheck(const TlsSettings& tls) {
    if (tls.caFile.empty()) return;
    authorities_.reset(loadAuthorities(tls.caFile));
    engine_.reset(engineTrustingOnly(authorities_.get()));
}

// Members are destroyed in reverse order of declaration, so the engine goes before the store it
// was built on.
PeerCheck::~PeerCheck() = default;

std::string PeerCheck::refusalOf(PCCERT_CONTEXT serverCertificate, const std::string& name) const {
    // The first reason found wins, and each later step relies on the earlier ones: endsInOneOf
    // needs a complete chain, and the name is looked at only when the chain itself has passed.
    const Chain chain = chainOf(serverCertificate, engine_.get());
    std::string refusal = chainRefusal(*chain, serverCertificate);
    if (refusal.empty() && authorities_ && !endsInOneOf(*chain, authorities_.get())) {
        refusal = tls_failures::unknownAuthority();
    }
    if (refusal.empty()) refusal = policyRefusal(*chain, serverCertificate, name);
    return refusal;
}

}  // namespace sendrik::gateway::schannel
