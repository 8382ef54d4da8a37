// The program with a window of outstanding submits against the SMSC
// simulator answering late, throttling, and runs killed and resumed.
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <set>
#include <sstream>

#include "processes.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;

// Text after the last end mark is left out, so a line still being written is not counted. The end
// mark must not be empty, or the search would never move on.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    return lines;
}

// Log lines without their time stamps ("20090314-15:09:26.535 ===> ").
std::vector<std::string> LogTexts(const std::string& text) {
    std::vector<std::string> lines = Lines(text, "\r\n");
    // The smaller of the two sizes makes a line shorter than the stamp empty.
    for (std::string& line : lines) line.erase(0, std::min<std::size_t>(line.size(), 27));
    return lines;
}

// Entries to 010 0000 0000 + i; every seventh is refused by the simulator.
std::string NumberedList(int entries) {
    // Entry 3 becomes 고객3,01010000003,02,안내 3. Number and text both carry the index, so the tests
    // can tell every message apart and work out its accepted line again.
    std::ostringstream list;
    for (int i = 0; i < entries; ++i)
        list << "고객" << i << ",010" << 10000000 + i << ",02,안내 " << i << "\n";
    return list.str();
}

QStringList RefuseEverySeventh(int entries) {
    QStringList rules;
    // Refuses entries 0, 7, 14 and so on with 69, by the same numbers that NumberedList gives
    // them.
    for (int i = 0; i < entries; i += 7) rules << QString("010%1=69").arg(10000000 + i);
    return rules;
}

QString Window(int window) {
    return QString("SENDRIK_SMPP_WINDOW=%1").arg(window);
}

TEST(SenderWindow, logs_are_the_same_for_every_window) {
    constexpr int Entries = 300;
    // Holds the three logs of window 1, which has to stay first in the loop because the other
    // windows are compared with it.
    std::vector<std::string> first[3];
    for (int window : {1, 8, 64}) {
        TempDir dir;
        // With answers 5 ms late, the wider windows really have several submits outstanding, which
        // is when an order of logging that followed the answers could show.
        Simulator simulator(dir.path() / "accepted.txt", RefuseEverySeventh(Entries),
                            {"--latency-ms", "5"});
        dir.write("sms.txt", NumberedList(Entries));
        const ProgramResult result = RunSender(
            dir.path(), {"127.0.0.1", QString::number(simulator.Port())}, {Window(window)});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const std::vector<std::string> logs[3] = {LogTexts(dir.read("LOG/sms.txt.TOTAL.Log")),
                                                  LogTexts(dir.read("LOG/sms.txt.SUCCESS.Log")),
                                                  LogTexts(dir.read("LOG/sms.txt.ERROR.Log"))};
        // The number of multiples of 7 below 300, rounded up: (300 + 6) / 7 = 43, for entries 0 to
        // 294. The other 257 must be in the SUCCESS log and in accepted.txt.
        EXPECT_EQ(logs[2].size(), static_cast<std::size_t>((Entries + 6) / 7));
        EXPECT_EQ(Lines(dir.read("accepted.txt"), "\n").size(), logs[1].size());
        for (int i = 0; i < 3; ++i) {
            if (window == 1) first[i] = logs[i];
            EXPECT_EQ(logs[i], first[i]) << "window " << window << ", log " << i;
        }
    }
}

TEST(SenderWindow, throttled_messages_arrive_once_and_none_is_logged_throttled) {
    constexpr int Entries = 600;
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt", {}, {"--throttle", "300"});
    dir.write("sms.txt", NumberedList(Entries));
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())}, {Window(16)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> accepted = Lines(dir.read("accepted.txt"), "\n");
    // 600 different lines and 600 lines in all together mean that each message arrived once: the
    // first check rules out losses, the second repeats.
    EXPECT_EQ(std::set<std::string>(accepted.begin(), accepted.end()).size(),
              static_cast<std::size_t>(Entries));
    EXPECT_EQ(accepted.size(), static_cast<std::size_t>(Entries));
    const std::string total = dir.read("LOG/sms.txt.TOTAL.Log");
    // 88 is the status of a throttled message, as the next test shows. Here the retries must take
    // care of it, so it must not appear as a failure.
    EXPECT_EQ(total.find("(전송 실패 : 88 )"), std::string::npos);
    // Proves that throttling took place. Without this the test would also pass if the simulator
    // had never slowed the sender down.
    EXPECT_NE(total.find("SMSC 속도 제한 : 대기 "), std::string::npos);
}

// With no retries a throttled message is refused with 88 at once, but the
// session still pauses and keeps to the lower pace: only the few messages in
// flight at each throttle are refused, not the rest of the list.
TEST(SenderWindow, throttle_without_retries_refuses_only_the_messages_in_flight) {
    constexpr int Entries = 900;
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt", {}, {"--throttle", "300"});
    dir.write("sms.txt", NumberedList(Entries));
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
                  {Window(16), "SENDRIK_SMPP_THROTTLE_RETRIES=0"});
    const std::vector<std::string> refused = LogTexts(dir.read("LOG/sms.txt.ERROR.Log"));
    const std::vector<std::string> accepted = Lines(dir.read("accepted.txt"), "\n");
    // Each entry ends in one of the two places: accepted by the server or refused in the ERROR
    // log.
    EXPECT_EQ(accepted.size() + refused.size(), static_cast<std::size_t>(Entries)) << result.err;
    // Fewer than 90 of 900. A sender that went on at full pace after a throttle would have far
    // more of the list refused.
    EXPECT_LT(refused.size(), static_cast<std::size_t>(Entries / 10));
    // rfind from position 0 tests whether the line begins with the text, so every refusal must be
    // a throttled one.
    for (const std::string& line : refused)
        EXPECT_EQ(line.rfind("(전송 실패 : 88 )", 0), 0u) << line;
}

