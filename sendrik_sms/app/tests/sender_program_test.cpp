/*
 * SenderProgram is driven here through its create, show, paint, close and destroy events without a
 * real window. A scripted gateway, recorded message boxes and a display that keeps its last values
 * stand around it, while the list, the settings and the logs are real files in a temporary folder.
 * Each test prepares the folder and the gateway, sends the events, and then checks what was boxed,
 * sent, shown or logged. The exit code is worked out from the program's outcome after the last
 * event.
 */
#include "sender_program.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "case_names.h"
#include "doubles.h"
#include "fakes.h"
#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::LastStateDisplay;
using testing_support::RecordingBoxes;
using testing_support::ScriptedGateway;

const std::string NotConnected = "SMS Server와 연결이 되지 않았습니다.";
const std::string NoListFile = "전송할 파일이 존재하지 않습니다.";
// Three entries that load without an error. The gateway sees their numbers without hyphens, so
// 010-3333-4444 is refused or looked for as 01033334444.
const std::string ThreeLines =
    "홍길동,010-1111-2222,02-123-4567,첫째\n"
    "김철수,010-3333-4444,02-123-4567,둘째\n"
    "이영희,010-5555-6666,02-123-4567,셋째\n";

// One start of the program in its own folder, driven event by event the way
// the window drives it.
class ProgramRun : public ::testing::Test {
  protected:
    TempDir dir;
    ScriptedGateway gateway;
    RecordingBoxes boxes;
    LastStateDisplay display;
    // Kept outside the program, so a test can still read the connection result from it after the
    // events.
    RunState state;
    IRunEvents noObserver;
    testing::RecordingRunEvents observer;

    SenderProgram Start(const std::vector<std::string>& arguments = {}) {
        return SenderProgram(state, AccessTo(gateway), boxes, dir.path().string(),
                             ParseRunOptions(arguments), noObserver);
    }
    // Sends each event once, in the order of a window's life. Tests that need a second paint, or a
    // program halted between two events, call the events themselves.
    void RunAllEvents(SenderProgram& program) {
        program.FormCreate();
        program.FormShow(display);
        program.FormPaint(display);
        program.FormClose();
        program.FormDestroy();
    }
    // Counts line feeds, so a last line without its end is not counted.
    int CountLines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
};

struct StartUpCase {
    const char* name;
    bool connected;
    bool listPresent;
    // The expected calls of Inform in order: the text, and whether the end was already requested,
    // in which case the box closes by itself.
    std::vector<std::pair<std::string, bool>> boxes;
    ExitCode exitCode;
};

class StartUpMessages : public ProgramRun, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpMessages, show_the_boxes_and_send_only_when_both_are_there) {
    const StartUpCase& c = GetParam();
    gateway.ConnectAnswer = c.connected;
    if (c.listPresent) dir.write("sms.txt", ThreeLines);
    SenderProgram program = Start();
    RunAllEvents(program);
    EXPECT_EQ(boxes.Informed, c.boxes);
    EXPECT_TRUE(boxes.Errors.empty());
    EXPECT_EQ(gateway.Sent.size(), c.connected && c.listPresent ? 3u : 0u);
    EXPECT_EQ(ExitCodeFor(program.Outcome()), c.exitCode);
    // The settings file must be there in all four cases, also when nothing could be sent.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Sendrik.INI"));
}

// All four combinations of server and list. With both missing the exit code is that of the
// connection, not that of the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpMessages,
    ::testing::Values(
        StartUpCase{"ServerAndList", true, true, {}, ExitCode::AllAccepted},
        StartUpCase{"NoServer", false, true, {{NotConnected, false}}, ExitCode::NotConnected},
        StartUpCase{"NoListFile", true, false, {{NoListFile, false}}, ExitCode::ListFileMissing},
        // The second box closes itself: the first already asked for the end.
        StartUpCase{"NoServerNoListFile",
                    false,
                    false,
                    {{NotConnected, false}, {NoListFile, true}},
                    ExitCode::NotConnected}),
    CaseName{});

// The progress line beside the window: told what the window is, and the send
// step's end whatever ended it.
TEST_F(ProgramRun, the_observer_beside_the_window_is_told_the_run_and_its_end) {
    dir.write("sms.txt", ThreeLines);
    // Refusing the second of three entries keeps the middle figure at 1 on the second answer; it
    // ends at 2 while the first figure reaches 3.
    gateway.RefusedNumber = "01033334444";
    SenderProgram program(state, AccessTo(gateway), boxes, dir.path().string(), ParseRunOptions({}),
                          observer);
    RunAllEvents(program);
    EXPECT_EQ(observer.names, (std::vector<std::string>{
                                  "loading", "loaded 1", "loaded 2", "loaded 3", "list of 3",
                                  "answered 1/1/0", "answered 2/1/0", "answered 3/2/0", "ended"}));
    EXPECT_EQ(display.TotalSend, "전체 : 3");
    EXPECT_EQ(display.SuccSend, "성공 : 2");
}

