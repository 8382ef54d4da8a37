#include "run_logs.h"

#include <filesystem>

#include "sendrik/file_names.h"
#include "sendrik/sendrik_common.h"

namespace sendrik {

RunLogs::RunLogs(const RunState& state)
    : state_(state),
      success_(JoinPath(state.LogFolderPath, state.SuccessLogName)),
      failure_(JoinPath(state.LogFolderPath, state.ErrorLogName)),
      total_(JoinPath(state.LogFolderPath, state.TotalLogName)) {}

void RunLogs::Success(std::string_view text) {
    Write(state_.SuccessLog, success_, text);
}

void RunLogs::Failure(std::string_view text) {
    Write(state_.FailureLog, failure_, text);
}

void RunLogs::FailureAlways(std::string_view text) {
    Write(true, failure_, text);
}

void RunLogs::Total(std::string_view text) {
    Write(state_.TotalLog, total_, text);
}

void RunLogs::OpenEnabled() {
    for (auto [enabled, log] :
         {std::pair{state_.SuccessLog, &success_}, std::pair{state_.FailureLog, &failure_},
          std::pair{state_.TotalLog, &total_}}) {
        if (enabled) OpenToCheck(state_, *log);
    }
}

void RunLogs::OpenToCheck(const RunState& state, LogFile& log) {
    if (state.LogType == 1) {
        return;
    }
    std::error_code unknown;
    const bool existed = std::filesystem::exists(log.Path(), unknown);
    log.Open();
    log.Close();
    if (!existed) state.CreatedLogs.Created(log.Path());
}

// The same bytes as WriteLog, without its open and close.
void RunLogs::Write(bool enabled, LogFile& log, std::string_view text) {
    if (enabled && state_.LogType != 1) {
        log.Append(FormatLogLine(state_.LogType, LocalLogStamp(), text));
        state_.CreatedLogs.Written(log.Path());
    }
}

}  // namespace sendrik
