// The progress line of SendrikSMS on standard error: drawn on a terminal, silent on a pipe unless
// asked for, and its last line true to the logs.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <algorithm>
#include <regex>

#include "processes.h"
#include "test_support/temp_dir.h"
#include "test_support/terminal_program.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;

// Long enough for a run of a few seconds on a busy machine; it bounds a hang, it times nothing.
constexpr std::chrono::seconds RunLimit{120};
// A run long enough for the line to be redrawn several times: one answer every few milliseconds.
constexpr int Entries = 300;
const QStringList SlowServer = {"--latency-ms", "5"};
// Two entries of LongList the server refuses.
const QStringList Refusals = {"01010000007=69", "01010000250=69"};

const std::regex ProgressShape(
    R"(SendrikSMS: (\d+) of (\d+) sent, (\d+) failed, (--|\d+\.\d)/s, (--:--|(\d+:)?\d+:\d\d) left\x1b\[K)");
// On a terminal the final line follows the wipe of the last redrawn one.
const std::regex FinalShape(
    R"((?:\x1b\[K)?SendrikSMS: (\d+) of (\d+) sent, (\d+) accepted, (\d+) failed in (\d+:)?\d+:\d\d\n)");

// The environment of a scheduler's job without a display, as the other program tests use.
std::vector<std::string> HeadlessEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
        environment.remove(QString::fromLatin1(name));
    }
    std::vector<std::string> variables;
    for (const QString& variable : environment.toStringList()) {
        variables.push_back(variable.toStdString());
    }
    return variables;
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The pieces between carriage returns: the redrawn lines, wipes and the final line.
std::vector<std::string> Pieces(const std::string& terminal) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = terminal.find('\r', from)) != std::string::npos; from = at + 1) {
        if (at > from) pieces.push_back(terminal.substr(from, at - from));
    }
    pieces.push_back(terminal.substr(from));
    return pieces;
}

class SenderProgressTest : public ::testing::Test {
  protected:
    void SetUp() override { dir.write("sms.txt", testing_support::LongList(Entries)); }

    test_support::TerminalRun RunOnTerminal(const Simulator& simulator,
                                            std::vector<std::string> options = {}) {
        options.insert(options.end(), {"127.0.0.1", std::to_string(simulator.Port())});
        return test_support::runWithStderrOnTerminal(SENDRIK_SMS_PROGRAM, options, dir.path(),
                                                     HeadlessEnvironment(), RunLimit);
    }

    TempDir dir;
};

TEST_F(SenderProgressTest, terminal_shows_redrawn_lines_and_a_final_line_with_the_logs_counts) {
    Simulator simulator(dir / "record", Refusals, SlowServer);
    const test_support::TerminalRun run = RunOnTerminal(simulator);
    EXPECT_EQ(run.exitCode, 1) << run.terminal;

    const std::vector<std::string> pieces = Pieces(run.terminal);
    ASSERT_GE(pieces.size(), 3U) << "a first line, a redraw, the final line:\n" << run.terminal;
    std::int64_t lastSent = 0;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        std::smatch figures;
        if (pieces[i] == "\x1b[K") continue;  // the wipe before the final line
        ASSERT_TRUE(std::regex_match(pieces[i], figures, ProgressShape)) << pieces[i];
        EXPECT_EQ(figures[2], std::to_string(Entries));
        EXPECT_GE(std::stoll(figures[1]), lastSent) << "the count never goes back";
        EXPECT_LE(std::stoll(figures[3]), 2);
        lastSent = std::stoll(figures[1]);
    }
    std::smatch final;
    ASSERT_TRUE(std::regex_match(pieces.back(), final, FinalShape)) << pieces.back();
    const std::size_t succeeded = LineCount(dir.read("LOG/sms.txt.SUCCESS.Log"));
    const std::size_t failed = LineCount(dir.read("LOG/sms.txt.ERROR.Log"));
    EXPECT_EQ(succeeded, Entries - 2U);
    EXPECT_EQ(final[1], std::to_string(succeeded + failed));
    EXPECT_EQ(final[2], std::to_string(Entries));
    EXPECT_EQ(final[3], std::to_string(succeeded));
    EXPECT_EQ(final[4], std::to_string(failed));
}

TEST_F(SenderProgressTest, quiet_leaves_the_terminal_untouched) {
    Simulator simulator(dir / "record");
    const test_support::TerminalRun run = RunOnTerminal(simulator, {"--quiet"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.terminal, "");
    EXPECT_EQ(LineCount(dir.read("LOG/sms.txt.SUCCESS.Log")), std::size_t{Entries});
}

TEST_F(SenderProgressTest, pipe_gets_not_a_byte_from_a_good_run) {
    Simulator simulator(dir / "record", {}, SlowServer);
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
}

TEST_F(SenderProgressTest, forced_on_a_pipe_writes_whole_lines_without_terminal_controls) {
    Simulator simulator(dir / "record", Refusals);
    const ProgramResult result =
        RunSender(dir.path(), {"--progress", "127.0.0.1", QString::number(simulator.Port())});
    EXPECT_EQ(result.exitCode, 1);
    std::smatch final;
    ASSERT_TRUE(std::regex_search(result.err, final, FinalShape)) << result.err;
    EXPECT_EQ(final.suffix(), "") << "the final line comes last";
    EXPECT_EQ(result.err.find_first_of("\r\x1b"), std::string::npos) << result.err;
    EXPECT_EQ(final.str(1), std::to_string(Entries));
    EXPECT_EQ(final.str(3), std::to_string(Entries - 2));
    EXPECT_EQ(final.str(4), "2");
}

}  // namespace
}  // namespace sendrik
