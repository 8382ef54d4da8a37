// The send run with delivery receipts: what reaches the delivery log, the
// journal and the total log's end, through a gateway double that delivers a
// scripted series of receipts while the run listens.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <thread>

#include "doubles.h"
#include "sendrik/file_names.h"
#include "sendrik/run_journal.h"
#include "sendrik/run_options.h"
#include "sendrik/send_run.h"
#include "sendrik/window_run_view.h"
#include "test_files.h"
#include "windowed_gateway.h"

namespace sendrik {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::LogTexts;
using testing::RecordingDisplay;
using Texts = std::vector<std::string>;

// Five accepted entries (a, c, d, f, g) and two refused ones.
const std::string List =
    "a,010-1,02,first\n"
    "b,010-2,02,refused\n"
    "c,010-3,02,third\n"
    "d,010-4,02,fourth\n"
    "e,010-5,02,refused too\n"
    "f,010-6,02,sixth\n"
    "g,010-7,02,seventh\n";

// One delivery of the script: a receipt, or (empty id and state) a message
// that is no receipt.
DeliveryReceipt Receipt(const std::string& id, const std::string& state) {
    return {id, state, "", "", ""};
}
const DeliveryReceipt Reply{};

// Accepts with the ids "id-" and the destination, and delivers its script,
// one delivery per listening call, while the run listens after its answers.
class ReceiptGateway : public testing::WindowedGateway {
  public:
    ReceiptGateway() : WindowedGateway(2) {
        givesMessageIds = true;
        resultFor = {{"0102", -3}, {"0105", 69}};
    }
    ReceiptSettings Receipts() const override { return {true, wait, ReceiptIdForm::Same}; }
    void SetReceiptSink(IReceiptSink* sink) override { sink_ = sink; }
    void ListenForReceipts(std::chrono::steady_clock::time_point until) override {
        if (script.empty() || sink_ == nullptr) {
            std::this_thread::sleep_until(until);
            return;
        }
        const DeliveryReceipt next = script.front();
        script.pop_front();
        if (next.MessageId.empty() && next.State.empty()) {
            sink_->TakeOtherMessage();
        } else {
            taken.push_back(sink_->TakeReceipt(next));
        }
    }

    std::chrono::seconds wait{30};
    std::deque<DeliveryReceipt> script;
    // What the sink answered, receipt by receipt: false left it for its owner.
    std::vector<bool> taken;

  private:
    // Not owned, and null until the run sets it.
    IReceiptSink* sink_ = nullptr;
};

class SendReceiptsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("Sendrik.INI", "[LOG]\nFile Append=0\n");
        dir.write("sms.txt", List);
        RunCreateStep(state, dir.path().string(), {}, gateway);
        RunShowStep(state, view);
    }
    Texts Log(const std::string& suffix) const {
        return LogTexts(state.Logs.FolderPath + "/sms.txt" + suffix);
    }
    Texts TotalEnd(std::size_t lines) const {
        const Texts total = Log(".TOTAL.Log");
        return {total.end() - static_cast<std::ptrdiff_t>(std::min(lines, total.size())),
                total.end()};
    }
    std::string Journal() const {
        return state.Logs.FolderPath + kPathSeparator + "sms.txt.JOURNAL";
    }

    TempDir dir;
    RunState state;
    ReceiptGateway gateway;
    RecordingDisplay display;
    WindowRunView view{display};
};

TEST_F(SendReceiptsTest, writes_what_is_new_once_and_keeps_the_journal_for_the_rest) {
    gateway.wait = std::chrono::seconds(1);
    gateway.script = {Receipt("id-0101", "DELIVRD"), Receipt("id-0101", "DELIVRD"),
                      Receipt("id-0103", "ENROUTE"), Reply,
                      Receipt("id-0104", "UNDELIV"), Receipt("nope", "DELIVRD"),
                      Receipt("nope", "DELIVRD")};
    SendAll(state, gateway, view);

    EXPECT_EQ(Log(".DELIVERY.Log"),
              (Texts{"1  a  0101  id-0101  DELIVRD  -  -", "4  d  0104  id-0104  UNDELIV  -  -",
                     "-  -  -  nope  DELIVRD  -  -"}));
    EXPECT_EQ(TotalEnd(2), (Texts{"전달 결과 : 전달 1건, 미전달 1건, 미확인 3건",
                                  "목록에 없는 전달 확인 1건, 전달 확인이 아닌 수신 메시지 1건"}));
    const JournalContents journal =
        RunJournal::Read(Journal(), ListDigest((dir / "sms.txt").string()), 7);
    EXPECT_TRUE(journal.SendingDone);
    EXPECT_EQ(journal.Receipted, (std::unordered_set<std::int32_t>{0, 3}));
    EXPECT_EQ(journal.MessageIds.size(), 5u);
}

TEST_F(SendReceiptsTest, ends_listening_once_nothing_is_outstanding_and_removes_the_journal) {
    gateway.wait = std::chrono::seconds(600);
    for (const char* id : {"id-0107", "id-0106", "id-0104", "id-0103", "id-0101"}) {
        gateway.script.push_back(Receipt(id, "DELIVRD"));
    }
    SendAll(state, gateway, view);

    EXPECT_EQ(Log(".DELIVERY.Log").size(), 5u);
    EXPECT_EQ(TotalEnd(1), (Texts{"전달 결과 : 전달 5건, 미전달 0건, 미확인 0건"}));
    EXPECT_FALSE(fs::exists(Journal()));
}

// Checked with the other logs: found unwritable only at the first receipt,
// it would stop the run with messages out and one of them in doubt.
TEST_F(SendReceiptsTest, unwritable_delivery_log_stops_the_run_before_anything_is_sent) {
    fs::create_directory(state.Logs.FolderPath + "/sms.txt.DELIVERY.Log");
    try {
        SendAll(state, gateway, view);
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("sms.txt.DELIVERY.Log"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(gateway.sent.empty());
}

TEST_F(SendReceiptsTest, a_resumed_run_still_matches_the_receipts_of_the_first) {
    gateway.wait = std::chrono::seconds(0);
    SendAll(state, gateway, view);
    ASSERT_TRUE(fs::exists(Journal()));
    state.ListLock = RunLock();

    RunState resumed;
    ReceiptGateway again;
    again.script = {Receipt("id-0106", "EXPIRED")};
    again.wait = std::chrono::seconds(1);
    RunCreateStep(resumed, dir.path().string(), ParseRunOptions({"--resume"}), again);
    RunShowStep(resumed, view);
    SendAll(resumed, again, view);

    EXPECT_TRUE(again.sent.empty()) << "every entry was answered before";
    EXPECT_EQ(Log(".DELIVERY.Log"), (Texts{"6  f  0106  id-0106  EXPIRED  -  -"}));
    EXPECT_EQ(TotalEnd(1), (Texts{"전달 결과 : 전달 0건, 미전달 1건, 미확인 4건"}));
}

}  // namespace
}  // namespace sendrik
