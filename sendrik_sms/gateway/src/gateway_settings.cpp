/*
 * Builds the GatewaySettings from a file of key = value lines and then from environment variables,
 * so that a variable overrides the same key in the file. Both sources go through apply, which
 * checks one value and stores it, or throws a GatewayError that says where the bad one stands.
 * Variable names are checked before a file is opened, while the rules that span several keys are
 * checked once both sources are in. The environment comes in as a lookup function and a list of
 * names, which the overload without arguments takes from the process.
 */
#include "sendrik/gateway/gateway_settings.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>

#ifndef _WIN32
extern char** environ;
#endif

#include "app_support/ascii_case.h"
#include "app_support/blank_trim.h"
#include "app_support/narrow_path.h"
#include "sendrik/gateway/smpp_pdu.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// A relative path, so it is looked for in the working directory, and only when the variable below
// is not set.
constexpr const char* kDefaultFile = "smpp-gateway.conf";
constexpr const char* kFileVariable = "SENDRIK_SMPP_CONFIG";
// loadGatewaySettings walks this list to find variables, and requireKnownVariables refuses those
// not in it. A key that apply accepts but that is missing here would therefore work in a file and
// fail as a variable, so a new key has to be added in both places.
constexpr std::array kKeys = {"backend",
                              "system_id",
                              "password",
                              "system_type",
                              "coding",
                              "connect_timeout_ms",
                              "response_timeout_ms",
                              "window",
                              "max_rate",
                              "throttle_retries",
                              "receipts",
                              "receipt_wait_s",
                              "receipt_id_form",
                              "reconnect",
                              "reconnect_delay_ms",
                              "reconnect_max_delay_ms",
                              "reconnect_give_up_s",
                              "enquire_link_s",
                              "uncertain",
                              "sessions",
                              "tls",
                              "tls_ca_file",
                              "tls_verify_peer",
                              "tls_server_name",
                              "tls_cert_file",
                              "tls_key_file"};

// The carriage return is among the blanks so that a file with CRLF line ends reads the same on
// systems where getline leaves the \r in the line.
std::string trim(const std::string& text) {
    return std::string(app_support::trimmed(text, " \t\r"));
}

constexpr std::string_view kVariablePrefix = "SENDRIK_SMPP_";

std::string knownKeys() {
    std::string list;
    for (const char* key : kKeys) {
        list += list.empty() ? "" : ", ";
        list += key;
    }
    return list;
}

// For example, system_id gives SENDRIK_SMPP_SYSTEM_ID.
std::string variableFor(const std::string& key) {
    return std::string(kVariablePrefix) + app_support::asciiUpperCased(key);
}

// maxWithNul counts the NUL that ends a C-octet string, so a maximum of 16 lets 15 characters
// through, and the message says 15. A NUL inside the value would end the field early in the PDU,
// which is why it is refused separately.
void requireLength(const std::string& value, std::size_t maxWithNul, const std::string& where,
                   const char* key) {
    if (value.find('\0') != std::string::npos) {
        throw GatewayError(where + ": " + key + " contains a NUL character");
    }
    if (value.size() + 1 > maxWithNul) {
        throw GatewayError(where + ": " + key + " is longer than " +
                           std::to_string(maxWithNul - 1) + " characters");
    }
}

// from_chars stops at the first character it cannot use, so `end` must have reached the end of the
// value: "500ms" stops at the m and is refused. An empty value or one with a leading blank or plus
// sign gives an error code. Zero and negative numbers parse but fail the range check.
std::chrono::milliseconds parseTimeout(const std::string& value, const std::string& where,
                                       const char* key) {
    long long ms = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (ec != std::errc() || end != value.data() + value.size() || ms <= 0 || ms > 3600000) {
        throw GatewayError(where + ": " + key +
                           " must be a number of milliseconds from 1 to 3600000");
    }
    return std::chrono::milliseconds(ms);
}

// Both bounds are themselves allowed. A number too large for int makes from_chars report an error,
// so it is refused and not wrapped into the range.
int parseCount(const std::string& value, const std::string& where, const char* key, int lowest,
               int highest) {
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || number < lowest ||
        number > highest) {
        throw GatewayError(where + ": " + key + " must be a number from " + std::to_string(lowest) +
                           " to " + std::to_string(highest));
    }
    return number;
}

