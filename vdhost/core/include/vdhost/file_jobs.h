#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vdhost/host_line.h"
#include "vdhost/job_files.h"
#include "vdhost/run_state.h"
#include "vdhost/settings_state.h"

namespace vdhost {

class EventPump;
class GuardedFiles;

// The job each connected HT asks for: its files received into its directory, or the files of its
// kind (or the application) sent to it. Each job answers jobDone, jobFailed or jobStopRun.
class FileJobs {
  public:
    FileJobs(const SettingsState& settings, RunState& run, GuardedFiles& files, HostLine& line,
             EventPump& pump);

    // Receives the files of record i of connList into its receive directory; in append mode
    // through tempDir, then appended to the files there, after what an earlier run left there.
    JobResult receiveFiles(std::size_t i);
    // Sends the files of record i's kind from its transmit directory, or the application. A
    // missing directory, or an application folder without a file to install, is reported and
    // fails the job, with nothing sent.
    JobResult transmitFiles(std::size_t i);
    // After an application install: waits up to a second for the HT to come back and releases it
    // when it asks for the end. jobStopRun on a stop request, else jobDone.
    JobResult repollTerminal(std::size_t i);
    // The error word of the last job: the library's, or the file-open bit when the library's
    // part went well but the received files could not be appended, or when the job was refused
    // before the library took it.
    std::int16_t errorWord();
    // Forgets the files of the job before. Each job starts with it; a job the run does not serve
    // calls it too, so that it names no file.
    void startJob();
    // True when the last job answered jobStopRun because the stop cut its file transfer.
    bool transferCut() const { return transferCut_; }
    // The files the last job moved, as it knows them: those it handed the line library to send,
    // or those its reception brought (in append mode, those it appended). None for a job refused
    // before the line library took it.
    const std::vector<MovedFile>& movedFiles() const { return moved_; }
    // The host's own files that the last transmission's folder held and its kind would take:
    // they stayed where they are.
    const std::vector<std::string>& keptBack() const { return keptBack_; }

  private:
    bool stopped(std::int16_t result);
    JobResult prepareStaging(const std::string& d, const ReceptionJob& job);
    JobResult settleAppends(AppendResult result);
    bool emptyInstall(const ConnInfo& record, const FileTally& tally, const std::string& d);
    std::vector<std::string> hostFilesIn(const std::string& d, std::string_view kind);

    const SettingsState& settings_;
    RunState& run_;
    GuardedFiles& files_;
    HostLine& line_;
    EventPump& pump_;
    JobFiles jobFiles_;
    bool appendFailed_ = false;
    bool refusedBeforeLine_ = false;  // the job failed before the line library was asked
    bool transferCut_ = false;
    std::vector<MovedFile> moved_;
    std::vector<std::string> keptBack_;
};

// The library's file-open bit: what a reception whose files could not be stored shows.
constexpr std::int16_t appendErrorWord = errorFileOpen;

}  // namespace vdhost
