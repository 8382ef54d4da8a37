#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_settings.h"

namespace ht_emulator {

enum class HtJob { Send, Receive, Install, End };

// A line fault: Drop, Corrupt and Silence hit the HT's own writes during its job; Parity,
// Framing and Overrun are what the box's UART reports for the host's frames of the HT's turn.
struct Fault {
    enum class Kind { None, Drop, Corrupt, Silence, EndLost, Parity, Framing, Overrun };
    Kind kind = Kind::None;
    int count = 0;  // how many blocks, answers or host frames it hits, from the first
};

// One HT in an I/O box: its ID, the job it asks for and the folder it sends from or fills. A plan
// without an ID puts an empty box at its address: there, answering polls, with no HT.
struct HtPlan {
    int box = 1;
    std::string id;
    HtJob job = HtJob::Send;
    std::filesystem::path folder;
    Fault fault;
    int lostReleases = 0;     // the box does not hear the host's first N releases of this HT
    bool repeatsJob = false;  // after a job, announces it again as not yet done until released
};

struct EmulatorOptions {
    std::optional<std::string> device;  // a serial device; absent: a pseudo-terminal pair
    std::optional<std::string> link;    // a symbolic link to the pair's device, for the host
    tlkdrv::LineSettings line;          // speed and framing (applied to a device, paced)
    bool paced = true;
    bool exitWhenDone = false;
    std::vector<HtPlan> hts;  // in order: HTs of one box take turns
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

EmulatorOptions parseOptions(const std::vector<std::string>& arguments);

// "BOX:ID:JOB:FOLDER[:FAULTS]", JOB send|receive|install|end, FAULTS a comma-separated list of
// drop=N|corrupt=N|parity=N|framing=N|overrun=N|silence (one of these) and
// lose-release=N|repeat-job.
HtPlan parseHt(const std::string& text);

extern const char* const kUsage;

// The text that "--help" (the usage) or "--version" (the program's name and the suite's version)
// asks for, anywhere on the line, "--help" first; none when neither is given.
std::optional<std::string> infoRequested(const std::vector<std::string>& arguments);

}  // namespace ht_emulator
