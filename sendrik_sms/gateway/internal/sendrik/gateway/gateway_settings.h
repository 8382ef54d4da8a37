#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sendrik/gateway/message_coding.h"
#include "sendrik/gateway/tls_settings.h"
#include "sendrik/receipt_id_form.h"

namespace sendrik::gateway {

// What happens to the messages a lost session took without answering.
enum class UncertainPolicy {
    Hold,    // not sent again: the run lists them for the operator
    Resend,  // submitted again after the reconnect
};

// Which SMS server the program talks to.
enum class Backend {
    Smpp,  // an SMSC over SMPP 3.4, with the settings below
    Com,   // the SMS COM server installed on the PC (Windows only), which keeps its own settings
};

// The SMPP gateway's own settings, apart from Sendrik.INI: the account the
// SMSC gave us and how texts are coded. The password is a secret: no error
// text, log line or display ever carries it.
struct GatewaySettings {
    Backend backend = Backend::Smpp;
    std::string systemId;
    std::string password;
    std::string systemType;
    TextCoding coding = TextCoding::Ucs2;
    std::chrono::milliseconds connectTimeout{5000};
    // How long one request waits for its response before the session is
    // given up as broken.
    std::chrono::milliseconds responseTimeout{10000};
    // Submits kept outstanding at once (1 to 256): one waits for each answer.
    int window = 1;
    // Submits per second the account may send, paced evenly; 0 no limit.
    int maxRate = 0;
    // How often one message is submitted again after "throttled" (0x58) or
    // "message queue full" (0x14) before that code is its result.
    int throttleRetries = 5;
    TlsSettings tls;
    // Delivery receipts: bind as a transceiver and ask for each message's
    // final outcome; off leaves the session exactly a transmitter's.
    bool receipts = false;
    // After the last submit answer, how long the run keeps listening for the
    // receipts still outstanding.
    std::chrono::seconds receiptWait{60};
    ReceiptIdForm receiptIdForm = ReceiptIdForm::Auto;
    // A lost session binds again by itself; off stops the run at the first
    // one, as a session without reconnecting does.
    bool reconnect = true;
    // The wait before the first attempt, doubling per failed one up to the
    // maximum; after giveUp without a bound session the run stops.
    std::chrono::milliseconds reconnectDelay{1000};
    std::chrono::milliseconds reconnectMaxDelay{30000};
    std::chrono::seconds reconnectGiveUp{600};
    // After this long without a PDU from the SMSC, enquire_link asks whether
    // the session lives; 0 never.
    std::chrono::seconds enquireLink{30};
    UncertainPolicy uncertain = UncertainPolicy::Hold;
    // Binds to the SMSC at once (1 to 16), each with its own window.
    int sessions = 1;
};

// Looks up one environment variable; tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

std::optional<std::string> processEnvironment(const char* name);
// The names of every variable in the process environment.
std::vector<std::string> processEnvironmentNames();

// Reads the settings file, then lets environment variables override each key.
// The file is SENDRIK_SMPP_CONFIG when set (it must then exist), else
// "smpp-gateway.conf" in the current directory when present. Lines are
// "key = value"; blank lines and lines starting with '#' are skipped.
// Keys: backend (smpp | com), system_id, password, system_type, coding (ucs2 | ksc5601),
// connect_timeout_ms, response_timeout_ms, window, max_rate, throttle_retries, receipts (on |
// off), receipt_wait_s, receipt_id_form (auto | same | hex-to-decimal | decimal-to-hex),
// reconnect (on | off), reconnect_delay_ms, reconnect_max_delay_ms, reconnect_give_up_s,
// enquire_link_s, uncertain (hold | resend), sessions, and the
// TLS keys tls, tls_ca_file, tls_verify_peer, tls_server_name, tls_cert_file, tls_key_file; the
// variables are the keys in upper case behind SENDRIK_SMPP_ (SENDRIK_SMPP_PASSWORD and so on). A
// variable behind SENDRIK_SMPP_ that names no key is an error, like an unknown key in the file.
// Throws GatewayError naming the file and line, and at most a known key, of a bad entry: never
// other text of the line.
GatewaySettings loadGatewaySettings(const EnvironmentLookup& environment,
                                    const std::vector<std::string>& variableNames);
// The same with the process environment.
GatewaySettings loadGatewaySettings();

}  // namespace sendrik::gateway
