#include "sendrik/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "case_names.h"

namespace sendrik {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct ModeCase {
    const char* name;
    ProgressRequest request;
    bool terminal;
    ProgressLineMode mode;
};

class ProgressLineModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ProgressLineModeTest, follows_the_request_and_the_terminal) {
    EXPECT_EQ(ProgressLineModeFor(GetParam().request, GetParam().terminal), GetParam().mode);
}

// Quiet wins over everything. Forcing matters just for a pipe, where the line can't be redrawn in
// place and is written periodically.
INSTANTIATE_TEST_SUITE_P(
    Requests, ProgressLineModeTest,
    ::testing::Values(
        ModeCase{"terminal", ProgressRequest::Default, true, ProgressLineMode::Redrawn},
        ModeCase{"pipe", ProgressRequest::Default, false, ProgressLineMode::Off},
        ModeCase{"forced_on_terminal", ProgressRequest::Forced, true, ProgressLineMode::Redrawn},
        ModeCase{"forced_on_pipe", ProgressRequest::Forced, false, ProgressLineMode::Periodic},
        ModeCase{"quiet_on_terminal", ProgressRequest::Quiet, true, ProgressLineMode::Off},
        ModeCase{"quiet_on_pipe", ProgressRequest::Quiet, false, ProgressLineMode::Off}),
    CaseName());

struct DurationCase {
    const char* name;
    std::int64_t seconds;
    const char* text;
};

class DurationTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, shows_minutes_and_seconds_and_hours_when_needed) {
    EXPECT_EQ(DurationText(seconds(GetParam().seconds)), GetParam().text);
}

// Minutes have no leading zero until hours appear: 725 is 12 minutes 5, while 3723 is 1 hour, 2
// minutes and 3 seconds, shown as 1:02:03. A negative time is shown as zero.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTextTest,
                         ::testing::Values(DurationCase{"zero", 0, "0:00"},
                                           DurationCase{"seconds", 7, "0:07"},
                                           DurationCase{"minutes", 725, "12:05"},
                                           DurationCase{"just_below_an_hour", 3599, "59:59"},
                                           DurationCase{"hours", 3723, "1:02:03"},
                                           DurationCase{"the_longest_list", 5000, "1:23:20"},
                                           DurationCase{"negative_as_zero", -3, "0:00"}),
                         CaseName());

TEST(ProgressLineText, shows_counts_failures_rate_and_time_left) {
    // Failures are sent minus succeeded, 1200 - 1197 = 3. The time left is the 3800 open messages
    // at 100 a second, which is 38 seconds.
    const ProgressFigures figures{.Total = 5000, .Sent = 1200, .Succeeded = 1197, .Rate = 100};
    EXPECT_EQ(ProgressLineText(figures),
              "SendrikSMS: 1200 of 5000 sent, 3 failed, 100.0/s, 0:38 left");
}

TEST(ProgressLineText, shows_no_rate_and_no_time_left_while_the_rate_is_unknown) {
    // Rate is left at its initial value, which stands for unknown. Without it no time left can be
    // worked out, so both show dashes.
    const ProgressFigures figures{.Total = 10, .Sent = 1, .Succeeded = 1};
    EXPECT_EQ(ProgressLineText(figures), "SendrikSMS: 1 of 10 sent, 0 failed, --/s, --:-- left");
}

TEST(FinalLineText, shows_the_counts_and_the_run_time) {
    const ProgressFigures figures{
        .Total = 5000, .Sent = 5000, .Succeeded = 4997, .Rate = 98, .Elapsed = seconds(51)};
    EXPECT_EQ(FinalLineText(figures),
              "SendrikSMS: 5000 of 5000 sent, 4997 accepted, 3 failed in 0:51");
}

// A progress line on a string, with a clock the test moves.
class ProgressLineTest : public ::testing::Test {
  protected:
    ProgressLine Line(ProgressLineMode mode) {
        return ProgressLine(out, mode, [this] { return now; });
    }
    // One answered message; every second one refused.
    void Answer(ProgressLine& line) {
        ++sent;
        if (sent % 2 == 1) ++succeeded;
        line.EntryAnswered({sent, succeeded, uncertain});
    }
    // Answers `count` messages spread evenly over `span`.
    void AnswerOver(ProgressLine& line, int count, milliseconds span) {
        for (int i = 0; i < count; ++i) {
            now += span / count;
            Answer(line);
        }
    }
    std::string Taken() {
        std::string text = out.str();
        out.str("");
        return text;
    }

