#pragma once

// The HT emulator as a peer of whole vdhost runs: its process over a pseudo-terminal pair of its
// own, the HTs it plays, and the settings file that points the host at them.
#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

namespace vdhost_e2e {

namespace fs = std::filesystem;

// Bytes of every value, in an order that differs by seed, so a shifted or repeated block shows.
std::string data(std::size_t size, unsigned seed);

struct Ht {
    int box;
    std::string id;
    std::string job;  // send, receive, install, end (the emulator's words)
    std::string folder;
    std::string fault;  // the emulator's fault, empty for none
};

// HOSTPC.INI for a run in host/ of the boxes' count and the retries given, receiving into
// host/recv ("." for the start folder itself), with the HT ID file idFile.
std::string hostPcIni(const fs::path& host, const std::string& recv, int boxes, int retries,
                      bool append, const std::string& idFile = "HOSTPCID.INF");

// How often part stands in text.
int countOf(const std::string& text, const std::string& part);

// The emulator's pace when it writes as fast as the pseudo-terminal takes it.
constexpr int unpaced = 0;

// The emulator playing the HTs, each in its folder under root, writing at pace bits per second.
class HtEmulator {
  public:
    HtEmulator(const fs::path& root, const std::vector<Ht>& hts, int pace = unpaced);
    ~HtEmulator();
    HtEmulator(const HtEmulator&) = delete;
    HtEmulator& operator=(const HtEmulator&) = delete;

    // The device end of its pseudo-terminal pair, from its first line; empty if it never said.
    std::string device();
    // Reads what it printed, waiting a little for more; false once it has ended.
    bool readMore();
    // Stops it the way a user does; its exit code, -1 if it did not end normally.
    int stop();
    // Ends it at once (SIGKILL): its pseudo-terminal vanishes without a word on the line, as with
    // an adapter pulled out.
    void kill();
    // Freezes it where it is (SIGSTOP), and lets it go on (SIGCONT).
    void pause();
    void resume();

    const std::string& output() const { return output_; }

  private:
    QProcess process_;
    std::string output_;
};

}  // namespace vdhost_e2e
