#include "run_logs.h"

#include <utility>

#include "sendrik/sendrik_common.h"

namespace sendrik {

void RunLogs::Success(std::string_view text) const {
    Write(state_.SuccessLog, state_.SuccessLogName, text);
}

void RunLogs::Failure(std::string_view text) const {
    Write(state_.FailureLog, state_.ErrorLogName, text);
}

void RunLogs::FailureAlways(std::string_view text) const {
    Write(true, state_.ErrorLogName, text);
}

void RunLogs::Total(std::string_view text) const {
    Write(state_.TotalLog, state_.TotalLogName, text);
}

void RunLogs::OpenEnabled() const {
    if (state_.LogType == 1) {
        return;
    }
    for (const auto& [enabled, name] : {std::pair{state_.SuccessLog, &state_.SuccessLogName},
                                        std::pair{state_.FailureLog, &state_.ErrorLogName},
                                        std::pair{state_.TotalLog, &state_.TotalLogName}}) {
        if (enabled) {
            OpenLog(state_.LogFolderPath, *name);
        }
    }
}

void RunLogs::Write(bool enabled, const std::string& name, std::string_view text) const {
    if (enabled) {
        WriteLog(state_.LogType, state_.LogFolderPath, name, text);
    }
}

}  // namespace sendrik