TEST_F(ProgramRun, a_run_that_never_sends_still_tells_the_end_of_the_send_step) {
    gateway.ConnectAnswer = false;
    SenderProgram program(state, AccessTo(gateway), boxes, dir.path().string(), ParseRunOptions({}),
                          observer);
    RunAllEvents(program);
    // No loading event comes either, since the folder has no list; the end is told all the same.
    EXPECT_EQ(observer.names, std::vector<std::string>{"ended"});
}

TEST_F(ProgramRun, not_connected_box_carries_the_gateways_reason_on_its_second_line) {
    gateway.ConnectAnswer = false;
    gateway.FailureReason = "TLS: the server's certificate has expired";
    dir.write("sms.txt", ThreeLines);
    SenderProgram program = Start();
    RunAllEvents(program);
    // The reason follows the fixed text after a lone carriage return, with no line feed.
    const std::vector<std::pair<std::string, bool>> expected = {
        {NotConnected + "\r" + gateway.FailureReason, false}};
    EXPECT_EQ(boxes.Informed, expected);
    EXPECT_TRUE(gateway.Sent.empty());
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::NotConnected);
}

// Unlike a connect that answers no, a connect that throws gives an error box and StoppedByError.
// The folder has no list here, yet that is not told, so Informed stays empty.
TEST_F(ProgramRun, connection_error_is_shown_and_skips_the_start_up_messages) {
    gateway.ConnectFails = true;
    SenderProgram program = Start();
    RunAllEvents(program);
    ASSERT_EQ(boxes.Errors.size(), 1u);
    EXPECT_EQ(boxes.Errors[0], "connection refused by 127.0.0.1:1");
    EXPECT_TRUE(boxes.Informed.empty());
    EXPECT_FALSE(state.ConnectResult.Connected);
    EXPECT_TRUE(gateway.Sent.empty());
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::StoppedByError);
}

// A server that cannot be created (not installed, a wrong gateway setting)
// fails only the connection: the settings read before it are written back.
TEST_F(ProgramRun, gateway_that_cannot_be_made_is_the_only_error_and_the_settings_are_kept) {
    dir.write("Sendrik.INI", "[Sendrik Server]\r\nIP Address=10.1.2.3\r\n");
    dir.write("sms.txt", ThreeLines);
    // The gateway comes from a callable, so making it can fail inside the program's own events,
    // where the exception is turned into an error box.
    SenderProgram program(
        state, []() -> ISmsGateway& { throw GatewayError("Class not registered"); }, boxes,
        dir.path().string(), ParseRunOptions({}), observer);
    RunAllEvents(program);
    EXPECT_EQ(boxes.Errors, std::vector<std::string>{"Class not registered"});
    EXPECT_NE(dir.read("Sendrik.INI").find("IP Address=10.1.2.3"), std::string::npos);
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::StoppedByError);
}

TEST_F(ProgramRun, server_lost_mid_run_stops_there_and_sends_nothing_twice) {
    dir.write("sms.txt", ThreeLines);
    // The third hand-over loses the connection, so two entries have an answer and the last one's
    // fate is unknown.
    gateway.DropAtCall = 3;
    SenderProgram program = Start();
    program.FormCreate();
    program.FormShow(display);
    program.FormPaint(display);
    // A later paint must not start the run again.
    program.FormPaint(display);
    program.FormClose();
    ASSERT_EQ(boxes.Errors.size(), 1u);
    EXPECT_EQ(boxes.Errors[0],
              "the run stopped at entry 3 of 3, which was handed to the server without an answer "
              "(it may have been sent); no entry was left unsent: connection to the SMS server "
              "lost");
    EXPECT_EQ(gateway.Sent, (std::vector<std::string>{"01011112222", "01033334444"}));
    // The shown total counts answered entries, so it stays at 2 although a third was handed over.
    EXPECT_EQ(display.TotalSend, "전체 : 2");
    EXPECT_EQ(display.SuccSend, "성공 : 2");
    const std::string success = dir.read("LOG/sms.txt.SUCCESS.Log");
    EXPECT_EQ(CountLines(success), 2);
    EXPECT_EQ(success.find("이영희"), std::string::npos);
    // The third message went into the total log before its hand-over failed.
    EXPECT_NE(dir.read("LOG/sms.txt.TOTAL.Log").find("전송된 문자열 : 이영희"), std::string::npos);
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::StoppedByError);
}

