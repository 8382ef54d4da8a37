/*
 * Finds the HTs behind the I/O boxes, moves files to or from them and releases them, turning each
 * outcome into a return code and an error word. poll fills cycle_, keyed by box address, and the
 * jobs and releases look their HT up there, so a poll has to come first. Job requests and releases
 * go through exchange, while file data goes through receiveBatch and sendBatch on the same
 * LineReader. A finished job is remembered in completed_ and forgotten once its box acknowledges
 * the release, so a later poll can repeat a lost release instead of the job.
 */
#include "host_session.h"

#include <algorithm>
#include <cstring>

#include "file_name_check.h"
#include "frame_answer.h"
#include "frame_payloads.h"
#include "job_files.h"
#include "job_identity.h"
#include "received_file.h"
#include "ymodem_transfer.h"

namespace tlkdrv {
namespace {

// Tracks a job's bytes and tells the percentage when it changes.
class PercentMeter {
  public:
    PercentMeter(std::uint64_t total, const JobEvents& events) : total_(total), events_(events) {}
    void add(std::uint64_t bytes) {
        done_ += bytes;
        // Rounds down and stops at 100, since more bytes may arrive than were announced: 1024 of
        // 2000 gives 51. A total of 0 stays at 0% and avoids the division.
        int percent =
            total_ == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done_ * 100 / total_, 100));
        if (percent != last_ && events_.onPercent) {
            last_ = percent;
            events_.onPercent(percent);
        }
    }

  private:
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    // No real percentage equals -1, so the first add gives a notice even at 0%.
    int last_ = -1;
    const JobEvents& events_;
};

// Ticks on the line for as long as a job or a release runs.
class WaitTicks {
  public:
    WaitTicks(LineReader& line, const std::function<void()>& tick) : line_(line) {
        line_.setTick(tick);
    }
    // Takes the callback off the reader on every way out of the job, early returns included, so
    // that no later wait calls into a finished job's events.
    ~WaitTicks() { line_.setTick({}); }
    WaitTicks(const WaitTicks&) = delete;
    WaitTicks& operator=(const WaitTicks&) = delete;

  private:
    LineReader& line_;
};

TransferOptions transferOptions(const LineSettings& settings, const JobEvents& events,
                                PercentMeter& meter) {
    TransferOptions options;
    options.blockTimeoutMs = settings.blockWaitMs();
    options.retries = settings.retries;
    options.onFile = events.onFile;
    // Holds the meter by reference, so the meter must outlive these options; receive and send
    // declare it before the batch call.
    options.onBytes = [&meter](std::uint64_t bytes) { meter.add(bytes); };
    options.joinRepeatedNames = joinsRepeatedNames();
    return options;
}

}  // namespace

// The initialisers depend on the members' declaration order: line_ refers to the transport, and
// sweep_ to line_ and settings_.
HostSession::HostSession(std::unique_ptr<Transport> transport, const LineSettings& settings,
                         const std::atomic<bool>& stop)
    : transport_(std::move(transport)),
      settings_(settings),
      line_(*transport_, stop),
      sweep_(line_, settings_) {}

HostSession::Exchange HostSession::exchange(const LineFrame& request, LineFrame& answer,
                                            bool repeatOnSilence, const Deadline& until) {
    // Cleared once only: a late answer to an earlier try answers the repeat just as well.
    line_.clear();
    for (int attempts = 0;;) {
        if (!transport_->write(encodeFrame(request))) {
            return Exchange::Failed;
        }
        bool damaged = false;
        // Each try gets a fresh answer time-out, cut short where the caller's own deadline comes
        // first.
        const Deadline answerDue = Deadline(settings_.responseTimeoutMs).capped(until);
        while (true) {
            AnswerScan scan = scanForAnswer(line_, request.address, answer, damaged);
            if (scan == AnswerScan::Answer) {
                return Exchange::Answered;
            }
            if (scan == AnswerScan::LineError) {
                // The box could not take the frame: repeat it at once, and keep what its UART
                // saw for the error word should the job fail.
                boxLineErrors_ |= decodeLineErrors(answer.payload).value_or(0);
                break;
            }
            WaitResult wait = line_.more(answerDue);
            if (wait == WaitResult::Stopped) return Exchange::Stopped;
            if (wait == WaitResult::Failed) return Exchange::Failed;
            if (wait == WaitResult::Timeout) break;
        }
        // A damaged answer is worth a repeat for any request, silence only where the caller allows
        // it. Once the caller's deadline has passed, neither is repeated.
        if ((!damaged && !repeatOnSilence) || until.passed()) {
            return damaged ? Exchange::Damaged : Exchange::Silent;
        }
        // The retry count excludes the first try: with retries at 3 the request is written up to 4
        // times, with 0 once.
        if (++attempts > settings_.retries) {
            return damaged ? Exchange::Damaged : Exchange::Silent;
        }
    }
}

