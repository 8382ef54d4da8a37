#include "sendrik/log_plan.h"

#include "sendrik/file_names.h"
#include "sendrik/texts.h"

namespace sendrik {

LogPlan PlanLogs(const std::string& workingDirectory, const SenderSettings& settings,
                 const std::string& listFileName) {
    LogPlan plan;
    plan.FolderPath = workingDirectory + NativeSeparators(settings.LogFolder);
    plan.ListFileName = listFileName;
    plan.ErrorLogName = listFileName + texts::kErrorLogSuffix;
    plan.SuccessLogName = listFileName + texts::kSuccessLogSuffix;
    plan.TotalLogName = listFileName + texts::kTotalLogSuffix;
    plan.SuccessLog = settings.SuccessLog;
    plan.FailureLog = settings.FailureLog;
    plan.TotalLog = settings.TotalLog;
    plan.LogType = settings.LogType;
    return plan;
}

std::string JournalName(const LogPlan& logs) {
    return logs.ListFileName + texts::kJournalSuffix;
}

std::string UncertainLogName(const LogPlan& logs) {
    return logs.ListFileName + texts::kUncertainLogSuffix;
}

std::string DeliveryLogName(const LogPlan& logs) {
    return logs.ListFileName + texts::kDeliveryLogSuffix;
}

}  // namespace sendrik