// Waits until the file holds at least this many lines; false when the
// process ended first.
bool WaitForLines(const TempDir& dir, const std::string& name, std::size_t count,
                  QProcess& process) {
    while (process.state() != QProcess::NotRunning) {
        const std::string text = dir.read(name);
        // Counts line ends, so a last line still being written does not count yet.
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count)
            return true;
        QThread::msleep(2);
    }
    return false;
}

TEST(SenderWindow, killed_runs_resume_with_nothing_twice_and_nothing_lost) {
    constexpr int Entries = 1200;
    TempDir dir;
    // One simulator serves all the runs, so accepted.txt grows across them and shows every message
    // that ever arrived.
    Simulator simulator(dir.path() / "accepted.txt", {}, {"--latency-ms", "10"});
    dir.write("sms.txt", NumberedList(Entries));
    const QStringList server{"127.0.0.1", QString::number(simulator.Port())};

    int kills = 0;
    // The limits count the lines of all runs together. The second run is killed at 400 in total,
    // not after 400 of its own.
    for (std::size_t killAt : {100, 400, 700, 1000}) {
        QProcess sender;
        // Only the first run starts the list. The later ones resume, so a run that was itself
        // resumed is killed and resumed again.
        testing_support::StartSender(sender, dir.path(),
                                     kills == 0 ? server : QStringList{"--resume"} + server,
                                     {Window(16)});
        if (!WaitForLines(dir, "accepted.txt", killAt, sender)) break;
        // The sender gets no chance to finish its files, so the next run has only what was already
        // written to go by.
        sender.kill();  // SIGKILL
        sender.waitForFinished();
        ++kills;
    }
    // Two kills are the least that includes the killing of a resumed run.
    ASSERT_GE(kills, 2) << "the runs ended before they could be killed";
    const ProgramResult last =
        RunSender(dir.path(), QStringList{"--resume"} + server, {Window(16)});
    // Either code is right: 1 when messages were left uncertain, 0 when none were.
    EXPECT_EQ(last.exitCode == 0 || last.exitCode == 1, true) << last.err;
    // A run that reaches the end removes its journal, so a later start finds nothing to resume.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "LOG/sms.txt.JOURNAL"));

    const std::vector<std::string> accepted = Lines(dir.read("accepted.txt"), "\n");
    const std::set<std::string> reached(accepted.begin(), accepted.end());
    EXPECT_EQ(reached.size(), accepted.size()) << "a message reached the server twice";
    std::set<std::string> uncertain;
    // The log is kept across the runs. The number is the 11 characters after the space in front of
    // 010.
    for (const std::string& line : LogTexts(dir.read("LOG/sms.txt.UNCERTAIN.Log"))) {
        uncertain.insert(line.substr(line.find(" 010") + 1, 11));
    }
    // A message may be listed as uncertain only once, however many resumed runs follow.
    EXPECT_EQ(uncertain.size(), LogTexts(dir.read("LOG/sms.txt.UNCERTAIN.Log")).size());
    for (int i = 0; i < Entries; ++i) {
        const std::string number = "010" + std::to_string(10000000 + i);
        // The full accepted line, with tabs between its fields; entry 5 ends in 안내 5. Comparing
        // all of it also catches a text sent to the wrong number.
        const std::string record = number + "\t02\t8\t안내 " + std::to_string(i);
        EXPECT_TRUE(reached.count(record) == 1 || uncertain.count(number) == 1)
            << number << " neither reached the server nor stands in the uncertain log";
    }
}

TEST(SenderWindow, changed_list_is_not_resumed) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt", {}, {"--latency-ms", "10"});
    dir.write("sms.txt", NumberedList(1000));
    const QStringList server{"127.0.0.1", QString::number(simulator.Port())};
    QProcess sender;
    // The small window and the late answers leave most of the 1000 entries unsent when the sender
    // is killed after about 20.
    testing_support::StartSender(sender, dir.path(), server, {Window(4)});
    ASSERT_TRUE(WaitForLines(dir, "accepted.txt", 20, sender));
    sender.kill();
    sender.waitForFinished();
    const std::size_t before = Lines(dir.read("accepted.txt"), "\n").size();

    // Only the last entry is gone and the other 999 are unchanged, so even a change behind the
    // point reached must be noticed.
    dir.write("sms.txt", NumberedList(999));
    const ProgramResult resumed = RunSender(dir.path(), QStringList{"--resume"} + server);
    EXPECT_EQ(resumed.exitCode, 4) << resumed.err;
    EXPECT_NE(resumed.err.find("has changed"), std::string::npos) << resumed.err;
    // The refusal must come before anything is sent.
    EXPECT_EQ(Lines(dir.read("accepted.txt"), "\n").size(), before);

    // A plain start says the earlier run did not finish, and sends the list.
    const ProgramResult plain = RunSender(dir.path(), server, {Window(4)});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.err.find("did not finish"), std::string::npos) << plain.err;
}

}  // namespace
}  // namespace sendrik
