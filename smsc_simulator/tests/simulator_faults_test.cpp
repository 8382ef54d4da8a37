// The simulator program's faults over loopback sockets, as a client that
// recovers from them meets them.
#include <gtest/gtest.h>

#include "blocking_esme.h"
#include "child_process.h"

namespace {

using namespace sendrik::smpp;
using gateway_test::BlockingEsme;
using gateway_test::ChildProcess;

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

}  // namespace