    std::ostringstream out;
    ProgressLine::Clock::time_point now{seconds(1000)};
    std::int32_t sent = 0;
    std::int32_t succeeded = 0;
    std::int32_t uncertain = 0;
};

TEST_F(ProgressLineTest,
       redraws_in_place_at_the_first_answer_and_then_at_most_four_times_a_second) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(100);
    EXPECT_EQ(Taken(), "") << "nothing before the first answer";
    Answer(line);
    EXPECT_EQ(Taken(), "\rSendrikSMS: 1 of 100 sent, 0 failed, --/s, --:-- left\033[K");
    AnswerOver(line, 8, milliseconds(240));
    EXPECT_EQ(Taken(), "") << "no redraw within a quarter of a second";
    now += milliseconds(10);
    Answer(line);
    EXPECT_EQ(Taken(), "\rSendrikSMS: 10 of 100 sent, 5 failed, --/s, --:-- left\033[K");
}

TEST_F(ProgressLineTest, shows_the_rate_of_the_last_seconds_and_the_time_left_from_it) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(1000);
    AnswerOver(line, 100, seconds(20));  // 5 a second
    AnswerOver(line, 400, seconds(20));  // then 20 a second; the last draw is at the 496th
    const std::string text = Taken();
    const std::string last = text.substr(text.rfind('\r'));
    EXPECT_EQ(last, "\rSendrikSMS: 496 of 1000 sent, 248 failed, 20.0/s, 0:25 left\033[K");
}

TEST_F(ProgressLineTest, writes_a_whole_line_every_ten_seconds_in_periodic_mode) {
    ProgressLine line = Line(ProgressLineMode::Periodic);
    line.ListLoaded(1000);
    AnswerOver(line, 99, milliseconds(9900));
    EXPECT_EQ(Taken(), "") << "a short run writes only its final line";
    AnswerOver(line, 1, milliseconds(100));
    EXPECT_EQ(Taken(), "SendrikSMS: 100 of 1000 sent, 50 failed, 10.0/s, 1:30 left\n");
    AnswerOver(line, 99, milliseconds(9900));
    EXPECT_EQ(Taken(), "");
    AnswerOver(line, 1, milliseconds(100));
    EXPECT_EQ(Taken(), "SendrikSMS: 200 of 1000 sent, 100 failed, 10.0/s, 1:20 left\n");
}

TEST_F(ProgressLineTest, ends_with_the_final_line_once) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(4);
    AnswerOver(line, 4, seconds(61));
    Taken();
    line.SendingEnded();
    line.SendingEnded();
    EXPECT_EQ(Taken(), "\r\033[KSendrikSMS: 4 of 4 sent, 2 accepted, 2 failed in 1:01\n");
}

TEST_F(ProgressLineTest, final_line_of_a_periodic_run_is_a_plain_line) {
    ProgressLine line = Line(ProgressLineMode::Periodic);
    line.ListLoaded(3);
    AnswerOver(line, 3, seconds(3));
    line.SendingEnded();
    EXPECT_EQ(Taken(), "SendrikSMS: 3 of 3 sent, 2 accepted, 1 failed in 0:03\n");
}

TEST_F(ProgressLineTest, shows_the_receipts_while_waiting_and_at_the_end) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(4);
    AnswerOver(line, 4, seconds(4));
    Taken();
    now += seconds(1);
    line.ReceiptsCounted({1, 0, 2});
    EXPECT_EQ(Taken(),
              "\rSendrikSMS: waiting for receipts: 1 delivered, 0 not delivered, 2 "
              "outstanding\033[K");
    line.ReceiptsCounted({2, 0, 1});
    EXPECT_EQ(Taken(), "") << "no redraw within a quarter of a second";
    line.ReceiptsCounted({2, 1, 0});
    line.SendingEnded();
    EXPECT_EQ(Taken(),
              "\r\033[KSendrikSMS: 4 of 4 sent, 2 accepted, 2 failed in 0:05; receipts: 2 "
              "delivered, 1 not delivered, 0 outstanding\n");
}

