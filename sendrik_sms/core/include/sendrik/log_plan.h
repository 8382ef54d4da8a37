#pragma once

#include <cstdint>
#include <string>

#include "sendrik/settings.h"
#include "sendrik/unwritten_logs.h"

namespace sendrik {

// Where a run's logs go and which of them it writes: fixed once the command
// line and the settings are known, before the first line.
struct LogPlan {
    // The working directory followed directly by the "Log Folder" setting.
    std::string FolderPath;
    // The list the logs are named after.
    std::string ListFileName;
    std::string ErrorLogName;
    std::string SuccessLogName;
    std::string TotalLogName;
    bool SuccessLog = true;
    bool FailureLog = true;
    bool TotalLog = true;
    std::int32_t LogType = 4;
    // The logs the send run's early check created and nothing was written to
    // yet; lines are logged through a const plan, hence mutable.
    mutable UnwrittenLogs CreatedLogs;
};

// The plan of a run of this list with these settings.
LogPlan PlanLogs(const std::string& workingDirectory, const SenderSettings& settings,
                 const std::string& listFileName);

// The journal's file name in the log folder.
std::string JournalName(const LogPlan& logs);
// The uncertain entries' log name in the log folder.
std::string UncertainLogName(const LogPlan& logs);
// "<list>.DELIVERY.Log" in the log folder.
std::string DeliveryLogName(const LogPlan& logs);

}  // namespace sendrik
