#include "vdhost/comm_run.h"

#include <algorithm>
#include <string>
#include <utility>

#include "vdhost/env_file.h"
#include "vdhost/fatal_error.h"
#include "vdhost/file_jobs.h"
#include "vdhost/guarded_files.h"
#include "vdhost/ht_id_table.h"
#include "vdhost/job_files.h"
#include "vdhost/line_calls.h"
#include "vdhost/messages.h"
#include "vdhost/open_line.h"
#include "vdhost/path_names.h"
#include "vdhost/poll_failures.h"
#include "vdhost/protected_names.h"
#include "vdhost/run_display.h"
#include "vdhost/settings_file_check.h"
#include "vdhost/stop_signal.h"

namespace vdhost {
namespace {

// The second line of the box when the line vanished during the run, after the port's name.
constexpr const char* lineLostText = ": the line failed (device gone or hung up)";

// One label per HT on the window: more HTs than that cannot be shown or served in one cycle.
constexpr std::int16_t maxHtsPerCycle = 16;

// An HT's end request ends the run once the cycle it came in is served: the HTs polled with it
// are released with their jobs done, never unserved.
bool endAsked(const RunState& run) {
    return std::any_of(run.connList.begin(), run.connList.end(),
                       [](const ConnInfo& record) { return record.jobKind == jobKindEnd; });
}

JobKind jobKindOf(const ConnInfo& record) {
    if (record.jobKind == jobKindHtSends) {
        return JobKind::receiveFile;
    }
    if (record.jobKind == jobKindHostSends) {
        return record.sendKind == sendKindApInstall ? JobKind::apInstall : JobKind::transmitFile;
    }
    return JobKind::unknown;
}

}  // namespace

LineParam buildLineParams(const HostSettings& settings) {
    LineParam param;
    param.comSpeed = static_cast<std::int32_t>(settings.speed);
    param.dataLength = settings.dataBits == DataBits::eight ? 0 : 1;
    param.parity = static_cast<std::int32_t>(settings.parity);
    param.stopBit = static_cast<std::int32_t>(settings.stopBits);
    param.linePrmA = settings.line.a;
    param.linePrmB = settings.line.b;
    param.linePrmC = settings.line.c;
    return param;
}

CommRun::CommRun(SettingsState& settings, RunState& run, GuardedFiles& files, HostLine& line,
                 RunDisplay& display, RunWindow& window, EventPump& pump, RunEvents* observer,
                 RunClock now)
    : settings_(settings),
      run_(run),
      files_(files),
      line_(line),
      display_(display),
      window_(window),
      pump_(pump),
      now_(std::move(now)),
      jobDisplay_(display) {
    events_.add(jobDisplay_);
    if (observer != nullptr) {
        events_.add(*observer);
    }
}

RunOutcome CommRun::execute() {
    const StopSignalScope stopSignals;
    window_.setRunMenusEnabled(false);
    display_.clearRunTexts();
    display_.showStatus(statusPolling, JobTypeText{}, "");
    display_.showPercent(0);
    display_.setIconCaption(iconPolling);
    display_.showTerminalLabel(0, "", labelWaiting);
    if (window_.minimiseChecked()) {
        window_.minimise();
    }
    display_.showRunControls(true);
    run_.cancelRequested = 0;

    const RunOutcome outcome = runCommunication();

    display_.setIconCaption(iconIdle);
    display_.hideRunFrames();
    display_.showRunControls(false);
    window_.setRunMenusEnabled(true);
    events_.runEnded(exitCodeOf(outcome), outcome);
    return outcome;
}

void CommRun::cancel() {
    requestCancel(line_, run_);
}

RunOutcome CommRun::runCommunication() {
    run_.cancelRequested = 0;
    lineLost_ = false;
    readEnvFile(settings_, files_);
    refuseReceiveFolderInStaging(settings_, files_, run_.tempDir);
    protectHostFileNames(settings_.host);
    joinRepeatedReceivedNames(settings_.host.appendMode);
    keepUnreleasedJobsIn(run_.tempDir);
    settleLeftAppends();
    if (openLine() != 0) {
        return RunOutcome::openFailed;
    }
    const OpenLine open(line_);
    bool anyFailed = false;
    RunOutcome outcome = RunOutcome::normalEnd;
    for (;;) {
        display_.showStatus(statusPolling, JobTypeText{}, "");
        display_.setIconCaption(iconPolling);
        std::int16_t n = 0;
        const JobResult waited = waitForConnections(n);
        if (waited != jobDone) {
            if (waited == jobFailed) {
                outcome = lineLost_ ? RunOutcome::lineLost : RunOutcome::lineError;
            }
            break;
        }
        display_.hideErrorInfo();
        const CycleEnd cycleEnd = serveCycle(n, anyFailed);
        display_.hideScale();
        releaseCycle();
        if (cycleEnd == CycleEnd::lineLost) {
            outcome = RunOutcome::lineLost;
            break;
        }
        if (cycleEnd == CycleEnd::stop || endAsked(run_)) {
            break;
        }
        if (cycleEnd == CycleEnd::transferCut) {
            outcome = RunOutcome::transferCut;
            break;
        }
    }
    if (outcome == RunOutcome::normalEnd && anyFailed) {
        outcome = RunOutcome::someHtFailed;
    }
    return outcome;
}

CommRun::CycleEnd CommRun::serveCycle(std::int16_t n, bool& anyFailed) {
    FileJobs jobs(settings_, run_, files_, line_, pump_);
    deliveredServed_.clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        if (run_.connList[i].jobKind == jobKindEnd) {
            continue;
        }
        const CycleHt ht{static_cast<std::int16_t>(i), run_.connList[i]};
        const JobKind kind = jobKindOf(ht.record);
        events_.jobStarted(ht, kind);
        const auto start = now_();
        JobResult r = jobFailed;
        try {
            r = runJob(jobs, i, kind);
        } catch (const FatalError&) {
            events_.jobEnded(ht, outcomeOf(jobs, JobEnd::cutByFatalError, 0, start));
            throw;
        }
        if (r == jobStopRun) {
            events_.jobEnded(ht, outcomeOf(jobs, JobEnd::stopped, 0, start));
            return jobs.transferCut() ? CycleEnd::transferCut : CycleEnd::stop;
        }
        const std::int16_t word = jobs.errorWord();
        events_.jobEnded(
            ht, outcomeOf(jobs, r == jobFailed ? JobEnd::failed : JobEnd::done, word, start));
        anyFailed = anyFailed || r == jobFailed;
        // No job more is started on a line that is gone.
        if (r == jobFailed && kind != JobKind::unknown && (word & lineFailedBit) != 0) {
            reportLineLost();
            return CycleEnd::lineLost;
        }
        if (r == jobDone && kind == JobKind::receiveFile && jobDeliveredOf(ht.record)) {
            deliveredServed_.push_back(ht.record);
        }
    }
    return CycleEnd::goOn;
}

