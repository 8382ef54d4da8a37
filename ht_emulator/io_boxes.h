#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "emulator_options.h"
#include "line_frame.h"
#include "line_reader.h"
#include "tlkdrv.h"
#include "ymodem_transfer.h"

namespace ht_emulator {

// The I/O boxes on the line with the HTs in them: answers the host's polling, runs each HT's
// job when the host starts it, and on release puts the box's next HT in. One log line per event,
// for people and for scripts that wait on them:
//   "box 1 HT0001 send: done 2 files" / "box 1 HT0001 send: failed" / "box 1 HT0001 released"
//   "box 1 HT0001 parity error" (an injected line fault reported to the host)
//   "box 1 HT0001 release lost" (an injected lost release)
class IoBoxes {
  public:
    IoBoxes(tlkdrv::Transport& line, const tlkdrv::LineSettings& settings,
            const std::vector<HtPlan>& hts, std::ostream& log, const std::atomic<bool>& stop);

    // Serves the line until stop is set, the line fails, or (when untilDone) every HT has been
    // released. False when the line failed.
    bool run(bool untilDone);
    bool allReleased() const;

  private:
    struct Box {
        std::deque<HtPlan> waiting;   // front: the HT in the box
        bool installed = false;       // the front HT finished an install and now asks for the end
        int lineErrorsReported = 0;   // host frames of the front HT's turn answered with 'E'
        std::uint16_t jobNumber = 1;  // of the front HT's job, kept until its release
        bool delivered = false;       // the front HT's job moved every file
        int releasesLost = 0;         // releases of the front HT the box did not hear
        std::set<std::string> confirmed;  // files of a failed send the host confirmed: not resent
    };

    void answer(const tlkdrv::LineFrame& request);
    void reply(std::uint8_t address, char command, std::vector<std::uint8_t> payload = {});
    HstConnInfo announceOf(const Box& box) const;
    std::vector<tlkdrv::OutgoingFile> filesToSend(const Box& box) const;
    bool reportsLineError(std::uint8_t address, Box& box);
    void logAnnounced(const tlkdrv::LineFrame& request, const Box& box);
    void runJob(std::uint8_t address, Box& box);
    void release(const tlkdrv::LineFrame& request, Box& box);

    tlkdrv::Transport& transport_;
    tlkdrv::LineSettings settings_;
    std::ostream& log_;
    const std::atomic<bool>& stop_;
    tlkdrv::LineReader line_;
    std::map<std::uint8_t, Box> boxes_;
};

}  // namespace ht_emulator
