/*
 * Turns argument lists into options with parseOptions() and compares the fields, then feeds it
 * lists that have to end in a UsageError. The password travels beside the arguments as an optional
 * value, so a test without one passes nullopt. Zero stands for a limit or count that was not
 * given, and the table of bad arguments shows that several of them cannot be set to zero by hand.
 * The last tests write messages through a MessageRecorder and read the file back as text.
 */
#include "simulator_options.h"

#include <gtest/gtest.h>

#include "message_recorder.h"
#include "test_support/temp_dir.h"

namespace {

using smsc::parseOptions;
using smsc::UsageError;

TEST(SimulatorOptions, reads_every_option) {
    auto options = parseOptions(
        {"--port", "2775", "--host", "0.0.0.0", "--record", "out.tsv", "--system-id", "sendrik",
         "--refuse", "0101=0x45", "--refuse", "0102=11", "--latency-ms", "10", "--throttle", "300"},
        "pw");
    EXPECT_EQ(options.port, 2775);
    EXPECT_EQ(options.host, "0.0.0.0");
    EXPECT_EQ(options.recordFile, "out.tsv");
    EXPECT_EQ(options.systemId, "sendrik");
    EXPECT_EQ(options.password, "pw");
    // A repeated --refuse adds an entry instead of replacing the one before. The status may be
    // hexadecimal with 0x or plain decimal, so 0x45 is 69 and 11 stays eleven.
    EXPECT_EQ(options.refusals,
              (std::map<std::string, std::uint32_t>{{"0101", 0x45}, {"0102", 11}}));
    EXPECT_EQ(options.latencyMs, 10);
    EXPECT_EQ(options.throttleRate, 300);
}

TEST(SimulatorOptions, reads_the_tls_files) {
    auto options = parseOptions(
        {"--tls-cert", "server.pem", "--tls-key", "server.key", "--tls-client-ca", "ca.pem"},
        std::nullopt);
    EXPECT_EQ(options.tlsCertFile, "server.pem");
    EXPECT_EQ(options.tlsKeyFile, "server.key");
    EXPECT_EQ(options.tlsClientCaFile, "ca.pem");
}

TEST(SimulatorOptions, reads_the_receipt_options_and_flags) {
    // --receipts, --refuse-transceiver and --version take no value. The parser must not consume
    // the argument behind them: if --refuse-transceiver did, --version would be lost.
    auto options =
        parseOptions({"--receipts", "--receipt-delay-ms", "5-2500", "--receipt-ids", "decimal",
                      "--reply-every", "4", "--seed", "99", "--refuse-transceiver", "--version"},
                     std::nullopt);
    EXPECT_TRUE(options.receipts);
    // The hyphen splits 5-2500 into the two ends of the range.
    EXPECT_EQ(options.receiptDelayMinMs, 5);
    EXPECT_EQ(options.receiptDelayMaxMs, 2500);
    EXPECT_TRUE(options.receiptIdsDecimal);
    EXPECT_EQ(options.replyEvery, 4);
    EXPECT_EQ(options.seed, 99u);
    EXPECT_TRUE(options.refuseTransceiver);
    EXPECT_TRUE(options.version);
}

TEST(SimulatorOptions, reads_the_fault_options) {
    auto options = parseOptions({"--ignore-enquire", "--max-binds", "3", "--idle-timeout", "10"},
                                std::nullopt);
    EXPECT_TRUE(options.ignoreEnquire);
    EXPECT_EQ(options.maxBinds, 3);
    EXPECT_EQ(options.idleTimeoutS, 10);
}

TEST(SimulatorOptions, a_single_receipt_delay_is_a_range_of_one) {
    // Without a hyphen the one number becomes both ends, so the delay is fixed at 40 ms.
    auto options = parseOptions({"--receipt-delay-ms", "40"}, std::nullopt);
    EXPECT_EQ(options.receiptDelayMinMs, 40);
    EXPECT_EQ(options.receiptDelayMaxMs, 40);
}

TEST(SimulatorOptions, defaults_to_a_free_loopback_port) {
    auto options = parseOptions({}, std::nullopt);
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.host, "127.0.0.1");
    // No password is an empty optional, which is not the same as a password of no characters.
    EXPECT_FALSE(options.password);
    EXPECT_FALSE(options.receipts);
    EXPECT_FALSE(options.receiptIdsDecimal);
    EXPECT_FALSE(options.refuseTransceiver);
    EXPECT_EQ(options.replyEvery, 0);
    EXPECT_FALSE(options.seed);
    EXPECT_FALSE(options.ignoreEnquire);
    EXPECT_EQ(options.maxBinds, 0);
    EXPECT_EQ(options.idleTimeoutS, 0);
    EXPECT_EQ(options.dropAfter, 0);
    EXPECT_EQ(options.downS, 0);
    // The one count here that does not start at zero: a drop or an unbind that is asked for
    // happens once unless --fault-times says otherwise.
    EXPECT_EQ(options.faultTimes, 1);
    EXPECT_EQ(options.unbindAfter, 0);
    EXPECT_EQ(options.stallAfter, 0);
}

