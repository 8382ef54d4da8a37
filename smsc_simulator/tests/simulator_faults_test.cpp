// The simulator program's faults over loopback sockets, as a client that
// recovers from them meets them.
#include <gtest/gtest.h>

#include <thread>

#include "blocking_esme.h"
#include "child_process.h"
#include "smpp_probe.h"
#include "test_support/temp_dir.h"

namespace {

using namespace sendrik::smpp;
using gateway_test::BlockingEsme;
using gateway_test::ChildProcess;
using smsc_test::SmppProbe;
using namespace std::chrono_literals;

// Each test runs its own simulator process with the command line it needs and reaches it through
// port_, so start() has to come before transmitter() or any connectTo(port_). The tests watch what
// a client can see: the answers, the silence, the close and, where asked for, the record file.
class SimulatorFaults : public testing::Test {
  protected:
    void start(std::vector<std::string> options) {
        // The program path and the port go in front of the test's own options. Port 0 lets the
        // system choose a free port, which is why the real one has to be read back from the
        // running process.
        options.insert(options.begin(), {SMSC_SIMULATOR_PATH, "--port", "0"});
        simulator_ = std::make_unique<ChildProcess>(options);
        port_ = simulator_->listeningPort();
    }

    // A bound transmitter; fails the test when it cannot be had.
    std::unique_ptr<SmppProbe> transmitter() {
        auto probe = SmppProbe::connectTo(port_);
        EXPECT_TRUE(probe) << "the simulator refused the connection";
        if (!probe) return nullptr;
        probe->sendBind(1);
        auto answer = probe->next(20s);
        // A refused bind marks the test as failed but still returns the probe; nullptr comes back
        // when there is no connection at all.
        EXPECT_TRUE(answer && answer->commandStatus == status::kOk);
        return probe;
    }

    // The answers' sequence numbers until the connection closes or falls silent.
    static std::vector<std::uint32_t> answersUntilClosed(SmppProbe& probe) {
        // A close and twenty seconds of silence both end the loop, so a caller that means a close
        // has to check closed() afterwards.
        std::vector<std::uint32_t> sequences;
        while (auto answer = probe.next(20s)) sequences.push_back(answer->sequenceNumber);
        return sequences;
    }