bool HostSession::accepts(const HstConnInfo& info) const {
    // htId has no terminating NUL, so the length is given. Entries must match all 6 characters,
    // padding spaces included; with an empty table no HT is accepted.
    std::string id(info.htId, HST_ID_LENGTH);
    return std::any_of(accepted_.begin(), accepted_.end(), [&id](const std::string& entry) {
        return entry == id || entry == HST_ANY_HT_ID;
    });
}

int HostSession::stopped() {
    stopped_ = true;
    return HST_STOPPED;
}

int HostSession::poll(int boxCount) {
    // Emptied on every call, so records of an earlier poll cannot be read after a slice that found
    // nothing. cycle_ is kept, and gathers HTs until they are released.
    polled_.clear();
    stopped_ = false;
    switch (sweep_.advance(boxCount, Deadline(kPollSliceMs))) {
        case PollSweep::Step::Working:
            return 0;
        case PollSweep::Step::Stopped:
            sweep_.restart();
            return stopped();
        case PollSweep::Step::Failed:
            sweep_.restart();
            return fail(HST_ERR_FATAL);
        case PollSweep::Step::Done:
            break;
    }
    for (const auto& announced : sweep_.announced()) {
        if (!accepts(announced.info)) {
            continue;
        }
        HstConnInfo info = announced.info;
        // The box address: how the jobs find the HT again.
        info.extraValue = withJobIdentity(announced.address, jobIdentityOf(info.extraValue));
        // Must come before the HT enters cycle_ and polled_: a job already done is released here
        // and never shown to the host. A silent or damaged release just skips the HT.
        if (takenBefore(announced.address, info)) {
            // Its files were moved already; only the release was lost. A release lost again is
            // repeated at the next poll.
            Exchange released = sendRelease(
                announced.address, jobIdentityOf(info.extraValue).number, Deadline::never());
            if (released == Exchange::Stopped) {
                return stopped();
            }
            if (released == Exchange::Failed) {
                return fail(HST_ERR_FATAL);
            }
            continue;
        }
        cycle_[announced.address] = info;
        polled_.push_back(info);
    }
    return static_cast<int>(polled_.size());
}

bool HostSession::takenBefore(std::uint8_t address, const HstConnInfo& announced) const {
    // An end request is never a job taken before: it must reach the host.
    if (announced.jobKind == HST_JOB_END) {
        return false;
    }
    if (completed_.contains(address, announced)) {
        return true;
    }
    // An HT that sent every file reaches the host, which may still hold them unfinished (a host
    // killed, or a line cut, after the last file's end was confirmed): its reception completes
    // what arrived, without moving a byte (see receive).
    return jobIdentityOf(announced.extraValue).delivered && announced.jobKind != HST_JOB_HT_SENDS;
}

// Looks by box address first and checks the ID, as another HT may sit in that box by now. A record
// whose address does not fit falls back to the ID alone, where the lowest box address wins. The
// pointer leads into cycle_ and ends with its entry.
const HstConnInfo* HostSession::find(const HstConnInfo& info) const {
    auto byAddress = cycle_.find(boxAddressOf(info.extraValue));
    if (byAddress != cycle_.end() &&
        std::memcmp(byAddress->second.htId, info.htId, HST_ID_LENGTH) == 0) {
        return &byAddress->second;
    }
    for (const auto& [address, known] : cycle_) {
        if (std::memcmp(known.htId, info.htId, HST_ID_LENGTH) == 0) {
            return &known;
        }
    }
    return nullptr;
}

int HostSession::fail(std::uint16_t cause) {
    // Adds the line errors seen at both ends to the cause: 0x0100 with an error bit 0x0004 gives
    // 0x0104.
    errorWord_ = static_cast<std::uint16_t>(cause | transport_->takeLineErrors() | boxLineErrors_);
    return -1;
}

void HostSession::beginJob() {
    // Line errors counted before this job belong to no failure of it.
    errorWord_ = 0;
    boxLineErrors_ = 0;
    stopped_ = false;
    // Called for its side effect only: taking the counted errors keeps them out of the next fail.
    transport_->takeLineErrors();
}

int HostSession::startJob(const HstConnInfo& info, std::uint16_t fileCount,
                          std::uint32_t totalBytes) {
    auto address = boxAddressOf(info.extraValue);
    LineFrame answer;
    switch (exchange({address, frame::kJob, encodeJobSize({fileCount, totalBytes})}, answer, true,
                     Deadline::never())) {
        case Exchange::Answered:
            // Any answer but an acknowledgement means the box did not accept the job, so no file
            // data may follow.
            return answer.command == frame::kAck ? 0 : fail(HST_ERR_PROTOCOL);
        case Exchange::Stopped:
            return stopped();
        case Exchange::Failed:
            return fail(HST_ERR_FATAL);
        case Exchange::Damaged:
            return fail(HST_ERR_TRANSFER);
        case Exchange::Silent:
            break;
    }
    return fail(HST_ERR_TIMEOUT);
}

