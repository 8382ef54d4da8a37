#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "completed_jobs.h"
#include "line_frame.h"
#include "line_reader.h"
#include "line_settings.h"
#include "poll_sweep.h"
#include "tlkdrv.h"
#include "transport.h"

namespace tlkdrv {

// What a job tells the host while it runs.
struct JobEvents {
    std::function<void(const std::string& name)> onFile;  // empty name: no file any more
    std::function<void(int percent)> onPercent;
    // About every LineReader::kTickMs while the job waits on the line or moves bytes.
    std::function<void()> onTick;
};

// The host's end of the line: polls the I/O boxes, keeps the HTs of the polling cycle, and runs
// their jobs. Results follow the hst_ routines: 0 or above fine, HST_STOPPED after a stop
// request, -1 failed (the reason in errorWord()).
class HostSession {
  public:
    HostSession(std::unique_ptr<Transport> transport, const LineSettings& settings,
                const std::atomic<bool>& stop);

    // Keeps the finished jobs whose release is not confirmed in file too (see CompletedJobs),
    // and takes up those it holds for device.
    void keepCompletedJobsIn(const std::filesystem::path& file, const std::string& device) {
        completed_ = CompletedJobs(file, device);
    }

    void clearAccepted() { accepted_.clear(); }
    void addAccepted(const std::string& id) { accepted_.push_back(id); }

    // Works on the sweep over boxes 1 to boxCount for at most kPollSliceMs (see PollSweep): 0
    // while the sweep goes on, else the number of accepted HTs it found, which become the
    // records to read.
    int poll(int boxCount);
    const std::vector<HstConnInfo>& polled() const { return polled_; }

    int receive(const HstConnInfo& info, const std::filesystem::path& directory,
                const JobEvents& events);
    int send(const HstConnInfo& info, const std::string& pattern, const JobEvents& events);

    // Ends the HT's turn; releaseAll ends the polling cycle. False when a box did not confirm a
    // release (errorWord() then has HST_ERR_RELEASE): its HT keeps its job until a later poll
    // finds it again and releases it. After a call that a stop ended, the releases share one
    // wait of kStoppedReleaseMs: the host is ending its run, and an HT cut off in the middle of a
    // block answers only once the block is on the line (0.53 s for 1K at 19,200 bit/s).
    bool release(const HstConnInfo& info);
    bool releaseAll();

    // Called about every LineReader::kTickMs while a release waits for its box: a box that does
    // not answer may hold a release for its answer time-out times the tries, and the host's
    // window handles its events only at a notice.
    void setReleaseTick(std::function<void()> tick) { releaseTick_ = std::move(tick); }

    std::uint16_t errorWord() const { return errorWord_; }
    // A stop request answered before the session saw it (between two calls) counts as a stop of
    // the session's last call.
    void noteStop() { stopped_ = true; }

  private:
    // How long one poll call may hold the host: its window handles events between calls, and a
    // loaded machine adds its own delay to that.
    static constexpr int kPollSliceMs = 50;
    // How long the releases after a stop may take together: the host's Cancel ends its run
    // within 200 ms.
    static constexpr int kStoppedReleaseMs = 100;

    enum class Exchange { Answered, Silent, Damaged, Stopped, Failed };

    // Sends the request and waits for the box's answer, repeating it as the retry count allows;
    // no wait goes past `until`.
    Exchange exchange(const LineFrame& request, LineFrame& answer, bool repeatOnSilence,
                      const Deadline& until);
    int stopped();
    bool accepts(const HstConnInfo& info) const;
    const HstConnInfo* find(const HstConnInfo& info) const;
    int startJob(const HstConnInfo& info, std::uint16_t fileCount, std::uint32_t totalBytes);
    void beginJob();
    int fail(std::uint16_t cause);
    Exchange sendRelease(std::uint8_t address, std::uint16_t jobNumber, const Deadline& until);
    Deadline releaseDeadline() const;
    bool releaseFailed();
    bool takenBefore(std::uint8_t address, const HstConnInfo& announced) const;

    std::unique_ptr<Transport> transport_;
    LineSettings settings_;
    LineReader line_;
    PollSweep sweep_;
    std::vector<std::string> accepted_;
    std::vector<HstConnInfo> polled_;
    std::map<std::uint8_t, HstConnInfo> cycle_;  // every HT of this cycle, by box address
    CompletedJobs completed_;
    std::uint16_t errorWord_ = 0;
    std::uint16_t boxLineErrors_ = 0;  // what the boxes' UARTs reported during this job
    bool stopped_ = false;             // the last call ended on a stop request
    std::function<void()> releaseTick_;
};

}  // namespace tlkdrv