    std::unique_ptr<ChildProcess> simulator_;
    int port_ = 0;
};

TEST_F(SimulatorFaults, the_bind_limit_counts_binds_on_every_connection) {
    start({"--max-binds", "2"});
    // Held by pointer so that the test can close this one connection midway with reset().
    auto transmitter = std::make_unique<BlockingEsme>(port_);
    BlockingEsme receiver(port_);
    BlockingEsme third(port_);
    ASSERT_EQ(transmitter->bind(command::kBindTransmitter, "sendrik"), status::kOk);
    ASSERT_EQ(receiver.bind(command::kBindReceiver, "sendrik"), status::kOk);
    EXPECT_EQ(third.bind(command::kBindTransmitter, "sendrik"), status::kAlreadyBound);
    transmitter.reset();
    // The simulator counts the closed connection out once it sees it close.
    std::uint32_t again = status::kAlreadyBound;
    // The same connection asks again after each refusal, without a pause. Any status other than
    // kAlreadyBound ends the loop, so an unexpected error fails the check below at once instead of
    // using up the 200 attempts.
    for (int attempt = 0; attempt < 200 && again == status::kAlreadyBound; ++attempt) {
        again = third.bind(command::kBindTransmitter, "sendrik");
    }
    EXPECT_EQ(again, status::kOk);
}

TEST_F(SimulatorFaults, an_idle_connection_is_closed_and_a_talking_one_is_kept) {
    start({"--idle-timeout", "1"});
    auto silent = SmppProbe::connectTo(port_);
    auto talker = SmppProbe::connectTo(port_);
    ASSERT_TRUE(silent && talker);
    silent->sendBind(1);
    // Once its bind is answered this connection sends nothing more, so its idle time runs while
    // the other one talks.
    ASSERT_TRUE(silent->next(20s));
    // Two and a half timeouts of enquire_link every quarter of one.
    std::uint32_t sequence = 0;
    for (const auto until = std::chrono::steady_clock::now() + 2500ms;
         std::chrono::steady_clock::now() < until;) {
        // The talker has not bound, so enquire_link alone has to keep it open. With a pause of 250
        // ms, no more than about ten of them fit into the 2.5 s.
        talker->send({command::kEnquireLink, 0, ++sequence, {}});
        auto answer = talker->next(20s);
        ASSERT_TRUE(answer) << "enquire_link " << sequence << " closed: " << talker->closed();
        EXPECT_EQ(*answer, (Pdu{command::kEnquireLinkResp, 0, sequence, {}}));
        std::this_thread::sleep_for(250ms);
    }
    // The probe notices a close when it reads, and nobody has read from this connection during the
    // loop, so closed() alone would still be false here.
    EXPECT_TRUE(silent->closesWithin(20s));
    EXPECT_FALSE(talker->closed());
}

TEST_F(SimulatorFaults, a_drop_closes_every_connection_and_the_port_until_it_is_back) {
    test_support::TempDir dir;
    start({"--drop-after", "3", "--down", "2", "--fault-times", "2", "--record",
           (dir / "accepted.tsv").string()});
    auto sender = transmitter();
    auto receiver = SmppProbe::connectTo(port_);
    ASSERT_TRUE(sender && receiver);
    receiver->sendBind(1, command::kBindReceiver);
    ASSERT_TRUE(receiver->next(20s));
    // The bind took sequence number 1. Submits 2 and 3 are answered, 4 is the third and drops, and
    // 5 is already on its way when that happens.
    for (std::uint32_t sequence = 2; sequence <= 5; ++sequence) {
        sender->sendSubmit(sequence, "010" + std::to_string(sequence));
    }
    EXPECT_EQ(answersUntilClosed(*sender), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_TRUE(sender->closed());
    EXPECT_TRUE(receiver->closesWithin(20s));
    EXPECT_FALSE(SmppProbe::connectTo(port_)) << "down for two seconds";

    std::unique_ptr<SmppProbe> back;
    // Refused connections are expected until the two seconds are over, so the test tries every 50
    // ms and gives up after 20 s.
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         !back && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
        back = SmppProbe::connectTo(port_);
    }
    ASSERT_TRUE(back) << "never came back";
    back->sendBind(1);
    ASSERT_TRUE(back->next(20s));
    // Submits 6 to 8 of the run: the sixth drops again.
    for (std::uint32_t sequence = 6; sequence <= 8; ++sequence) {
        back->sendSubmit(sequence, "010" + std::to_string(sequence));
    }
    // Sequence number 8 is the sixth counted submit, after 2, 3, 4, 6 and 7; number 5 came behind
    // the first drop and does not count.
    EXPECT_EQ(answersUntilClosed(*back), (std::vector<std::uint32_t>{6, 7}));
    EXPECT_TRUE(back->closed());
    EXPECT_EQ(simulator_->stop(), 0);
    // The file holds just the answered submits, from before and after the down time: 0104 and 0108
    // dropped, and 0105 was lost behind the first drop.
    EXPECT_EQ(dir.read("accepted.tsv"),
              "0102\t0212345678\t0\thi\n0103\t0212345678\t0\thi\n"
              "0106\t0212345678\t0\thi\n0107\t0212345678\t0\thi\n");
}

TEST_F(SimulatorFaults, the_simulator_unbinds_after_the_nth_submit_and_closes_on_the_answer) {
    start({"--unbind-after", "2"});
    auto sender = transmitter();
    ASSERT_TRUE(sender);
    for (std::uint32_t sequence = 2; sequence <= 4; ++sequence)
        sender->sendSubmit(sequence, "0101");
    std::vector<Pdu> got;
    // The assertion inside leaves the test when a PDU fails to come; without it a silent simulator
    // would keep this loop running for ever.
    while (got.size() < 3) {
        auto pdu = sender->next(20s);
        ASSERT_TRUE(pdu) << "only " << got.size() << " PDUs came";
        got.push_back(*pdu);
    }
    EXPECT_EQ(got[0], (Pdu{command::kSubmitSmResp, 0, 2, encodeBody(SubmitSmResp{"1"})}));
    EXPECT_EQ(got[1], (Pdu{command::kSubmitSmResp, 0, 3, encodeBody(SubmitSmResp{"2"})}));
    EXPECT_EQ(got[2].commandId, command::kUnbind);
    EXPECT_FALSE(sender->next(300ms)) << "the third submit is not answered";
    EXPECT_FALSE(sender->closed()) << "it waits for unbind_resp";
    // The answer has to repeat the sequence number of the simulator's unbind, which is why the PDU
    // was kept.
    sender->send({command::kUnbindResp, 0, got[2].sequenceNumber, {}});
    EXPECT_TRUE(sender->closesWithin(20s));

    auto next = transmitter();
    ASSERT_TRUE(next);
    next->sendSubmit(2, "0102");
    // Message id 3 shows that ids go on across connections and that the unanswered third submit
    // did not use one up.
    EXPECT_EQ(next->next(20s), (Pdu{command::kSubmitSmResp, 0, 2, encodeBody(SubmitSmResp{"3"})}))
        << "once only";
}

TEST_F(SimulatorFaults, a_stall_holds_every_answer_but_accepts_the_messages_meanwhile) {
    test_support::TempDir dir;
    start({"--stall-after", "2", "--stall-s", "3", "--record", (dir / "accepted.tsv").string()});
    auto sender = transmitter();
    auto other = transmitter();
    ASSERT_TRUE(sender && other);
    // Sequence number 3 is the second submit and starts the stall, so the answer to 2 still leaves
    // at once while those to 3 and 4 wait.
    for (std::uint32_t sequence = 2; sequence <= 4; ++sequence) {
        sender->sendSubmit(sequence, "010" + std::to_string(sequence));
    }
    auto first = sender->next(20s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sequenceNumber, 2u);
    other->send({command::kEnquireLink, 0, 9, {}});
    EXPECT_FALSE(sender->next(1s)) << "a three-second stall";
    // Ten milliseconds are enough, since the second spent waiting above has already given this
    // answer time to arrive.
    EXPECT_FALSE(other->next(10ms)) << "on every connection";
    // The file is read while the answers are still held, so it shows that recording does not wait
    // for them.
    EXPECT_EQ(dir.read("accepted.tsv"),
              "0102\t0212345678\t0\thi\n0103\t0212345678\t0\thi\n"
              "0104\t0212345678\t0\thi\n");

    auto second = sender->next(20s);
    auto third = sender->next(20s);
    ASSERT_TRUE(second && third) << "the answers leave when the stall ends";
    EXPECT_EQ(second->sequenceNumber, 3u);
    EXPECT_EQ(third->sequenceNumber, 4u);
    EXPECT_EQ(other->next(20s), (Pdu{command::kEnquireLinkResp, 0, 9, {}}));
    sender->sendSubmit(5, "0105");
    // With value_or a missing answer becomes a failed comparison instead of a read from an empty
    // optional.
    EXPECT_EQ(sender->next(20s).value_or(Pdu{}).sequenceNumber, 5u) << "and the stall is over";
}

}  // namespace