JobResult CommRun::runJob(FileJobs& jobs, std::size_t i, JobKind kind) {
    switch (kind) {
        case JobKind::receiveFile:
            return jobs.receiveFiles(i);
        case JobKind::apInstall:
        case JobKind::transmitFile:
            return jobs.transmitFiles(i);
        case JobKind::unknown:
            break;
    }
    jobs.startJob();
    return jobFailed;
}

JobOutcome CommRun::outcomeOf(const FileJobs& jobs, JobEnd end, std::int16_t errorWord,
                              std::chrono::steady_clock::time_point start) const {
    JobOutcome outcome{end, errorWord, jobs.movedFiles(), jobs.keptBack()};
    for (const MovedFile& file : outcome.files) {
        outcome.bytes += file.size;
    }
    outcome.duration = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - start);
    return outcome;
}

// A release the boxes did not confirm is tried again by the library at its next poll.
void CommRun::releaseCycle() {
    if (line_.hst_disconnect(1, ConnInfo{}) >= 0) {
        for (const ConnInfo& record : deliveredServed_) {
            events_.htReleasedDelivered(record);
        }
    }
    deliveredServed_.clear();
}

void CommRun::reportLineLost() {
    lineLost_ = true;
    events_.lineLost(portName());
    showAppError(files_.prompt(), openError, portName() + lineLostText);
}

// What a killed or failed run left in tempDir reaches its receive folder before any HT is
// polled, also when the HT it came from is not served again (its job was taken). A box that ends
// the program does so before the line is opened.
void CommRun::settleLeftAppends() {
    if (settings_.host.appendMode &&
        JobFiles(files_, run_.tempDir).settleLeftFiles(std::nullopt, ReceptionJob{}) ==
            AppendResult::fatal) {
        files_.end();
    }
}

std::int16_t CommRun::openLine() {
    run_.lineParams = buildLineParams(settings_.host);
    events_.runStarted(settings_);
    if (line_.hst_open(settings_.host.comPort, run_.lineParams) >= 0) {
        return 0;
    }
    showAppError(files_.prompt(), openError, portName());
    return 1;
}

std::string CommRun::portName() const {
    return "COM" + std::to_string(settings_.host.comPort);
}

JobResult CommRun::waitForConnections(std::int16_t& count) {
    line_.hst_idtblclr();
    if (settings_.htIdCount == 0) {
        line_.hst_idtbladd(std::string(catchAllHtId));
    }
    for (std::int16_t k = 0; k < settings_.htIdCount; ++k) {
        line_.hst_idtbladd(settings_.htIdTable[static_cast<std::size_t>(k)].htId);
    }
    std::int16_t r = 0;
    // No time limit and no pause: the library's polling call itself waits on the line. Cancel is
    // also honoured when the library does not answer the stop request with -11. Only calls that
    // fail are spaced out, and a line that is gone ends the run.
    PollFailures failures;
    do {
        r = pollLine(line_, settings_.host);
        letEventsThrough(pump_, line_, run_);
        if (lineVanished(line_, r)) {
            reportLineLost();
            return jobFailed;
        }
        failures.after(r, pump_, line_, run_);
    } while (r <= 0 && r != hstStopped && run_.cancelRequested == 0);
    if (r <= 0) {
        return jobStopRun;
    }
    count = std::min(r, maxHtsPerCycle);
    run_.connCount = count;
    run_.connList.assign(static_cast<std::size_t>(count), ConnInfo{});
    display_.showTerminalLabel(0, "", labelWaiting);
    std::int16_t g = 0;
    for (std::size_t i = 0; i < run_.connList.size(); ++i) {
        ConnInfo& record = run_.connList[i];
        g = i == 0 ? line_.hst_getcinffirst(record) : line_.hst_getcinfnext(record);
        if (g == hstStopped) {
            return jobStopRun;
        }
        if (g == 0 || g == hstLastRecord) {
            events_.htConnected(record);
        }
        display_.showTerminalLabel(static_cast<std::int16_t>(i), record.htId, labelWaiting);
    }
    return g == 0 || g == hstLastRecord ? jobDone : jobFailed;
}

}  // namespace vdhost
