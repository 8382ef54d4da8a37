#include "emulator_options.h"

#include <gtest/gtest.h>

namespace {

using ht_emulator::Fault;
using ht_emulator::HtJob;
using ht_emulator::parseOptions;
using ht_emulator::UsageError;

TEST(EmulatorOptions, reads_every_option) {
    auto options = parseOptions({"--link", "/tmp/line", "--speed", "19200", "--framing", "7E2",
                                 "--unpaced", "--exit-when-done", "--ht", "1:HT0001:send:/data/a",
                                 "--ht", "16:&&&&&&:install:/ap:corrupt=4"});
    EXPECT_EQ(options.link, "/tmp/line");
    EXPECT_FALSE(options.device);
    EXPECT_EQ(options.line.bitsPerSecond, 19200);
    EXPECT_EQ(options.line.dataBits, 7);
    EXPECT_EQ(options.line.parity, tlkdrv::Parity::Even);
    EXPECT_EQ(options.line.stopBits, 2);
    // One start bit, 7 data bits, one parity bit and 2 stop bits make 11.
    EXPECT_EQ(options.line.bitsPerByte(), 11);
    EXPECT_FALSE(options.paced);
    EXPECT_TRUE(options.exitWhenDone);
    ASSERT_EQ(options.hts.size(), 2u);
    EXPECT_EQ(options.hts[0].box, 1);
    EXPECT_EQ(options.hts[0].id, "HT0001");
    EXPECT_EQ(options.hts[0].job, HtJob::Send);
    EXPECT_EQ(options.hts[0].folder, "/data/a");
    EXPECT_EQ(options.hts[0].fault.kind, Fault::Kind::None);
    // 16 is the highest box number taken: the box_17 row below is refused.
    EXPECT_EQ(options.hts[1].box, 16);
    EXPECT_EQ(options.hts[1].job, HtJob::Install);
    EXPECT_EQ(options.hts[1].fault.kind, Fault::Kind::Corrupt);
    EXPECT_EQ(options.hts[1].fault.count, 4);
}

// The text after the last colon counts as a fault only when it reads as one: b does not, so it
// stays in the folder, while silence and drop=2 do.
TEST(EmulatorOptions, keeps_a_colon_inside_the_folder) {
    auto plan = ht_emulator::parseHt("2:HT0002:receive:/data/a:b");
    EXPECT_EQ(plan.folder, "/data/a:b");
    EXPECT_EQ(plan.fault.kind, Fault::Kind::None);
    EXPECT_EQ(ht_emulator::parseHt("2:HT0002:end:/x:silence").fault.kind, Fault::Kind::Silence);
    EXPECT_EQ(ht_emulator::parseHt("2:HT0002:send:/x:drop=2").fault.kind, Fault::Kind::Drop);
}

struct FaultText {
    const char* name;
    const char* text;
    Fault::Kind kind;
    int count;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// row type.
void PrintTo(const FaultText& row, std::ostream* out) {
    *out << row.name;
}

class EmulatorOptionsFault : public testing::TestWithParam<FaultText> {};

TEST_P(EmulatorOptionsFault, is_taken_off_the_folder) {
    const FaultText& row = GetParam();
    auto plan = ht_emulator::parseHt(std::string("3:HT0003:send:/data/x:") + row.text);
    EXPECT_EQ(plan.folder, "/data/x");
    EXPECT_EQ(plan.fault.kind, row.kind);
    EXPECT_EQ(plan.fault.count, row.count);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmulatorOptionsFault,
    testing::Values(FaultText{"drop", "drop=2", Fault::Kind::Drop, 2},
                    FaultText{"corrupt", "corrupt=1000", Fault::Kind::Corrupt, 1000},
                    FaultText{"parity", "parity=1", Fault::Kind::Parity, 1},
                    FaultText{"framing", "framing=3", Fault::Kind::Framing, 3},
                    FaultText{"overrun", "overrun=7", Fault::Kind::Overrun, 7},
                    FaultText{"silence", "silence", Fault::Kind::Silence, 0},
                    FaultText{"end_lost", "end-lost", Fault::Kind::EndLost, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without an equals sign the word is part of the folder; with one, as in the parity=x row below, a
// bad count is a usage error instead.
TEST(EmulatorOptions, keeps_a_folder_ending_in_a_fault_word_without_a_count) {
    auto plan = ht_emulator::parseHt("1:HT0001:send:/data:parity");
    EXPECT_EQ(plan.folder, "/data:parity");
    EXPECT_EQ(plan.fault.kind, Fault::Kind::None);
}

// Release faults have fields of their own beside the line fault, so one HT can have both; 0 and
// false mean that the fault was not asked for.
struct ReleaseFaultText {
    const char* name;
    const char* text;
    Fault::Kind kind;
    int lostReleases;
    bool repeatsJob;
};

void PrintTo(const ReleaseFaultText& row, std::ostream* out) {
    *out << row.name;
}

class EmulatorOptionsReleaseFault : public testing::TestWithParam<ReleaseFaultText> {};

TEST_P(EmulatorOptionsReleaseFault, is_taken_off_the_folder_with_the_line_fault) {
    const ReleaseFaultText& row = GetParam();
    auto plan = ht_emulator::parseHt(std::string("3:HT0003:send:/data/x:") + row.text);
    EXPECT_EQ(plan.folder, "/data/x");
    EXPECT_EQ(plan.fault.kind, row.kind);
    EXPECT_EQ(plan.lostReleases, row.lostReleases);
    EXPECT_EQ(plan.repeatsJob, row.repeatsJob);
}

// drop=2,lose-release=2 fills both fault.kind and lostReleases. Two line faults would compete for
// the one kind field, and the two_line_faults row below expects them to be refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmulatorOptionsReleaseFault,
    testing::Values(ReleaseFaultText{"lose_release", "lose-release=3", Fault::Kind::None, 3, false},
                    ReleaseFaultText{"repeat_job", "repeat-job", Fault::Kind::None, 0, true},
                    ReleaseFaultText{"both", "lose-release=1,repeat-job", Fault::Kind::None, 1,
                                     true},
                    ReleaseFaultText{"with_a_line_fault", "drop=2,lose-release=2",
                                     Fault::Kind::Drop, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
};

// Rows print as their name, so test listings stay readable.
void PrintTo(const BadArguments& row, std::ostream* out) {
    *out << row.name;
}

class EmulatorOptionsBad : public testing::TestWithParam<BadArguments> {};

// UsageError is the type main catches around parseOptions to print the usage and return 2, so an
// exception of another type has to fail here.
TEST_P(EmulatorOptionsBad, is_a_usage_error) {
    EXPECT_THROW(parseOptions(GetParam().arguments), UsageError);
}

// Rows about other options still carry a valid --ht, because a missing one is an error by itself
// (no_ht) and would hide whether the intended rule was applied.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmulatorOptionsBad,
    testing::Values(BadArguments{"no_ht", {}}, BadArguments{"box_0", {"--ht", "0:HT0001:send:/d"}},
                    BadArguments{"box_17", {"--ht", "17:HT0001:send:/d"}},
                    BadArguments{"short_id", {"--ht", "1:HT001:send:/d"}},
                    BadArguments{"unknown_job", {"--ht", "1:HT0001:fly:/d"}},
                    BadArguments{"no_folder", {"--ht", "1:HT0001:send"}},
                    BadArguments{"fault_count_zero", {"--ht", "1:HT0001:send:/d:drop=0"}},
                    BadArguments{"parity_count_word", {"--ht", "1:HT0001:send:/d:parity=x"}},
                    BadArguments{"two_line_faults", {"--ht", "1:HT0001:send:/d:drop=1,silence"}},
                    BadArguments{"lose_release_zero", {"--ht", "1:HT0001:send:/d:lose-release=0"}},
                    BadArguments{"overrun_count_1001", {"--ht", "1:HT0001:send:/d:overrun=1001"}},
                    BadArguments{"framing_9N1", {"--framing", "9N1", "--ht", "1:HT0001:send:/d"}},
                    BadArguments{"speed_word", {"--speed", "fast", "--ht", "1:HT0001:send:/d"}},
                    BadArguments{"value_missing", {"--ht"}},
                    BadArguments{
                        "device_and_link",
                        {"--device", "/dev/ttyS0", "--link", "/tmp/l", "--ht", "1:HT0001:send:/d"}},
                    BadArguments{"unknown_option", {"--fast", "--ht", "1:HT0001:send:/d"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InfoArguments {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> text;
};

void PrintTo(const InfoArguments& row, std::ostream* out) {
    *out << row.name;
}

class EmulatorInfo : public testing::TestWithParam<InfoArguments> {};

TEST_P(EmulatorInfo, answers_help_and_version_anywhere_on_the_line) {
    EXPECT_EQ(ht_emulator::infoRequested(GetParam().arguments), GetParam().text);
}

const std::string versionText = "ht_emulator " SUITE_VERSION "\n";

// Help wins over version even when it comes second. Only a whole argument counts: --version as the
// folder inside an --ht value asks for nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmulatorInfo,
    testing::Values(
        InfoArguments{"help_alone", {"--help"}, ht_emulator::kUsage},
        InfoArguments{
            "help_after_an_ht", {"--ht", "1:HT0001:send:/d", "--help"}, ht_emulator::kUsage},
        InfoArguments{"version_alone", {"--version"}, versionText},
        InfoArguments{
            "version_after_an_ht", {"--ht", "1:HT0001:send:/d", "--version"}, versionText},
        InfoArguments{"help_and_version", {"--version", "--help"}, ht_emulator::kUsage},
        InfoArguments{"neither", {"--ht", "1:HT0001:send:/d"}, std::nullopt},
        InfoArguments{"version_as_a_folder", {"--ht", "1:HT0001:send:--version"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
