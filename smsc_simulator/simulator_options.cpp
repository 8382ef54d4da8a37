/*
 * Turns the command line into a SimulatorOptions, or throws UsageError with a message that names
 * what was wrong. parseOptions walks the arguments once and offers each to setFlag, then, with the
 * argument after it as value, to the table of bounded numbers, and last to its own chain of
 * comparisons. Rules that tie options together are checked after the walk, so the order in which
 * options are given does not matter to them. Numeric values all pass through parseNumber, and each
 * caller sets its own range before narrowing the result.
 */
#include "simulator_options.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace smsc {
namespace {

// Accepts decimal or 0x-prefixed hexadecimal, as SMPP status tables list both.
std::optional<std::uint64_t> parseNumber(const std::string& text) {
    // from_chars does not take a 0x prefix itself, so it is cut off here and only selects the
    // base: 0x58 is read as 58 in base 16, giving 88.
    int base = 10;
    std::string_view digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole text must be digits: 12x stops early, a bare 0x leaves nothing to read, and a
    // value beyond 64 bits sets ec. A sign is refused too, since from_chars takes no plus and no
    // minus for an unsigned type.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits at the first equals sign: 4917=0x0B stores 11 under 4917. Giving the same destination
// again replaces its earlier status.
void addRefusal(SimulatorOptions& options, const std::string& rule) {
    auto equals = rule.find('=');
    auto status = equals == std::string::npos ? std::nullopt : parseNumber(rule.substr(equals + 1));
    // A missing equals sign leaves status empty, so one test covers it along with an unreadable
    // number. Zero is refused because in SMPP it means success, and the upper bound keeps the cast
    // to 32 bits below from cutting anything off.
    if (equals == 0 || !status || *status == 0 || *status > 0xFFFFFFFF) {
        throw UsageError("--refuse needs DESTINATION=STATUS with a non-zero status, got \"" + rule +
                         "\"");
    }
    options.refusals[rule.substr(0, equals)] = static_cast<std::uint32_t>(*status);
}

// "MIN-MAX" or a single "N" milliseconds, at most ten minutes.
void setReceiptDelay(SimulatorOptions& options, const std::string& range) {
    constexpr std::uint64_t kMaxDelayMs = 600000;
    const auto dash = range.find('-');
    // Without a dash, substr(0, npos) is the whole text and high copies low, so 250 means exactly
    // 250 to 250. A dash at either end leaves an empty half, which parseNumber refuses.
    const auto low = parseNumber(range.substr(0, dash));
    const auto high = dash == std::string::npos ? low : parseNumber(range.substr(dash + 1));
    // Only high is compared with the limit; low cannot exceed it once low <= high holds. Both then
    // fit an int.
    if (!low || !high || *low > *high || *high > kMaxDelayMs) {
        throw UsageError("--receipt-delay-ms needs MIN-MAX within 0..600000, got \"" + range +
                         "\"");
    }
    options.receiptDelayMinMs = static_cast<int>(*low);
    options.receiptDelayMaxMs = static_cast<int>(*high);
}

constexpr int kMaxCount = std::numeric_limits<int>::max();

// The options of the faults, each a whole number within its range.
struct BoundedOption {
    // The member pointer lets one function check and store every option in the table, so a new
    // bounded int option needs a row and its field, not another branch.
    const char* name;
    int SimulatorOptions::*field;
    int low;
    int high;
};

// The bounds are inclusive, and no low may be negative, since it is compared as unsigned. A low of
// 1 keeps 0 free to mean that the option was not given, which requireFaultCounts relies on for the
// drop, unbind and stall fields.
constexpr BoundedOption kBoundedOptions[] = {
    {"--drop-after", &SimulatorOptions::dropAfter, 1, kMaxCount},
    {"--down", &SimulatorOptions::downS, 0, 3600},
    {"--unbind-after", &SimulatorOptions::unbindAfter, 1, kMaxCount},
    {"--stall-after", &SimulatorOptions::stallAfter, 1, kMaxCount},
    {"--stall-s", &SimulatorOptions::stallS, 1, 3600},
    {"--fault-times", &SimulatorOptions::faultTimes, 0, kMaxCount},
    {"--max-binds", &SimulatorOptions::maxBinds, 1, 100000},
    {"--idle-timeout", &SimulatorOptions::idleTimeoutS, 1, 86400},
};

// False when `option` is none of kBoundedOptions; names the option when the
// value is out of its range.
bool setBoundedNumber(SimulatorOptions& options, const std::string& option,
                      const std::string& value) {
    const auto* bounded =
        std::find_if(std::begin(kBoundedOptions), std::end(kBoundedOptions),
                     [&](const BoundedOption& known) { return option == known.name; });
    // Returning before the value is parsed matters: the value may belong to an option such as
    // --host, where it need not be a number.
    if (bounded == std::end(kBoundedOptions)) return false;
    auto number = parseNumber(value);
    // The comparison is made in 64 bits, before the cast, so a huge value cannot wrap round into
    // the range.
    if (!number || *number < static_cast<std::uint64_t>(bounded->low) ||
        *number > static_cast<std::uint64_t>(bounded->high)) {
        throw UsageError(option + " needs " + std::to_string(bounded->low) + ".." +
                         std::to_string(bounded->high) + ", got " + value);
    }
    options.*(bounded->field) = static_cast<int>(*number);
    return true;
}

void setReceiptIds(SimulatorOptions& options, const std::string& form) {
    if (form != "hex" && form != "decimal") {
        throw UsageError("--receipt-ids needs hex or decimal, got " + form);
    }
    options.receiptIdsDecimal = form == "decimal";
}

// Options that take no value; false when `option` is none of them.
bool setFlag(SimulatorOptions& options, const std::string& option) {
    // Asking for help or the version does not end the parsing, so a bad argument elsewhere on the
    // line still throws.
    if (option == "--help" || option == "-h") {
        options.help = true;
    } else if (option == "--version") {
        options.version = true;
    } else if (option == "--receipts") {
        options.receipts = true;
    } else if (option == "--refuse-transceiver") {
        options.refuseTransceiver = true;
    } else if (option == "--ignore-enquire") {
        options.ignoreEnquire = true;
    } else {
        return false;
    }
    return true;
}

// Options that only mean something beside another one.
void requireFaultCounts(const SimulatorOptions& options, const std::vector<std::string>& given) {
    // Looks at the arguments as given, because --down 0 and --fault-times 1 store the same values
    // as the defaults and could not be told from options left out.
    auto named = [&](const char* option) {
        return std::find(given.begin(), given.end(), option) != given.end();
    };
    if (named("--down") && options.dropAfter == 0) throw UsageError("--down needs --drop-after");
    // Both have a lowest value of 1, so 0 means absent, and the test is true when exactly one of
    // them was given.
    if ((options.stallAfter == 0) != (options.stallS == 0)) {
        throw UsageError("--stall-after and --stall-s go together");
    }
    if (named("--fault-times") && options.dropAfter == 0 && options.unbindAfter == 0 &&
        options.stallAfter == 0) {
        throw UsageError("--fault-times needs --drop-after, --unbind-after or --stall-after");
    }
}

void requireTlsFiles(const SimulatorOptions& options) {
    // True when exactly one of the two is set. With that ruled out, the next test needs to look
    // only at the certificate to know whether the key is there too.
    if (options.tlsCertFile.empty() != options.tlsKeyFile.empty()) {
        throw UsageError("--tls-cert and --tls-key go together");
    }
    if (!options.tlsClientCaFile.empty() && options.tlsCertFile.empty()) {
        throw UsageError("--tls-client-ca needs --tls-cert and --tls-key");
    }
}

}  // namespace

SimulatorOptions parseOptions(const std::vector<std::string>& arguments,
                              std::optional<std::string> passwordFromEnvironment) {
    SimulatorOptions options;
    options.password = std::move(passwordFromEnvironment);
    // An option given twice keeps its last value, except --refuse, which adds to the map.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Flags go first because they use no value: the next argument is then read as an option of
        // its own.
        if (setFlag(options, option)) continue;
        // The last argument has nothing after it, and at this point it is not yet known whether
        // the name exists, so the message allows for both.
        if (i + 1 == arguments.size()) {
            throw UsageError("unknown option or missing value: " + option);
        }
        // Moves past the value as well, so it is not read as an option in the next round, even
        // when it begins with dashes.
        const std::string& value = arguments[++i];
        if (setBoundedNumber(options, option, value)) continue;
        if (option == "--port") {
            auto port = parseNumber(value);
            // Port 0 is allowed and leaves the choice to the system.
            if (!port || *port > 65535) throw UsageError("--port needs 0..65535, got " + value);
            options.port = static_cast<int>(*port);
        } else if (option == "--host") {
            options.host = value;
        } else if (option == "--record") {
            options.recordFile = value;
        } else if (option == "--system-id") {
            options.systemId = value;
        } else if (option == "--latency-ms") {
            auto latency = parseNumber(value);
            if (!latency || *latency > 60000) {
                throw UsageError("--latency-ms needs 0..60000, got " + value);
            }
            options.latencyMs = static_cast<int>(*latency);
        } else if (option == "--throttle") {
            auto rate = parseNumber(value);
            // Zero is refused here, though the field uses it for no limit; leaving the option out
            // is the way to get that. The same holds for --reply-every.
            if (!rate || *rate == 0 || *rate > 1000000) {
                throw UsageError("--throttle needs 1..1000000 submits per second, got " + value);
            }
            options.throttleRate = static_cast<int>(*rate);
        } else if (option == "--receipt-delay-ms") {
            setReceiptDelay(options, value);
        } else if (option == "--receipt-ids") {
            setReceiptIds(options, value);
        } else if (option == "--reply-every") {
            auto every = parseNumber(value);
            if (!every || *every == 0 || *every > 1000000) {
                throw UsageError("--reply-every needs 1..1000000, got " + value);
            }
            options.replyEvery = static_cast<int>(*every);
        } else if (option == "--seed") {
            auto seed = parseNumber(value);
            // Takes the full 64-bit range, zero included, since the field is optional and absence
            // needs no reserved value.
            if (!seed) throw UsageError("--seed needs a number, got " + value);
            options.seed = *seed;
        } else if (option == "--refuse") {
            addRefusal(options, value);
        } else if (option == "--tls-cert") {
            options.tlsCertFile = value;
        } else if (option == "--tls-key") {
            options.tlsKeyFile = value;
        } else if (option == "--tls-client-ca") {
            options.tlsClientCaFile = value;
        } else {
            throw UsageError("unknown option: " + option);
        }
    }
    // These checks need the finished options: --tls-key may come before --tls-cert, and --down
    // before --drop-after.
    requireTlsFiles(options);
    requireFaultCounts(options, arguments);
    return options;
}

