#include "vdhost/file_jobs.h"

#include <chrono>
#include <utility>

#include "vdhost/arrival_watch.h"
#include "vdhost/file_error_numbers.h"
#include "vdhost/guarded_files.h"
#include "vdhost/job_lookup.h"
#include "vdhost/line_calls.h"
#include "vdhost/messages.h"
#include "vdhost/path_names.h"
#include "vdhost/protected_names.h"
#include "vdhost/run_display.h"

namespace vdhost {
namespace {

constexpr std::string_view emptyInstallText =
    "The application folder holds no file to install (the .MAP files are not counted)";

// How long an HT gets to come back after an application install before the run goes on.
constexpr std::chrono::seconds repollWindow{1};

// The HT's job as the records name it: its ID and the number it gave the job (empty when it gave
// none, so that no two such jobs are taken for one), and what it announces.
ReceptionJob jobOf(const ConnInfo& record) {
    const std::uint16_t number = jobNumberOf(record);
    return {number == 0 ? std::string() : record.htId + " " + std::to_string(number),
            {record.fileCount, record.totalBytes},
            jobDeliveredOf(record)};
}

}  // namespace

FileJobs::FileJobs(const SettingsState& settings, RunState& run, GuardedFiles& files,
                   HostLine& line, EventPump& pump)
    : settings_(settings),
      run_(run),
      files_(files),
      line_(line),
      pump_(pump),
      jobFiles_(files, run.tempDir) {}

// A stop signal that came while the library worked counts as the Cancel it stands for. A
// transfer that ended short with a stop pending was cut by it.
bool FileJobs::stopped(std::int16_t result) {
    takeStopSignal(line_, run_);
    const bool stop = result == hstStopped || run_.cancelRequested != 0;
    transferCut_ = stop && result < 0;
    return stop;
}

void FileJobs::startJob() {
    moved_.clear();
    keptBack_.clear();
}

JobResult FileJobs::receiveFiles(std::size_t i) {
    startJob();
    ConnInfo& record = run_.connList[i];
    const std::string d =
        jobDirectory(settings_, record, findTerminalIndex(settings_, record.htId));
    if (!settings_.host.appendMode) {
        const ArrivalWatch watch(resolvePath(files_.workDir(), d));
        const std::int16_t c = line_.hst_filerecv(d, record);
        moved_ = watch.arrived();
        return stopped(c) ? jobStopRun : c < 0 ? jobFailed : jobDone;
    }
    const ReceptionJob job = jobOf(record);
    if (const JobResult ready = prepareStaging(d, job); ready != jobDone) {
        return ready;
    }
    const std::int16_t c = line_.hst_filerecv(run_.tempDir, record);
    if (stopped(c)) {
        return jobStopRun;
    }
    if (c < 0) {
        return jobFailed;
    }
    // Every file of the job is here now: should the program die before they are all appended,
    // the next start appends the rest, as the HT will not send them again.
    if (const JobResult recorded = settleAppends(jobFiles_.recordReception(d, job, true));
        recorded != jobDone) {
        return recorded;
    }
    return settleAppends(jobFiles_.appendReceivedFiles(d, run_.tempDir, &moved_));
}

// What an earlier run left in tempDir goes first: a new reception of the same name would replace
// it (unless it is this job's own, sent again). Until it is appended, and while d cannot take
// files, the HT is not served and keeps its files. Then the reception is recorded.
JobResult FileJobs::prepareStaging(const std::string& d, const ReceptionJob& job) {
    AppendResult ready = jobFiles_.settleLeftFiles(d, job);
    if (ready == AppendResult::done && !jobFiles_.canWriteInto(d)) {
        ready = AppendResult::failed;
    }
    if (ready == AppendResult::done) {
        ready = jobFiles_.recordReception(d, job, false);
    }
    refusedBeforeLine_ = ready != AppendResult::done;
    return settleAppends(ready);
}

// A failed append fails the job and shows why in the error line; one whose error box ends the
// program raises the fatal error, and the open line releases the HTs as it is unwound.
JobResult FileJobs::settleAppends(AppendResult result) {
    if (result == AppendResult::done) {
        return jobDone;
    }
    appendFailed_ = true;
    if (result == AppendResult::fatal) {
        files_.end();
    }
    return jobFailed;
}

std::int16_t FileJobs::errorWord() {
    const std::int16_t word = line_.hst_geterrinf();
    const bool appendFailed = std::exchange(appendFailed_, false);
    // The library's word of a job it never took belongs to an earlier job.
    if (std::exchange(refusedBeforeLine_, false)) {
        return appendErrorWord;
    }
    return appendFailed && word == 0 ? appendErrorWord : word;
}

JobResult FileJobs::transmitFiles(std::size_t i) {
    startJob();
    ConnInfo& record = run_.connList[i];
    const std::int16_t k = findTerminalIndex(settings_, record.htId);
    const std::string d = jobDirectory(settings_, record, k);
    const std::string kind = terminalFileKind(settings_, k);
    // A folder that is gone fails this job only; the HT keeps asking at its next visit.
    if (!files_.existsDir(d)) {
        fileErrHandler(files_.prompt(), pathFileAccessError, d);
        refusedBeforeLine_ = true;
        return jobFailed;
    }
    const std::optional<std::string> staged = jobFiles_.stageFiles(record, d, kind);
    const std::optional<FileTally> tally =
        staged ? jobFiles_.countFiles(record, *staged) : std::nullopt;
    if (!tally || emptyInstall(record, *tally, d)) {
        jobFiles_.removeStagedFiles(record, kind);
        refusedBeforeLine_ = true;
        return jobFailed;
    }
    record.fileCount = tally->fileCount;
    record.totalBytes = tally->totalBytes;
    moved_ = tally->handedOver;
    keptBack_ = hostFilesIn(d, record.sendKind == sendKindApInstall ? "ALL" : kind);
    std::string pattern = *staged;
    addBackslash(pattern);
    const std::int16_t c = line_.hst_filesend(pattern + "*.*", record);
    jobFiles_.removeStagedFiles(record, kind);
    if (stopped(c)) {
        return jobStopRun;
    }
    if (c < 0) {
        return jobFailed;
    }
    // The library may change sendKind during the send; what it left is what counts.
    if (record.sendKind == sendKindApInstall && repollTerminal(i) == jobStopRun) {
        return jobStopRun;
    }
    return jobDone;
}

// An install with nothing to install would leave the HT without its application and the label
// saying "Done"; the box says why it failed instead.
bool FileJobs::emptyInstall(const ConnInfo& record, const FileTally& tally, const std::string& d) {
    if (record.sendKind != sendKindApInstall || tally.fileCount > 0) {
        return false;
    }
    files_.prompt().ask(
        {std::string(appTitle), std::string(emptyInstallText) + "\r" + d, PromptButtons::ok});
    return true;
}

// A folder sent whole hands them to the line library, which leaves them out; a staged kind never
// copies them.
std::vector<std::string> FileJobs::hostFilesIn(const std::string& d, std::string_view kind) {
    std::vector<std::string> kept;
    for (const std::string& name : jobFiles_.listFiles(d)) {
        if (isHostFileName(name) && kindSelects(kind, name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

JobResult FileJobs::repollTerminal(std::size_t i) {
    line_.hst_idtblclr();
    std::int16_t r = line_.hst_idtbladd(run_.connList[i].htId);
    const auto deadline = std::chrono::steady_clock::now() + repollWindow;
    while (std::chrono::steady_clock::now() < deadline && r < 1 && run_.cancelRequested == 0) {
        r = pollLine(line_, settings_.host);
        letEventsThrough(pump_, line_, run_);
    }
    if (r == hstStopped || (r < 1 && run_.cancelRequested != 0)) {
        return jobStopRun;
    }
    ConnInfo back;
    line_.hst_getcinffirst(back);
    if (back.jobKind == jobKindEnd) {
        line_.hst_disconnect(0, back);
    }
    return jobDone;
}

}  // namespace vdhost
