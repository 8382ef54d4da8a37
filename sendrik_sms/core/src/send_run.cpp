#include "sendrik/send_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app_support/narrow_path.h"
#include "delivery_log.h"
#include "gateway_events.h"
#include "receipt_wait.h"
#include "run_logs.h"
#include "send_pipeline.h"
#include "sendrik/command_line.h"
#include "sendrik/file_names.h"
#include "sendrik/list_loader.h"
#include "sendrik/resume_plan.h"
#include "sendrik/run_journal.h"
#include "sendrik/run_lock.h"
#include "sendrik/run_stop.h"
#include "sendrik/sendrik_common.h"
#include "sendrik/settings.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {
namespace {

// The uncertain entries are listed afresh on each resume, so each stands there
// once. They are written whatever "Log Type" says: an operator must be able
// to check them with the SMSC.
void WriteUncertainLog(const LogPlan& logs, const SmsTable& table,
                       const std::vector<std::int32_t>& uncertain) {
    constexpr std::int32_t kStampedLines = 4;
    std::error_code ignored;
    std::filesystem::remove(
        app_support::pathFromNarrow(JoinPath(logs.FolderPath, UncertainLogName(logs))), ignored);
    for (std::int32_t index : uncertain) {
        WriteLog(kStampedLines, logs.FolderPath, UncertainLogName(logs),
                 SystemText(texts::kSentPrefix) + SentText(table.Entry(index)));
    }
}

// The end of a send run in any way (done, stopped by an error or a signal)
// removes the logs its early check created without a line going to them.
class UnwrittenLogsRemover {
  public:
    explicit UnwrittenLogsRemover(const LogPlan& logs) : logs_(logs) {}
    ~UnwrittenLogsRemover() { logs_.CreatedLogs.RemoveUnwritten(); }
    UnwrittenLogsRemover(const UnwrittenLogsRemover&) = delete;
    UnwrittenLogsRemover& operator=(const UnwrittenLogsRemover&) = delete;

  private:
    const LogPlan& logs_;
};

// Uncertain entries are listed with those an interrupted run left, and
// counted at the total log's end.
void LogUncertain(RunState& state, std::vector<std::int32_t> before,
                  const std::vector<std::int32_t>& now) {
    state.Counters.UncertainCount = static_cast<std::int32_t>(now.size());
    if (now.empty()) return;
    before.insert(before.end(), now.begin(), now.end());
    std::sort(before.begin(), before.end());
    WriteUncertainLog(state.Logs, state.Table, before);
    RunLogs(state.Logs)
        .Total(SystemText(texts::kUncertainCount) + std::to_string(now.size()) +
               SystemText(texts::kUncertainReason) + UncertainLogName(state.Logs) +
               SystemText(texts::kUncertainSeeLog));
}

void LogThrottling(const LogPlan& logs, const ThrottleCounts& counts) {
    if (counts.Pauses == 0) return;
    RunLogs(logs).Total(SystemText(texts::kThrottledPauses + std::to_string(counts.Pauses) +
                                   texts::kThrottledRetries + std::to_string(counts.Retries) +
                                   texts::kCountUnit));
}

}  // namespace

void RunCreateStep(RunState& state, const std::string& workingDirectory, RunOptions options,
                   const std::function<ISmsGateway&()>& gatewayAccess) {
    state.WorkingDirectory = workingDirectory;
    state.TextCharacterSet = SystemCharacterSet();
    state.TextCodePage = CodePageOf(state.TextCharacterSet);
    state.IniFileName = BuildIniFileName(workingDirectory);
    state.Settings = SenderSettings{};
    ReadSettings(state.IniFileName, state.TextCodePage, state.Settings);
    state.Options = std::move(options);
    if (!state.Options.Refusal.empty()) throw std::runtime_error(state.Options.Refusal);
    if (state.Options.ServerIP) state.Settings.ServerIP = *state.Options.ServerIP;
    if (state.Options.ServerPort) state.Settings.ServerPort = *state.Options.ServerPort;
    ISmsGateway& gateway = gatewayAccess();
    if (state.Options.CollectReceipts) gateway.ReceiveOnly();
    state.ConnectResult =
        gateway.ConnectToServer(state.Settings.ServerIP, PortNumber(state.Settings.ServerPort));
}

void RunCreateStep(RunState& state, const std::string& workingDirectory, RunOptions options,
                   ISmsGateway& gateway) {
    RunCreateStep(state, workingDirectory, std::move(options),
                  [&gateway]() -> ISmsGateway& { return gateway; });
}

