#pragma once

#include <string>

namespace sendrik::gateway {

// How the gateway speaks TLS to the SMSC. With `enabled` off the connection
// is plain TCP and the other fields are not used.
struct TlsSettings {
    bool enabled = false;
    // PEM file of the certificate authorities to trust; empty: the system's.
    std::string caFile;
    // Off accepts any certificate: the password could then go to whoever
    // answers, so the run says so in its total log.
    bool verifyPeer = true;
    // For SNI and the certificate's name check; empty: the server address
    // when it is a name (an address is checked against the certificate's IP
    // addresses).
    std::string serverName;
    // A client certificate (PEM) with its private key, for SMSCs that ask.
    std::string certFile;
    std::string keyFile;
};

// True when `key` is one of the TLS keys; applies it to `tls`. `where` names
// the file and line or the variable for the error text. Throws GatewayError
// for a bad value.
bool applyTlsSetting(TlsSettings& tls, const std::string& key, const std::string& value,
                     const std::string& where);
// Settings that make no sense together (a certificate without its key).
// Throws GatewayError.
void checkTlsSettings(const TlsSettings& tls);

}  // namespace sendrik::gateway
