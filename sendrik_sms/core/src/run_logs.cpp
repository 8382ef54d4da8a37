#include "run_logs.h"

#include <filesystem>

#include "app_support/narrow_path.h"
#include "sendrik/file_names.h"
#include "sendrik/sendrik_common.h"

namespace sendrik {

RunLogs::RunLogs(const LogPlan& plan)
    : plan_(plan),
      success_(JoinPath(plan.FolderPath, plan.SuccessLogName)),
      failure_(JoinPath(plan.FolderPath, plan.ErrorLogName)),
      total_(JoinPath(plan.FolderPath, plan.TotalLogName)) {}

void RunLogs::Success(std::string_view text) {
    Write(plan_.SuccessLog, success_, text);
}

void RunLogs::Failure(std::string_view text) {
    Write(plan_.FailureLog, failure_, text);
}

void RunLogs::FailureAlways(std::string_view text) {
    // Passes over the failure setting, but a LogType of 1 still writes nothing.
    Write(true, failure_, text);
}

void RunLogs::Total(std::string_view text) {
    Write(plan_.TotalLog, total_, text);
}

void RunLogs::OpenEnabled() {
    for (auto [enabled, log] :
         {std::pair{plan_.SuccessLog, &success_}, std::pair{plan_.FailureLog, &failure_},
          std::pair{plan_.TotalLog, &total_}}) {
        if (enabled) OpenToCheck(plan_, *log);
    }
}

void RunLogs::OpenToCheck(const LogPlan& plan, LogFile& log) {
    if (plan.LogType == 1) {
        return;
    }
    std::error_code unknown;
    const bool existed = std::filesystem::exists(app_support::pathFromNarrow(log.Path()), unknown);
    log.Open();
    log.Close();
    if (!existed) plan.CreatedLogs.Created(log.Path());
}

// The same bytes as WriteLog, without its open and close.
void RunLogs::Write(bool enabled, LogFile& log, std::string_view text) {
    if (enabled && plan_.LogType != 1) {
        log.Append(FormatLogLine(plan_.LogType, LocalLogStamp(), text));
        plan_.CreatedLogs.Written(log.Path());
    }
}

}  // namespace sendrik