// Entries a lost session left uncertain are neither accepted nor failed.
TEST_F(ProgressLineTest, counts_uncertain_entries_apart_and_shows_a_wait_to_reconnect) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(10);
    uncertain = 2;
    AnswerOver(line, 6, seconds(6));
    Taken();
    now += seconds(1);
    line.Reconnecting(1, seconds(1));
    EXPECT_EQ(
        Taken(),
        "\rSendrikSMS: 6 of 10 sent, 1 failed, 2 uncertain, reconnecting (attempt 1, next in 1 "
        "s)\033[K");
    line.Reconnecting(2, seconds(2));
    EXPECT_EQ(
        Taken(),
        "\rSendrikSMS: 6 of 10 sent, 1 failed, 2 uncertain, reconnecting (attempt 2, next in 2 "
        "s)\033[K")
        << "a new attempt is shown at once";
    line.Reconnecting(2, seconds(1));
    EXPECT_EQ(Taken(), "") << "no redraw within a quarter of a second";
    line.SendingEnded();
    EXPECT_EQ(Taken(),
              "\r\033[KSendrikSMS: 6 of 10 sent, 3 accepted, 1 failed, 2 uncertain in 0:07\n");
}

TEST_F(ProgressLineTest, writes_nothing_when_no_list_was_loaded) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.SendingEnded();
    EXPECT_EQ(Taken(), "");
}

TEST_F(ProgressLineTest, writes_not_a_byte_when_off) {
    ProgressLine line = Line(ProgressLineMode::Off);
    line.ListLoaded(10);
    AnswerOver(line, 10, seconds(30));
    line.Interrupt();
    line.SendingEnded();
    EXPECT_EQ(Taken(), "");
}

TEST_F(ProgressLineTest, wipes_the_line_for_another_text_and_draws_it_again_at_the_next_answer) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(10);
    Answer(line);
    Taken();
    line.Interrupt();
    EXPECT_EQ(Taken(), "\r\033[K");
    line.Interrupt();
    EXPECT_EQ(Taken(), "") << "a wiped line is not wiped twice";
    now += milliseconds(1);
    Answer(line);
    EXPECT_EQ(Taken(), "\rSendrikSMS: 2 of 10 sent, 1 failed, --/s, --:-- left\033[K");
}

TEST_F(ProgressLineTest, rate_of_a_resumed_run_counts_only_its_own_messages) {
    ProgressLine line = Line(ProgressLineMode::Redrawn);
    line.ListLoaded(1000);
    sent = 500;
    succeeded = 250;
    Answer(line);
    AnswerOver(line, 20, seconds(2));  // the last draw is at the 519th
    const std::string text = Taken();
    EXPECT_EQ(text.substr(text.rfind('\r')),
              "\rSendrikSMS: 519 of 1000 sent, 259 failed, 10.0/s, 0:48 left\033[K");
}

// A terminal of a given width that may take no more, or fail for good.
class FakeTerminal : public IProgressOutput {
  public:
    FakeTerminal(std::string& written, int columns, bool clearsToEnd)
        : written_(written), columns_(columns), clearsToEnd_(clearsToEnd) {}
    OutputResult Write(std::string_view text) override {
        ++writes;
        if (result == OutputResult::Written) written_ += text;
        return result;
    }
    int Columns() const override { return columns_; }
    bool ClearsToEnd() const override { return clearsToEnd_; }

    OutputResult result = OutputResult::Written;
    int writes = 0;

  private:
    std::string& written_;
    int columns_;
    bool clearsToEnd_;
};

class ProgressOnTerminalTest : public ProgressLineTest {
  protected:
    ProgressLine On(int columns, bool clearsToEnd) {
        auto terminal = std::make_unique<FakeTerminal>(written, columns, clearsToEnd);
        fake = terminal.get();
        return ProgressLine(std::move(terminal), ProgressLineMode::Redrawn, [this] { return now; });
    }
    std::string written;
    FakeTerminal* fake = nullptr;
};

