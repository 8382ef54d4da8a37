#include "vdhost/file_jobs.h"

#include <chrono>

#include "vdhost/file_error_numbers.h"
#include "vdhost/guarded_files.h"
#include "vdhost/job_lookup.h"
#include "vdhost/path_names.h"
#include "vdhost/run_display.h"

namespace vdhost {
namespace {

// How long an HT gets to come back after an application install before the run goes on.
constexpr std::chrono::seconds repollWindow{1};

}  // namespace

FileJobs::FileJobs(const SettingsState& settings, RunState& run, GuardedFiles& files,
                   HostLine& line, EventPump& pump)
    : settings_(settings),
      run_(run),
      files_(files),
      line_(line),
      pump_(pump),
      jobFiles_(files, run.tempDir) {}

// A stop signal that came while the library worked counts as the Cancel it stands for.
bool FileJobs::stopped(std::int16_t result) const {
    takeStopSignal(line_, run_);
    return result == hstStopped || run_.cancelRequested != 0;
}

JobResult FileJobs::receiveFiles(std::size_t i) {
    ConnInfo& record = run_.connList[i];
    const std::string d =
        jobDirectory(settings_, record, findTerminalIndex(settings_, record.htId));
    const std::string target = settings_.appendFlag ? run_.tempDir : d;
    const std::int16_t c = line_.hst_filerecv(target, record);
    if (stopped(c)) {
        return jobStopRun;
    }
    if (c < 0) {
        return jobFailed;
    }
    if (settings_.appendFlag && !jobFiles_.appendReceivedFiles(d, run_.tempDir)) {
        return jobFailed;
    }
    return jobDone;
}

JobResult FileJobs::transmitFiles(std::size_t i) {
    ConnInfo& record = run_.connList[i];
    const std::int16_t k = findTerminalIndex(settings_, record.htId);
    const std::string d = jobDirectory(settings_, record, k);
    const std::string kind = terminalFileKind(settings_, k);
    if (!files_.existsDir(d)) {
        fileErrHandler(files_.prompt(), pathFileAccessError, d);
        closeLine(line_);
        files_.end();
    }
    const std::optional<std::string> staged = jobFiles_.stageFiles(record, d, kind);
    const std::optional<FileTally> tally =
        staged ? jobFiles_.countFiles(record, *staged) : std::nullopt;
    if (!tally) {
        jobFiles_.removeStagedFiles(record, kind);
        return jobFailed;
    }
    record.fileCount = tally->fileCount;
    record.totalBytes = tally->totalBytes;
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

JobResult FileJobs::repollTerminal(std::size_t i) {
    line_.hst_idtblclr();
    std::int16_t r = line_.hst_idtbladd(run_.connList[i].htId);
    const auto deadline = std::chrono::steady_clock::now() + repollWindow;
    while (std::chrono::steady_clock::now() < deadline && r < 1 && run_.cancelRequested == 0) {
        r = pollLine(line_, settings_.envSetting);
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
