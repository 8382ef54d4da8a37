#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vdhost/host_line.h"
#include "vdhost/prompt.h"
#include "vdhost/run_outcome.h"
#include "vdhost/settings_state.h"

namespace vdhost {

// The texts of the run record's lines, one per event, without their time stamp. Words the window
// shows (job types, "Done", "Error end", the error texts) are the window's own.

struct RecordedFile {
    std::string name;
    std::uintmax_t size = 0;
    friend bool operator==(const RecordedFile&, const RecordedFile&) = default;
};

// One job as the record tells it.
struct RecordedJob {
    std::string htId;
    std::int32_t box = 0;  // 0 when the HT's record was not seen
    std::string kind;      // the job type as the status frame shows it
    std::vector<RecordedFile> files;
    std::chrono::milliseconds duration{0};
    std::optional<std::int16_t> labelColour;  // none: the job was stopped or cut
    std::int16_t errorWord = 0;
    bool cutByFatalError = false;         // a fatal error ended the program during the job
    std::vector<std::string> keptBack{};  // the host's own files its folder held, which stayed
};

// "run start: COM0, 19200 bit/s, 8 data bits, parity none, 1 stop bit, …".
std::string runStartText(const SettingsState& settings);
// "HT connected: HT0001 on box 1", or the end request of an HT.
std::string htConnectedText(const ConnInfo& record);
// "job: HT0001 on box 1, Receive File, 2 files ("A.DAT" 3000, "B.TXT" 1029), 4029 bytes, 1.8 s,
// Done, no error"; a transmission from a folder holding the host's own files adds, after the
// bytes, "not sent as the host's own: "HOSTPC.INI", "VDHOST.LOG"".
std::string jobText(const RecordedJob& job);
// "box shown: Open error / COM0".
std::string boxShownText(const PromptBox& box);
// "run end: normal end, exit code 0"; a run from the menu has no exit code of its own.
std::string runEndText(RunOutcome outcome, bool autoRun);
// "program end: fatal error, exit code 1".
std::string fatalEndText(int exitCode);

}  // namespace vdhost
