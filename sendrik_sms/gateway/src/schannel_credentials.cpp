/*
 * Gets the Schannel credentials that a TLS client session starts from. acquireClientCredentials
 * offers the newer parameter struct through acquire and, if that fails, the older one, with the
 * same flags and certificate in both. The handle returned is the caller's to release with
 * FreeCredentialsHandle.
 */
#include "schannel_credentials.h"

#include "sendrik/gateway/socket_calls.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway::schannel {
namespace {

constexpr DWORD kEnabledProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
constexpr DWORD kFlags =
    SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;

SECURITY_STATUS acquire(void* credentials, CredHandle& handle) {
    TimeStamp expiry;
    return AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W),
                                     SECPKG_CRED_OUTBOUND, nullptr, credentials, nullptr, nullptr,
                                     &handle, &expiry);
}

}  // namespace

// Windows 10 1809 and later take SCH_CREDENTIALS, the only form that allows TLS 1.3; earlier
// systems refuse it, and are given the older SCHANNEL_CRED with TLS 1.2 alone.
CredHandle acquireClientCredentials(PCCERT_CONTEXT clientCertificate) {
    CredHandle handle{};
    const DWORD certificates = clientCertificate != nullptr ? 1 : 0;
    TLS_PARAMETERS parameters{};
    // This field lists what to refuse, so the complement of the two wanted bits turns off every
    // other protocol bit.
    parameters.grbitDisabledProtocols = ~kEnabledProtocols;
    SCH_CREDENTIALS current{};
    current.dwVersion = SCH_CREDENTIALS_VERSION;
    current.dwFlags = kFlags;
    current.cCreds = certificates;
    current.paCred = &clientCertificate;
    current.cTlsParameters = 1;
    current.pTlsParameters = &parameters;
    if (acquire(&current, handle) == SEC_E_OK) return handle;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    older.dwFlags = kFlags;
    older.cCreds = certificates;
    older.paCred = &clientCertificate;
    // Any failure above leads here, not just an unknown struct version, so the status in the error
    // is the one from this second attempt.
    const SECURITY_STATUS status = acquire(&older, handle);
    if (status != SEC_E_OK) {
        throw GatewayError("TLS: cannot set up: " + sockets::errorText(static_cast<int>(status)));
    }
    return handle;
}

}  // namespace sendrik::gateway::schannel