// The match is exact and in lower case: "On", "true" and "1" are refused.
bool parseSwitch(const std::string& value, const std::string& where, const char* key) {
    if (value != "on" && value != "off") {
        throw GatewayError(where + ": " + key + " must be on or off");
    }
    return value == "on";
}

// Applies one key; `where` names the file and line or the variable, never the value
// (which may be the password).
void apply(GatewaySettings& settings, const std::string& key, const std::string& value,
           const std::string& where) {
    // Keys are compared exactly, in lower case. Nothing remembers that a key was already set: a
    // later call simply overwrites the field, which is how a repeated line in the file, or a
    // variable after the file, wins.
    if (key == "system_id") {
        requireLength(value, smpp::kSystemIdMax, where, "system_id");
        settings.systemId = value;
    } else if (key == "password") {
        requireLength(value, smpp::kPasswordMax, where, "password");
        settings.password = value;
    } else if (key == "system_type") {
        requireLength(value, smpp::kSystemTypeMax, where, "system_type");
        settings.systemType = value;
    } else if (key == "coding") {
        if (value == "ucs2") {
            settings.coding = TextCoding::Ucs2;
        } else if (value == "ksc5601") {
            settings.coding = TextCoding::Ksc5601;
        } else {
            throw GatewayError(where + ": coding must be ucs2 or ksc5601");
        }
    } else if (key == "backend") {
        // Checked before the assignment, so that the conditional below can take whatever is not
        // smpp to be com.
        if (value != "smpp" && value != "com") {
            throw GatewayError(where + ": backend must be smpp or com");
        }
        settings.backend = value == "smpp" ? Backend::Smpp : Backend::Com;
    } else if (key == "connect_timeout_ms") {
        settings.connectTimeout = parseTimeout(value, where, "connect_timeout_ms");
    } else if (key == "response_timeout_ms") {
        settings.responseTimeout = parseTimeout(value, where, "response_timeout_ms");
    } else if (key == "window") {
        settings.window = parseCount(value, where, "window", 1, 256);
    } else if (key == "max_rate") {
        settings.maxRate = parseCount(value, where, "max_rate", 0, 1000000);
    } else if (key == "throttle_retries") {
        settings.throttleRetries = parseCount(value, where, "throttle_retries", 0, 100);
    } else if (key == "receipts") {
        settings.receipts = parseSwitch(value, where, "receipts");
    } else if (key == "reconnect") {
        settings.reconnect = parseSwitch(value, where, "reconnect");
    } else if (key == "reconnect_delay_ms") {
        settings.reconnectDelay = parseTimeout(value, where, "reconnect_delay_ms");
    } else if (key == "reconnect_max_delay_ms") {
        settings.reconnectMaxDelay = parseTimeout(value, where, "reconnect_max_delay_ms");
    } else if (key == "reconnect_give_up_s") {
        // Counted in whole seconds, where the two reconnect delays above are in milliseconds.
        settings.reconnectGiveUp =
            std::chrono::seconds(parseCount(value, where, "reconnect_give_up_s", 1, 86400));
    } else if (key == "enquire_link_s") {
        settings.enquireLink =
            std::chrono::seconds(parseCount(value, where, "enquire_link_s", 0, 3600));
    } else if (key == "sessions") {
        settings.sessions = parseCount(value, where, "sessions", 1, 16);
    } else if (key == "uncertain") {
        // As with backend, this check leaves the conditional below only two possible values.
        if (value != "hold" && value != "resend") {
            throw GatewayError(where + ": uncertain must be hold or resend");
        }
        settings.uncertain = value == "hold" ? UncertainPolicy::Hold : UncertainPolicy::Resend;
    } else if (key == "receipt_wait_s") {
        // A day at most: a later --collect-receipts takes what comes after.
        settings.receiptWait =
            std::chrono::seconds(parseCount(value, where, "receipt_wait_s", 0, 86400));
    } else if (key == "receipt_id_form") {
        const auto form = ReceiptIdFormNamed(value);
        if (!form) {
            throw GatewayError(where +
                               ": receipt_id_form must be auto, same, hex-to-decimal or "
                               "decimal-to-hex");
        }
        settings.receiptIdForm = *form;
    } else if (applyTlsSetting(settings.tls, key, value, where)) {
        // A true result means that applyTlsSetting took the key as one of its own. It is asked
        // last, so a key that it declines as well is unknown.
        return;
    } else {
        // The text before "=" of a bad line may be a value typed in the wrong
        // place, the password among them: it is never echoed.
        throw GatewayError(where + ": unknown key (known keys: " + knownKeys() + ")");
    }
}

