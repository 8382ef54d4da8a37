#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace smsc {

// The simulator's command line, checked.
struct SimulatorOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: the system picks a free port, which is printed
    std::string recordFile;
    // Credentials a bind must present; no check when systemId is empty. The
    // password comes from the environment, never from the command line,
    // where any user could read it in the process list.
    std::string systemId;
    std::optional<std::string> password;
    // Destinations whose submits are refused, with the command_status to send.
    std::map<std::string, std::uint32_t> refusals;
    // Every answer leaves this long after its request arrived; other
    // connections and later requests are not held up meanwhile.
    int latencyMs = 0;
    // Submits accepted per second (over the last second) before the rest are
    // answered "throttled" (0x58); 0 no limit.
    int throttleRate = 0;
    // Serve SMPP over TLS with this certificate and key (PEM); with a client
    // authority, every client must present a certificate it signed.
    std::string tlsCertFile;
    std::string tlsKeyFile;
    std::string tlsClientCaFile;
    // Delivery receipts (deliver_sm) for accepted submits that ask for one,
    // each sent a delay drawn from [min, max] ms after the submit's answer.
    bool receipts = false;
    int receiptDelayMinMs = 100;
    int receiptDelayMaxMs = 1000;
    // Receipts name the message in decimal instead of the hexadecimal of the
    // submit_sm_resp, as some SMSCs do.
    bool receiptIdsDecimal = false;
    // Answer bind_transceiver with generic_nack "invalid command id", as an
    // SMSC that knows only transmitter and receiver binds does.
    bool refuseTransceiver = false;
    // Every Nth accepted message gets an answer from its handset (a deliver_sm
    // that is not a receipt); 0 none.
    int replyEvery = 0;
    // Seed of the receipt delays; drawn at random when absent.
    std::optional<std::uint64_t> seed;
    // Faults, for tests of a client's recovery. The counted ones (…After)
    // count every submit_sm that arrives, over all connections of the run,
    // and happen at the Nth, 2Nth … up to faultTimes times (0 without end).
    int faultTimes = 1;
    // At the Nth submit every connection is closed and nobody is let in for
    // downS seconds, as when the SMSC restarts; 0 never.
    int dropAfter = 0;
    int downS = 0;
    // After answering the Nth submit the simulator sends unbind on its
    // connection, takes no more submits there, and closes it on unbind_resp.
    int unbindAfter = 0;
    // From the Nth submit on the simulator sends nothing for stallS seconds:
    // it still takes requests and accepts messages, and their answers leave
    // when the stall ends.
    int stallAfter = 0;
    int stallS = 0;
    // enquire_link is never answered, as by a peer that is no longer there.
    bool ignoreEnquire = false;
    // A bind is refused with 0x05 while this many connections are bound, over
    // every connection of the simulator; 0 no limit.
    int maxBinds = 0;
    // A connection on which nothing came for this long is closed, as by a
    // firewall that forgets idle connections; 0 never.
    int idleTimeoutS = 0;
    bool help = false;
    bool version = false;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

constexpr const char* kPasswordVariable = "SMSC_SIMULATOR_PASSWORD";

// Throws UsageError with the reason for a bad argument.
SimulatorOptions parseOptions(const std::vector<std::string>& arguments,
                              std::optional<std::string> passwordFromEnvironment);

std::string usageText();

}  // namespace smsc
