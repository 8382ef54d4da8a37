/*
 * Fills the TLS settings from key and value pairs, one at a time, and then checks them as a whole.
 * The check has to come after the last pair, because the certificate and key files may be named in
 * either order.
 */
#include "sendrik/gateway/tls_settings.h"

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

bool parseSwitch(const std::string& value, const std::string& where, const char* key) {
    if (value == "on") return true;
    if (value == "off") return false;
    throw GatewayError(where + ": " + key + " must be on or off");
}

}  // namespace

// Returns false for a key that is not a TLS setting, leaving tls unchanged, so the caller can try
// it elsewhere. A known switch with a value other than on or off throws.
bool applyTlsSetting(TlsSettings& tls, const std::string& key, const std::string& value,
                     const std::string& where) {
    if (key == "tls") {
        tls.enabled = parseSwitch(value, where, "tls");
    } else if (key == "tls_ca_file") {
        tls.caFile = value;
    } else if (key == "tls_verify_peer") {
        tls.verifyPeer = parseSwitch(value, where, "tls_verify_peer");
    } else if (key == "tls_server_name") {
        tls.serverName = value;
    } else if (key == "tls_cert_file") {
        tls.certFile = value;
    } else if (key == "tls_key_file") {
        tls.keyFile = value;
    } else {
        return false;
    }
    return true;
}

void checkTlsSettings(const TlsSettings& tls) {
    if (tls.certFile.empty() != tls.keyFile.empty()) {
        throw GatewayError(
            "the SMPP gateway settings name tls_cert_file or tls_key_file without the other: a "
            "client certificate needs both");
    }
}

}  // namespace sendrik::gateway