// One command line that has to be refused. The name becomes part of the test's name, so it must be
// unique in the table and made of letters, digits and underscores.
struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
};

class SimulatorOptionsBad : public testing::TestWithParam<BadArguments> {};

TEST_P(SimulatorOptionsBad, is_a_usage_error) {
    // The type matters: an exception from a failed number conversion that escaped as something
    // other than a UsageError would fail the test.
    EXPECT_THROW(parseOptions(GetParam().arguments, std::nullopt), UsageError);
}

// Several values lie just past a bound: 65536 is one more than a 16-bit port can hold, 0x100000000
// one more than a 32-bit status, 86401 s a second over a day and 3601 s a second over an hour.
// Other cases leave out an option that the given one depends on, such as --down without
// --drop-after. The test sees the error's type and not its cause, so keep to one mistake per case;
// that is why the case with --down 3601 also passes a valid --drop-after.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SimulatorOptionsBad,
    testing::Values(BadArguments{"unknown_option", {"--verbose", "1"}},
                    BadArguments{"missing_value", {"--port"}},
                    BadArguments{"port_not_a_number", {"--port", "http"}},
                    BadArguments{"port_too_large", {"--port", "65536"}},
                    BadArguments{"refusal_without_status", {"--refuse", "0101"}},
                    BadArguments{"refusal_with_status_zero", {"--refuse", "0101=0"}},
                    BadArguments{"refusal_without_destination", {"--refuse", "=5"}},
                    BadArguments{"refusal_status_too_large", {"--refuse", "0101=0x100000000"}},
                    BadArguments{"latency_too_long", {"--latency-ms", "60001"}},
                    BadArguments{"latency_negative", {"--latency-ms", "-1"}},
                    BadArguments{"throttle_zero", {"--throttle", "0"}},
                    BadArguments{"throttle_not_a_number", {"--throttle", "fast"}},
                    BadArguments{"tls_cert_without_key", {"--tls-cert", "server.pem"}},
                    BadArguments{"tls_key_without_cert", {"--tls-key", "server.key"}},
                    BadArguments{"tls_client_ca_without_cert", {"--tls-client-ca", "ca.pem"}},
                    BadArguments{"receipt_delay_reversed", {"--receipt-delay-ms", "500-100"}},
                    BadArguments{"receipt_delay_too_long", {"--receipt-delay-ms", "0-600001"}},
                    BadArguments{"receipt_delay_not_numbers", {"--receipt-delay-ms", "a-b"}},
                    BadArguments{"receipt_delay_open_range", {"--receipt-delay-ms", "100-"}},
                    BadArguments{"receipt_ids_unknown", {"--receipt-ids", "octal"}},
                    BadArguments{"reply_every_zero", {"--reply-every", "0"}},
                    BadArguments{"seed_not_a_number", {"--seed", "lucky"}},
                    BadArguments{"max_binds_zero", {"--max-binds", "0"}},
                    BadArguments{"max_binds_not_a_number", {"--max-binds", "many"}},
                    BadArguments{"idle_timeout_zero", {"--idle-timeout", "0"}},
                    BadArguments{"idle_timeout_over_a_day", {"--idle-timeout", "86401"}},
                    BadArguments{"drop_after_zero", {"--drop-after", "0"}},
                    BadArguments{"down_over_an_hour", {"--drop-after", "5", "--down", "3601"}},
                    BadArguments{"down_without_a_drop", {"--down", "5"}},
                    BadArguments{"fault_times_without_a_count", {"--fault-times", "3"}},
                    BadArguments{"unbind_after_zero", {"--unbind-after", "0"}},
                    BadArguments{"stall_without_seconds", {"--stall-after", "5"}},
                    BadArguments{"stall_seconds_without_a_count", {"--stall-s", "5"}},
                    BadArguments{"stall_over_an_hour",
                                 {"--stall-after", "5", "--stall-s", "3601"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageRecorder, writes_one_escaped_line_per_message) {
    test_support::TempDir dir;
    {
        // The inner block destroys the recorder before the file is read, so the check does not
        // depend on when the lines are written out.
        smsc::MessageRecorder recorder((dir / "accepted.tsv").string());
        // Tabs separate the fields and a newline ends the message, so both are written as
        // two-character escapes inside the text. The backslash is doubled as well; otherwise a
        // typed backslash followed by t would read the same as an escaped tab. The Korean letters
        // pass unchanged.
        recorder.record({"0101", "02", 8, "두 줄\n\t탭 \\ 끝"});
        recorder.record({"0102", "02", 0, "plain"});
    }
    EXPECT_EQ(dir.read("accepted.tsv"), "0101\t02\t8\t두 줄\\n\\t탭 \\\\ 끝\n0102\t02\t0\tplain\n");
}

TEST(MessageRecorder, unopenable_file_is_an_error) {
    // The constructor itself has to throw, so that a bad path shows at once and not at the first
    // message.
    EXPECT_THROW(smsc::MessageRecorder("/nonexistent-dir/accepted.tsv"), std::runtime_error);
}

}  // namespace