// The defaults in this text are typed by hand, not taken from SimulatorOptions, so a changed
// default or a new option must be written here too.
std::string usageText() {
    return "usage: smsc_simulator [--port N] [--host ADDRESS] [--record FILE]\n"
           "                      [--system-id ID] [--refuse DESTINATION=STATUS]...\n"
           "                      [--latency-ms N] [--throttle RATE]\n"
           "                      [--tls-cert FILE --tls-key FILE [--tls-client-ca FILE]]\n"
           "                      [--receipts [--receipt-delay-ms MIN-MAX] [--receipt-ids FORM]\n"
           "                       [--reply-every N] [--seed N]] [--refuse-transceiver]\n"
           "                      [--ignore-enquire] [--max-binds N] [--idle-timeout S]\n"
           "                      [--drop-after N [--down S]] [--unbind-after N]\n"
           "                      [--stall-after N --stall-s S] [--fault-times K]\n"
           "       smsc_simulator --help | --version\n"
           "  --port N        TCP port; 0 (default) picks a free one. The first line on\n"
           "                  standard output is \"listening on port N\".\n"
           "  --host ADDRESS  address to listen on (default 127.0.0.1)\n"
           "  --record FILE   append every accepted message to FILE, one line each:\n"
           "                  destination, source, data_coding, text, separated by tabs\n"
           "  --system-id ID  binds must use this system_id, and the password in\n"
           "                  SMSC_SIMULATOR_PASSWORD when that variable is set\n"
           "  --refuse D=S    answer submits to destination D with command_status S\n"
           "                  (decimal or 0x hex); may be given many times\n"
           "  --latency-ms N  send every answer N ms after its request arrived, without\n"
           "                  holding up other answers (default 0)\n"
           "  --throttle RATE accept at most RATE submits in any second; answer the\n"
           "                  others with 0x58 (throttled) and do not record them\n"
           "  --tls-cert FILE --tls-key FILE\n"
           "                  serve SMPP over TLS (1.2 or later) with this certificate\n"
           "                  chain and private key, both PEM\n"
           "  --tls-client-ca FILE\n"
           "                  ask every client for a certificate signed by an authority\n"
           "                  in FILE (PEM); refuse clients without one\n"
           "  --receipts      send a delivery receipt (deliver_sm) for every accepted\n"
           "                  submit that asks for one; the destination's last digit\n"
           "                  gives the state: 1 UNDELIV, 2 EXPIRED, 3 REJECTD,\n"
           "                  4 DELETED, 5 UNKNOWN, any other DELIVRD\n"
           "  --receipt-delay-ms MIN-MAX\n"
           "                  send each receipt a random MIN to MAX ms after the\n"
           "                  submit's answer (default 100-1000)\n"
           "  --receipt-ids FORM\n"
           "                  hex (default): receipts give the message id as the\n"
           "                  submit_sm_resp did; decimal: in decimal\n"
           "  --reply-every N the handset of every Nth accepted message answers it\n"
           "                  (a deliver_sm that is not a receipt)\n"
           "  --seed N        seed of the random receipt delays (default: random)\n"
           "  --refuse-transceiver\n"
           "                  answer bind_transceiver with generic_nack 0x03\n"
           "  --version       print the program name and version and exit\n"
           "Faults, for tests of a client's recovery. N counts every submit_sm that\n"
           "arrives, over all connections, from the start of the simulator:\n"
           "  --drop-after N  at the Nth submit (not answered, not recorded) close every\n"
           "                  connection, as an SMSC that restarts\n"
           "  --down S        after the drop, refuse connections for S seconds\n"
           "                  (default 0: at once let clients in again)\n"
           "  --unbind-after N\n"
           "                  after answering the Nth submit send unbind on its\n"
           "                  connection, answer no more submits there, and close it\n"
           "                  on unbind_resp (or after 10 s without one)\n"
           "  --stall-after N --stall-s S\n"
           "                  from the Nth submit on send nothing for S seconds on any\n"
           "                  connection; requests are still taken and messages\n"
           "                  accepted, and the answers leave when the stall ends\n"
           "  --fault-times K a counted fault happens at the Nth, 2Nth ... submit,\n"
           "                  K times in all (default 1; 0: without end)\n"
           "  --ignore-enquire\n"
           "                  never answer enquire_link\n"
           "  --max-binds N   refuse a bind with 0x05 (already bound) while N connections\n"
           "                  are bound, counted over all connections\n"
           "  --idle-timeout S\n"
           "                  close a connection on which nothing came for S seconds\n"
           "SIGTERM or SIGINT stops the simulator; it exits with 0.\n";
}

}  // namespace smsc