// Applies the file line by line and counts lines from 1 for the messages, blank and comment lines
// included. The first bad line ends the load with an exception, when the lines above it are
// already in `settings`.
void readFile(GatewaySettings& settings, const std::string& file) {
    std::ifstream in(app_support::pathFromNarrow(file));
    if (!in) {
        throw GatewayError("cannot read the SMPP gateway settings " + file);
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = file + " line " + std::to_string(number);
        line = trim(line);
        // A # starts a comment only at the front of the trimmed line. After a value it belongs to
        // that value, so a password may contain one.
        if (line.empty() || line[0] == '#') continue;
        // Only the first = divides the line, so a value may hold more of them: "password = a=b"
        // gives the key password and the value a=b.
        auto equals = line.find('=');
        if (equals == std::string::npos) {
            throw GatewayError(where + ": expected key = value");
        }
        apply(settings, trim(line.substr(0, equals)), trim(line.substr(equals + 1)), where);
    }
}

// A misspelt variable would otherwise be ignored and, for the password, the
// bind would go out without one.
void requireKnownVariables(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Names without the prefix belong to other programs. The file variable carries the prefix
        // but is not a key, so it has to be let through by name.
        if (!name.starts_with(kVariablePrefix) || name == kFileVariable) continue;
        bool known = false;
        // The comparison is case-sensitive: SENDRIK_SMPP_window does not match and is reported as
        // unknown.
        for (const char* key : kKeys) known = known || name == variableFor(key);
        if (!known) {
            throw GatewayError(name + ": unknown SMPP gateway variable (known: " +
                               std::string(kFileVariable) + " and " + std::string(kVariablePrefix) +
                               " followed by one of " + knownKeys() + " in upper case)");
        }
    }
}

}  // namespace

// Lists every name that is set, because getenv can only answer for a name already known and so
// could never reveal a misspelt one.
std::vector<std::string> processEnvironmentNames() {
#ifdef _WIN32
    // The C runtime's copy of the environment, the one getenv reads as well.
    char** const entries = _environ;
#else
    char** const entries = environ;
#endif
    std::vector<std::string> names;
    // The array ends with a null pointer, and the pointer to the array is tested too, since it may
    // be null when there is no environment.
    for (char** entry = entries; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // An entry without = is kept whole, as find then gives npos and substr stops at the end of
        // the text.
        names.emplace_back(text.substr(0, text.find('=')));
    }
    return names;
}

// A variable that is set but empty comes back as an empty string and not as nullopt, so it still
// counts as set.
std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

GatewaySettings loadGatewaySettings() {
    return loadGatewaySettings(processEnvironment, processEnvironmentNames());
}

// Either returns settings that passed all the checks below or throws; a partly filled object never
// reaches the caller.
GatewaySettings loadGatewaySettings(const EnvironmentLookup& environment,
                                    const std::vector<std::string>& variableNames) {
    requireKnownVariables(variableNames);
    GatewaySettings settings;
    // A file named by the variable has to be readable, and the default file is then not
    // considered. The default file is optional: without it, the built-in values and the variables
    // are all there is.
    if (auto named = environment(kFileVariable)) {
        readFile(settings, *named);
    } else if (std::filesystem::exists(app_support::pathFromNarrow(kDefaultFile))) {
        readFile(settings, kDefaultFile);
    }
    // Runs after the file so that variables win. The variable's name is passed as `where`, and its
    // value is taken as it stands, without the trimming that readFile does.
    for (const char* key : kKeys) {
        std::string variable = variableFor(key);
        if (auto value = environment(variable.c_str())) {
            apply(settings, key, *value, variable);
        }
    }
    // Has to wait until here, because the TLS keys may come partly from the file and partly from
    // variables.
    checkTlsSettings(settings.tls);
    // The first wait may not exceed the longest: the doubling starts below it.
    if (settings.reconnectDelay > settings.reconnectMaxDelay) {
        throw GatewayError("reconnect_delay_ms must not be above reconnect_max_delay_ms");
    }
    return settings;
}

}  // namespace sendrik::gateway
