#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vdhost/host_line.h"
#include "vdhost/job_files.h"
#include "vdhost/prompt.h"
#include "vdhost/run_display.h"
#include "vdhost/run_outcome.h"
#include "vdhost/settings_state.h"

namespace vdhost {

// The job an HT asked for; unknown for a job kind this host does not serve.
enum class JobKind { apInstall, receiveFile, transmitFile, unknown };

// The job type text of the status frame; none for an unknown job, which the frame does not show.
constexpr std::optional<JobTypeText> jobTypeTextOf(JobKind kind) {
    switch (kind) {
        case JobKind::apInstall:
            return jobApInstall;
        case JobKind::receiveFile:
            return jobReceiveFile;
        case JobKind::transmitFile:
            return jobTransmitFile;
        case JobKind::unknown:
            break;
    }
    return std::nullopt;
}

// How a job ended: done (the blue label), failed (the red one), stopped by Cancel or a stop
// signal, or cut by a fatal error that ends the program.
enum class JobEnd { done, failed, stopped, cutByFatalError };

// An HT of the polling cycle: its place among the cycle's HTs (its label) and its record.
struct CycleHt {
    std::int16_t place = 0;
    ConnInfo record;
};

// What a job did, as the job itself knows it.
struct JobOutcome {
    JobEnd end = JobEnd::done;
    std::int16_t errorWord = 0;  // as the error line shows it
    // The files handed to the line library to send, or those a reception brought.
    std::vector<MovedFile> files;
    // The host's own files the job's folder held, which its kind would have sent and which
    // stayed.
    std::vector<std::string> keptBack;
    std::uintmax_t bytes = 0;
    std::chrono::milliseconds duration{0};
};

// What happens in a communication run, told as it happens to those who follow it: the window,
// the run record. Each event is a value; an observer keeps what it needs. Every routine does
// nothing unless the observer wants the event.
class RunEvents {
  public:
    virtual ~RunEvents() = default;

    // The line is about to be opened with the settings just read.
    virtual void runStarted(const SettingsState&) {}
    // A connection record of the polling cycle was read (an end request among them).
    virtual void htConnected(const ConnInfo&) {}
    // An HT that said its job was delivered already was completed and released with its cycle.
    virtual void htReleasedDelivered(const ConnInfo&) {}
    virtual void jobStarted(const CycleHt&, JobKind) {}
    virtual void jobEnded(const CycleHt&, const JobOutcome&) {}
    // A message box appears.
    virtual void boxShown(const PromptBox&) {}
    // The line itself failed (the device gone or hung up): port names it ("COM1").
    virtual void lineLost(const std::string& /*port*/) {}
    // The run (or, after a fatal error, the program) ends with this exit code.
    virtual void runEnded(int /*exitCode*/, RunOutcome) {}
};

// Hands every event on to each observer in turn, in the order they were added.
class RunEventRelay : public RunEvents {
  public:
    void add(RunEvents& observer) { observers_.push_back(&observer); }

    void runStarted(const SettingsState& settings) override;
    void htConnected(const ConnInfo& record) override;
    void htReleasedDelivered(const ConnInfo& record) override;
    void jobStarted(const CycleHt& ht, JobKind kind) override;
    void jobEnded(const CycleHt& ht, const JobOutcome& outcome) override;
    void boxShown(const PromptBox& box) override;
    void lineLost(const std::string& port) override;
    void runEnded(int exitCode, RunOutcome reason) override;

  private:
    template <typename Event>
    void tellEach(const Event& event) {
        for (RunEvents* observer : observers_) {
            event(*observer);
        }
    }

    std::vector<RunEvents*> observers_;
};

}  // namespace vdhost