void PrepareLogs(RunState& state) {
    namespace fs = std::filesystem;
    state.Logs = PlanLogs(state.WorkingDirectory, state.Settings, state.Options.ListFileName);
    const LogPlan& logs = state.Logs;

    // Errors show when the lock file cannot be made in the folder, with its
    // path.
    std::error_code ignored;
    const fs::path folder = app_support::pathFromNarrow(logs.FolderPath);
    if (!fs::exists(folder, ignored)) {
        fs::create_directory(folder, ignored);
    }
    state.ListLock = RunLock::Acquire(JoinPath(logs.FolderPath, LockFileName(logs.ListFileName)));
    // A resumed run goes on with the logs of the run it finishes, and a
    // collection of receipts with those of the run that sent them.
    if (!state.Settings.FileAppend && !state.Options.Resume && !state.Options.CollectReceipts) {
        for (const std::string* name :
             {&logs.ErrorLogName, &logs.SuccessLogName, &logs.TotalLogName}) {
            fs::remove(app_support::pathFromNarrow(JoinPath(logs.FolderPath, *name)), ignored);
        }
    }
}

void RunShowStep(RunState& state, IRunEvents& events) {
    PrepareLogs(state);
    if (state.ConnectResult.Connected) {
        state.Counters.SuccessCount = 0;
        // A collection loads the list only to name its entries: the total log
        // holds the loader's lines from the run that sent it.
        LogPlan loaderLogs = state.Logs;
        if (state.Options.CollectReceipts) loaderLogs.TotalLog = false;
        LoadList(state, loaderLogs, state.Table, events);
        events.ListLoaded(state.Table.EntryCount());
    }
    WriteRunSettings(state);
}

void WriteRunSettings(const RunState& state) {
    WriteSettings(state.IniFileName, state.TextCodePage, state.Settings);
}

std::string SentText(const TSMSCounter& entry) {
    std::string text(entry.Field1);
    text.append(" ").append(entry.Digits2);
    text.append("  ").append(entry.Digits3);
    text.append("  ").append(entry.Message);
    return text;
}

void SendAll(RunState& state, ISmsGateway& gateway, IRunEvents& events) {
    if (state.SendRunStarted) {
        return;
    }
    state.SendRunStarted = true;
    const LogPlan& logs = state.Logs;
    const SmsTable& table = state.Table;
    const ResumePlan plan = MakeResumePlan(state);
    const UnwrittenLogsRemover removeUnwrittenAtEnd(logs);
    const ReceiptSettings receipts = gateway.Receipts();
    std::optional<RunJournal> journal;
    try {
        if (!plan.Pending.empty()) {
            // A log that cannot be written stops the run before anything is sent.
            RunLogs(logs).OpenEnabled();
            if (receipts.On) DeliveryLog(logs).OpenToCheck();
        }
        if (state.Options.Resume) WriteUncertainLog(logs, table, plan.Uncertain);
        journal.emplace(JoinPath(logs.FolderPath, JournalName(logs)), plan.ListDigest,
                        table.EntryCount(), plan.ContinueJournal);
    } catch (const std::exception& error) {
        const std::int32_t first =
            plan.Pending.empty() ? table.EntryCount() : plan.Pending.front() + 1;
        StopRun(logs,
                ErrorStopText(first, first, table.EntryCount(), EntryStage::NotHandedOver, 0,
                              error.what()),
                0);
    }
    for (const GatewayNotice& warning : state.ConnectResult.Warnings) {
        // A receipt fallback is told with the receipts, at the end.
        if (warning.Kind != GatewayNoticeKind::ReceiverFallback) {
            RunLogs(logs).Total(NoticeText(warning));
        }
    }
    state.Counters.SuccessCount += plan.Accepted;
    std::optional<ReceiptDesk> desk;
    std::optional<ReceiptSinkHookup> hookup;
    if (receipts.On) {
        desk.emplace(logs, table, receipts.IdForm, *journal);
        desk->ExpectRecorded(plan.MessageIds, plan.Receipted);
        hookup.emplace(gateway, *desk);
    }
    TotalLogGatewayLines totalLines(logs);
    RunEventsFanout runEvents{&totalLines, &events};
    SendPipeline pipeline(logs, state.Counters, table, gateway, runEvents, *journal,
                          desk ? &*desk : nullptr);
    GatewayEvents gatewayEvents(
        runEvents, [&pipeline](std::uint64_t ticket) { return pipeline.SentTextOf(ticket); });
    const GatewayEventsHookup eventsHookup(gateway, gatewayEvents);
    pipeline.Run(plan.Pending, plan.Finished);
    LogThrottling(logs, gateway.Throttling());
    LogUncertain(state, plan.Uncertain, pipeline.Uncertain());
    const bool receiptsOutstanding =
        desk && WaitForReceipts(state, gateway, *desk, runEvents, receipts.Wait) > 0;
    // The journal stays while receipts are outstanding, for --collect-receipts,
    // and while entries are uncertain, for --resume --resend-uncertain.
    if (receiptsOutstanding) {
        journal->KeepForReceipts();
    } else if (pipeline.Uncertain().empty()) {
        journal->Finish();
    }
}

}  // namespace sendrik