// A refusal does not stop the run: the third entry is still sent, which gives 2 successes out of 3
// and no error box.
TEST_F(ProgramRun, refusals_are_counted_for_the_exit_code) {
    dir.write("sms.txt", ThreeLines);
    gateway.RefusedNumber = "01033334444";
    SenderProgram program = Start();
    RunAllEvents(program);
    EXPECT_TRUE(boxes.Errors.empty());
    EXPECT_EQ(program.Outcome().RefusedCount, 1);
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::SomeRefused);
    EXPECT_EQ(display.SuccSend, "성공 : 2");
    EXPECT_EQ(display.SuccessPosition, 2);
    EXPECT_EQ(display.TotalPosition, 3);
}

TEST_F(ProgramRun, load_error_ends_only_the_show_step_and_the_loaded_entries_are_sent) {
    // The second line has a single field, so asking for field 1 fails. The first entry is already
    // loaded and the third line is never reached, which leaves one message to send.
    dir.write("sms.txt", "홍길동,010-1111-2222,02-1,첫째\n한칸\n김철수,010-3333-4444,02-1,둘째\n");
    SenderProgram program = Start();
    RunAllEvents(program);
    ASSERT_EQ(boxes.Errors.size(), 1u);
    EXPECT_EQ(boxes.Errors[0], "sms.txt line 2: List index out of bounds (1)");
    EXPECT_EQ(gateway.Sent, std::vector<std::string>{"01011112222"});
    // The show step ended before the bar maxima.
    EXPECT_EQ(display.Maximum, 100);
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::StoppedByError);
}

TEST_F(ProgramRun, unwritable_settings_are_shown_once) {
    dir.write("sms.txt", ThreeLines);
    // A folder under the file's name makes writing fail whatever rights the user has, which
    // removing write permission would not do for root.
    std::filesystem::create_directory(dir.path() / "Sendrik.INI");
    SenderProgram program = Start();
    RunAllEvents(program);
    // Show, close and destroy each try to write; the same failure is told once.
    ASSERT_EQ(boxes.Errors.size(), 1u);
    EXPECT_EQ(boxes.Errors[0], "Unable to write to " + (dir.path() / "Sendrik.INI").string());
    EXPECT_EQ(gateway.Sent.size(), 3u);
}

#ifndef _WIN32
// A full disk is played by a file size limit, which Windows has not.
TEST_F(ProgramRun, full_disk_while_loading_is_shown_once_and_nothing_is_sent) {
    dir.write("sms.txt", ThreeLines);
    std::filesystem::create_directory(dir.path() / "LOG");
    // The log starts at 1000 bytes. The first entry adds 156: a stamp of 27, fields of 9, 11 and
    // 9, three gaps of 6, a message of 80 and CR LF. That gives 1156, under the limit of 1200,
    // while a second such line would need 1312.
    dir.write("LOG/sms.txt.TOTAL.Log", std::string(1000, 'x'));
    SenderProgram program = Start();
    {
        // Room for the first entry's line only.
        const test_support::FileSizeLimit fullDisk(1200);
        // All events run under the limit, so close and destroy meet the full disk too; it is
        // lifted before the checks.
        RunAllEvents(program);
    }
    ASSERT_EQ(boxes.Errors.size(), 1u) << boxes.Errors.back();
    EXPECT_NE(boxes.Errors[0].find("sms.txt.TOTAL.Log"), std::string::npos);
    EXPECT_TRUE(gateway.Sent.empty());
    EXPECT_EQ(ExitCodeFor(program.Outcome()), ExitCode::StoppedByError);
}
#endif

TEST_F(ProgramRun, second_program_on_the_same_list_is_told_and_sends_nothing) {
    dir.write("sms.txt", ThreeLines);
    SenderProgram first = Start();
    // The first program stops between show and paint: it holds the list but has sent nothing.
    first.FormCreate();
    first.FormShow(display);

    // State and gateway are the second program's own, so anything in otherGateway.Sent could come
    // only from it. The folder is shared, which is what makes the two collide, and so are the
    // boxes.
    RunState otherState;
    ScriptedGateway otherGateway;
    SenderProgram second(otherState, AccessTo(otherGateway), boxes, dir.path().string(), {},
                         noObserver);
    RunAllEvents(second);
    ASSERT_EQ(boxes.Informed.size(), 1u);
    EXPECT_NE(boxes.Informed[0].first.find("another SendrikSMS run is sending this list"),
              std::string::npos);
    EXPECT_TRUE(otherGateway.Sent.empty());
    EXPECT_EQ(ExitCodeFor(second.Outcome()), ExitCode::ListLocked);
}

}  // namespace
}  // namespace sendrik
