#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace sendrik::testing_support {

// A small SMSC on a free loopback port that binds the sender and answers
// every submit_sm with status 0, except the one numbered `faultySubmit` (from
// 1), which it answers the way `fault` says. It serves one connection.
class MisbehavingPeer {
  public:
    enum class Fault {
        BindNackZero,   // the bind gets generic_nack with status 0
        NackZero,       // generic_nack with status 0
        WrongSequence,  // submit_sm_resp for another sequence number
        Silence,        // no answer at all
        Close,          // the connection is closed
        TornFrame,      // half a response, then the connection is closed
        // no answer; enquire_link after enquire_link from then on, and nothing read
        EnquireFlood,
    };

    MisbehavingPeer(Fault fault, int faultySubmit);
    ~MisbehavingPeer();
    MisbehavingPeer(const MisbehavingPeer&) = delete;
    MisbehavingPeer& operator=(const MisbehavingPeer&) = delete;

    int Port() const { return port_; }
    // The sequence numbers of the submit_sm it received, once the session ended.
    std::vector<std::uint32_t> Submits();
    // Whether the EnquireFlood has begun.
    bool Flooding() const { return flooding_; }

  private:
    void Serve();
    bool Answer(int connection, std::uint32_t commandId, std::uint32_t sequence);
    void Flood(int connection);

    Fault fault_;
    int faultySubmit_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> flooding_{false};
    std::vector<std::uint32_t> submits_;
    std::thread thread_;
};

}  // namespace sendrik::testing_support