// Wider than the terminal, the line would wrap and leave a row behind at every redraw.
TEST_F(ProgressOnTerminalTest, line_is_cut_to_the_width_leaving_the_last_column_free) {
    ProgressLine line = On(30, true);
    line.ListLoaded(100);
    Answer(line);
    EXPECT_EQ(written, "\rSendrikSMS: 1 of 100 sent, 0 \033[K");
}

// TERM=dumb or none: no escape sequence, spaces wipe what a longer line left.
TEST_F(ProgressOnTerminalTest, dumb_terminal_is_wiped_with_spaces) {
    ProgressLine line = On(0, false);
    line.ListLoaded(100);
    sent = 9;
    Answer(line);
    written.clear();
    now += seconds(1);
    line.ReceiptsCounted({1, 0, 2});
    now += seconds(1);
    line.Interrupt();
    const std::string first = "SendrikSMS: 10 of 100 sent, 5 failed, --/s, --:-- left";
    const std::string waiting =
        "SendrikSMS: waiting for receipts: 1 delivered, 0 not delivered, 2 outstanding";
    EXPECT_EQ(written, "\r" + waiting + "\r" + std::string(waiting.size(), ' ') + "\r");
    EXPECT_EQ(written.find('\033'), std::string::npos);
    EXPECT_GT(waiting.size(), first.size());
}

TEST_F(ProgressOnTerminalTest, a_shorter_line_on_a_dumb_terminal_is_padded_over_the_longer) {
    ProgressLine line = On(0, false);
    line.ListLoaded(100);
    line.ReceiptsCounted({10, 0, 20});  // not drawn before the first answer
    Answer(line);
    written.clear();
    now += seconds(1);
    line.ReceiptsCounted({1, 0, 2});
    written.clear();
    now += seconds(1);
    sent = 99;
    Answer(line);
    const std::string waiting =
        "SendrikSMS: waiting for receipts: 1 delivered, 0 not delivered, 2 outstanding";
    const std::string progress = "SendrikSMS: 100 of 100 sent, 99 failed, 49.5/s, 0:00 left";
    EXPECT_EQ(written, "\r" + progress + std::string(waiting.size() - progress.size(), ' '));
}

// A stopped terminal drops redraws and the run goes on; the next one that fits is drawn.
TEST_F(ProgressOnTerminalTest, a_redraw_the_terminal_cannot_take_is_dropped) {
    ProgressLine line = On(0, true);
    line.ListLoaded(100);
    fake->result = OutputResult::Dropped;
    AnswerOver(line, 10, seconds(2));
    EXPECT_EQ(written, "");
    fake->result = OutputResult::Written;
    AnswerOver(line, 1, seconds(1));
    EXPECT_EQ(written, "\rSendrikSMS: 11 of 100 sent, 5 failed, 3.6/s, 0:25 left\033[K");
}

// A pipe whose reader has gone: no more progress line, not even the final one.
TEST_F(ProgressOnTerminalTest, an_output_that_failed_gets_no_more_line) {
    ProgressLine line = On(0, true);
    line.ListLoaded(100);
    fake->result = OutputResult::Failed;
    Answer(line);
    AnswerOver(line, 10, seconds(5));
    line.SendingEnded();
    EXPECT_EQ(fake->writes, 1);
}

#ifndef _WIN32  // Windows has no pseudo-terminals
// A pseudo-terminal whose other end nobody reads, its buffer full: every
// draw returns at once, those it cannot take dropped. The child ends by an
// alarm if a write blocks.
TEST(DescriptorOutputTest, a_terminal_that_takes_no_more_never_blocks_the_run) {
    EXPECT_EXIT(
        {
            alarm(20);
            const int master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::_Exit(2);
            const int terminal = open(ptsname(master), O_WRONLY | O_NOCTTY);
            const int filler = open(ptsname(master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
            const std::string block(4096, 'x');
            for (std::size_t size = block.size(); size > 0; size /= 2) {
                while (write(filler, block.data(), size) > 0) {
                }
            }
            DescriptorOutput output(terminal);
            int dropped = 0;
            for (int i = 0; i < 1000; ++i) {
                dropped += output.Write("\rSendrikSMS: 1 of 2 sent") == OutputResult::Dropped;
            }
            // The system moves some bytes on meanwhile, so a few redraws may fit.
            std::_Exit(dropped > 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace sendrik
