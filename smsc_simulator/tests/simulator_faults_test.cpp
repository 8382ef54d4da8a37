// The simulator program's faults over loopback sockets, as a client that
// recovers from them meets them.
#include <gtest/gtest.h>

#include <thread>

#include "blocking_esme.h"
#include "child_process.h"
#include "smpp_probe.h"

namespace {

using namespace sendrik::smpp;
using gateway_test::BlockingEsme;
using gateway_test::ChildProcess;
using smsc_test::SmppProbe;
using namespace std::chrono_literals;

class SimulatorFaults : public testing::Test {
  protected:
    void start(std::vector<std::string> options) {
        options.insert(options.begin(), {SMSC_SIMULATOR_PATH, "--port", "0"});
        simulator_ = std::make_unique<ChildProcess>(options);
        port_ = simulator_->listeningPort();
    }

    std::unique_ptr<ChildProcess> simulator_;
    int port_ = 0;
};

TEST_F(SimulatorFaults, the_bind_limit_counts_binds_on_every_connection) {
    start({"--max-binds", "2"});
    auto transmitter = std::make_unique<BlockingEsme>(port_);
    BlockingEsme receiver(port_);
    BlockingEsme third(port_);
    ASSERT_EQ(transmitter->bind(command::kBindTransmitter, "sendrik"), status::kOk);
    ASSERT_EQ(receiver.bind(command::kBindReceiver, "sendrik"), status::kOk);
    EXPECT_EQ(third.bind(command::kBindTransmitter, "sendrik"), status::kAlreadyBound);
    transmitter.reset();
    // The simulator counts the closed connection out once it sees it close.
    std::uint32_t again = status::kAlreadyBound;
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
    ASSERT_TRUE(silent->next(20s));
    // Two and a half timeouts of enquire_link every quarter of one.
    std::uint32_t sequence = 0;
    for (const auto until = std::chrono::steady_clock::now() + 2500ms;
         std::chrono::steady_clock::now() < until;) {
        talker->send({command::kEnquireLink, 0, ++sequence, {}});
        auto answer = talker->next(20s);
        ASSERT_TRUE(answer) << "enquire_link " << sequence << " closed: " << talker->closed();
        EXPECT_EQ(*answer, (Pdu{command::kEnquireLinkResp, 0, sequence, {}}));
        std::this_thread::sleep_for(250ms);
    }
    EXPECT_TRUE(silent->closesWithin(20s));
    EXPECT_FALSE(talker->closed());
}

}  // namespace