int HostSession::receive(const HstConnInfo& info, const std::filesystem::path& directory,
                         const JobEvents& events) {
    beginJob();
    const HstConnInfo* known = find(info);
    if (known == nullptr) {
        return fail(HST_ERR_PROTOCOL);
    }
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as no directory instead
    // of throwing. This check and the lookup come before startJob, so a local failure leaves the
    // HT's job unstarted.
    if (!std::filesystem::is_directory(directory, error)) {
        return fail(HST_ERR_FILE_OPEN);
    }
    // What a killed program left half written there must not pass for a received file later.
    removeLeftTemporaries(directory);
    if (jobIdentityOf(known->extraValue).delivered) {
        // Every file is on the host already; asked again, the HT would send them a second time.
        completed_.remember(boxAddressOf(known->extraValue), *known);
        return 0;
    }
    const WaitTicks ticks(line_, events.onTick);
    if (int started = startJob(*known, 0, 0); started != 0) {
        return started;
    }
    // A negative size from the record becomes 0; cast directly, -1 would turn into a huge total
    // and hold the meter at 0%.
    PercentMeter meter(static_cast<std::uint64_t>(std::max(known->totalBytes, 0)), events);
    TransferResult result =
        receiveBatch(line_, directory, transferOptions(settings_, events, meter));
    if (result.outcome == TransferOutcome::Stopped) {
        return stopped();
    }
    if (result.outcome == TransferOutcome::Failed) {
        return fail(result.errorWord);
    }
    // Reached only after a complete batch. A stopped or failed one is not remembered, so its job
    // is not taken for a finished one.
    completed_.remember(boxAddressOf(known->extraValue), *known);
    return 0;
}

int HostSession::send(const HstConnInfo& info, const std::string& pattern,
                      const JobEvents& events) {
    beginJob();
    const HstConnInfo* known = find(info);
    if (known == nullptr) {
        return fail(HST_ERR_PROTOCOL);
    }
    auto files = filesOfPattern(pattern);
    if (!files) {
        return fail(HST_ERR_FILE_OPEN);
    }
    std::uint64_t total = totalSize(*files);
    // Both figures are capped at what their fields hold, because a plain cast would wrap: 65,536
    // files would be announced as 0. The meter keeps the full 64-bit total.
    auto jobBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
    auto jobCount = static_cast<std::uint16_t>(std::min<std::size_t>(files->size(), UINT16_MAX));
    const WaitTicks ticks(line_, events.onTick);
    if (int started = startJob(*known, jobCount, jobBytes); started != 0) {
        return started;
    }
    PercentMeter meter(total, events);
    TransferResult result = sendBatch(line_, *files, transferOptions(settings_, events, meter));
    if (result.outcome == TransferOutcome::Stopped) {
        return stopped();
    }
    if (result.outcome == TransferOutcome::Failed) {
        return fail(result.errorWord);
    }
    completed_.remember(boxAddressOf(known->extraValue), *known);
    return 0;
}

HostSession::Exchange HostSession::sendRelease(std::uint8_t address, std::uint16_t jobNumber,
                                               const Deadline& until) {
    LineFrame answer;
    const WaitTicks ticks(line_, releaseTick_);
    Exchange result =
        exchange({address, frame::kRelease, encodeRelease(jobNumber)}, answer, true, until);
    if (result == Exchange::Answered && answer.command != frame::kAck) {
        return Exchange::Damaged;
    }
    // Only an acknowledgement forgets the job; after any other result it stays remembered for the
    // next poll to release.
    if (result == Exchange::Answered) {
        completed_.forget(address);
    }
    return result;
}

Deadline HostSession::releaseDeadline() const {
    // The time starts when the Deadline is made, so releaseAll makes one for all its boxes; one
    // for each of 3 boxes could take 300 ms.
    return stopped_ ? Deadline(kStoppedReleaseMs) : Deadline::never();
}

bool HostSession::releaseFailed() {
    fail(HST_ERR_RELEASE);
    return false;
}

bool HostSession::release(const HstConnInfo& info) {
    const HstConnInfo* known = find(info);
    if (known == nullptr) {
        // An HT outside the cycle has nothing to release, so a second release of the same HT
        // succeeds without using the line.
        return true;
    }
    boxLineErrors_ = 0;
    std::uint8_t address = boxAddressOf(known->extraValue);
    bool released = sendRelease(address, jobIdentityOf(known->extraValue).number,
                                releaseDeadline()) == Exchange::Answered;
    // Erased even when the release failed, and only after the last use of known, which points into
    // this entry. A successful release leaves errorWord_ alone, so the reason of a failed job can
    // still be read.
    cycle_.erase(address);
    return released || releaseFailed();
}

bool HostSession::releaseAll() {
    boxLineErrors_ = 0;
    bool released = true;
    const Deadline until = releaseDeadline();
    for (const auto& [address, info] : cycle_) {
        // sendRelease stands left of the && so that it runs for every HT; the other way round, the
        // first failure would skip all later boxes.
        released = sendRelease(address, jobIdentityOf(info.extraValue).number, until) ==
                       Exchange::Answered &&
                   released;
    }
    cycle_.clear();
    polled_.clear();
    return released || releaseFailed();
}

}  // namespace tlkdrv
