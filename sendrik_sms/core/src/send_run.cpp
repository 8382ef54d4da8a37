#include "sendrik/send_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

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

constexpr std::string_view kDefaultPort = "2000";

// The uncertain entries are listed afresh on each resume, so each stands there
// once. They are written whatever "Log Type" says: an operator must be able
// to check them with the SMSC.
void WriteUncertainLog(const RunState& state, const SmsTable& table,
                       const std::vector<std::int32_t>& uncertain) {
    constexpr std::int32_t kStampedLines = 4;
    std::error_code ignored;
    std::filesystem::remove(JoinPath(state.LogFolderPath, UncertainLogName(state)), ignored);
    for (std::int32_t index : uncertain) {
        WriteLog(kStampedLines, state.LogFolderPath, UncertainLogName(state),
                 SystemText(texts::kSentPrefix) + SentText(table.Entry(index)));
    }
}

// The end of a send run in any way (done, stopped by an error or a signal)
// removes the logs its early check created without a line going to them.
class UnwrittenLogsRemover {
  public:
    explicit UnwrittenLogsRemover(const RunState& state) : state_(state) {}
    ~UnwrittenLogsRemover() { state_.CreatedLogs.RemoveUnwritten(); }
    UnwrittenLogsRemover(const UnwrittenLogsRemover&) = delete;
    UnwrittenLogsRemover& operator=(const UnwrittenLogsRemover&) = delete;

  private:
    const RunState& state_;
};

// Keeps "Total Log" off for a while and then as it was, whatever happens
// meanwhile: the setting is written back to Sendrik.INI later.
class LoaderLinesPaused {
  public:
    LoaderLinesPaused(RunState& state, bool pause) : state_(state), totalLog_(state.TotalLog) {
        if (pause) state_.TotalLog = false;
    }
    ~LoaderLinesPaused() { state_.TotalLog = totalLog_; }
    LoaderLinesPaused(const LoaderLinesPaused&) = delete;
    LoaderLinesPaused& operator=(const LoaderLinesPaused&) = delete;

  private:
    RunState& state_;
    bool totalLog_;
};

// Uncertain entries are listed with those an interrupted run left, and
// counted at the total log's end.
void LogUncertain(RunState& state, const SmsTable& table, std::vector<std::int32_t> before,
                  const std::vector<std::int32_t>& now) {
    state.UncertainCount = static_cast<std::int32_t>(now.size());
    if (now.empty()) return;
    before.insert(before.end(), now.begin(), now.end());
    std::sort(before.begin(), before.end());
    WriteUncertainLog(state, table, before);
    RunLogs(state).Total(SystemText(texts::kUncertainCount) + std::to_string(now.size()) +
                         SystemText(texts::kUncertainReason) + UncertainLogName(state) +
                         SystemText(texts::kUncertainSeeLog));
}

void LogThrottling(const RunState& state, const ThrottleCounts& counts) {
    if (counts.Pauses == 0) return;
    RunLogs(state).Total(SystemText(texts::kThrottledPauses + std::to_string(counts.Pauses) +
                                    texts::kThrottledRetries + std::to_string(counts.Retries) +
                                    texts::kCountUnit));
}

}  // namespace

void RunCreateStep(RunState& state, const std::string& workingDirectory,
                   const std::vector<std::string>& arguments,
                   const std::function<SmsGateway&()>& gatewayAccess) {
    state.ServerPort = kDefaultPort;
    state.WorkingDirectory = workingDirectory;
    state.TextCharacterSet = SystemCharacterSet();
    state.TextCodePage = CodePageOf(state.TextCharacterSet);
    state.IniFileName = BuildIniFileName(workingDirectory);
    ReadSettings(state);
    state.ListFileName = texts::kListFileName;
    ApplyCommandLine(state, TakeResumeOptions(state, arguments));
    SmsGateway& gateway = gatewayAccess();
    if (state.CollectReceipts) gateway.ReceiveOnly();
    state.ConnectResult = gateway.ConnectToServer(state.ServerIP, PortNumber(state.ServerPort));
}

void RunCreateStep(RunState& state, const std::string& workingDirectory,
                   const std::vector<std::string>& arguments, SmsGateway& gateway) {
    RunCreateStep(state, workingDirectory, arguments,
                  [&gateway]() -> SmsGateway& { return gateway; });
}

void PrepareLogs(RunState& state) {
    namespace fs = std::filesystem;
    state.LogFolderPath = state.WorkingDirectory + NativeSeparators(state.LogFolder);
    state.ErrorLogName = state.ListFileName + texts::kErrorLogSuffix;
    state.SuccessLogName = state.ListFileName + texts::kSuccessLogSuffix;
    state.TotalLogName = state.ListFileName + texts::kTotalLogSuffix;

    // Errors show when the lock file cannot be made in the folder, with its
    // path.
    std::error_code ignored;
    if (!fs::exists(state.LogFolderPath, ignored)) {
        fs::create_directory(state.LogFolderPath, ignored);
    }
    state.ListLock =
        RunLock::Acquire(JoinPath(state.LogFolderPath, LockFileName(state.ListFileName)));
    // A resumed run goes on with the logs of the run it finishes, and a
    // collection of receipts with those of the run that sent them.
    if (!state.FileAppend && !state.Resume && !state.CollectReceipts) {
        for (const std::string* name :
             {&state.ErrorLogName, &state.SuccessLogName, &state.TotalLogName}) {
            fs::remove(JoinPath(state.LogFolderPath, *name), ignored);
        }
    }
}

void RunShowStep(RunState& state, SmsTable& table, ProgressDisplay& display) {
    PrepareLogs(state);
    if (state.ConnectResult.Connected) {
        // A collection loads the list only to name its entries: the total log
        // holds the loader's lines from the run that sent it.
        const LoaderLinesPaused paused(state, state.CollectReceipts);
        LoadList(state, table, display);
        display.SetProgressMaximum(table.EntryCount());
    }
    WriteSettings(state);
}

std::string SentText(const TSMSCounter& entry) {
    std::string text(entry.Field1);
    text.append(" ").append(entry.Digits2);
    text.append("  ").append(entry.Digits3);
    text.append("  ").append(entry.Message);
    return text;
}

void SendAll(RunState& state, const SmsTable& table, SmsGateway& gateway,
             ProgressDisplay& display) {
    if (state.SendRunStarted) {
        return;
    }
    state.SendRunStarted = true;
    const ResumePlan plan = MakeResumePlan(state, table);
    const UnwrittenLogsRemover removeUnwrittenAtEnd(state);
    const TReceiptSettings receipts = gateway.Receipts();
    std::optional<RunJournal> journal;
    try {
        if (!plan.Pending.empty()) {
            // A log that cannot be written stops the run before anything is sent.
            RunLogs(state).OpenEnabled();
            if (receipts.On) TDeliveryLog(state).OpenToCheck();
        }
        if (state.Resume) WriteUncertainLog(state, table, plan.Uncertain);
        journal.emplace(JoinPath(state.LogFolderPath, JournalName(state)), plan.ListDigest,
                        table.EntryCount(), plan.ContinueJournal);
    } catch (const std::exception& error) {
        const std::int32_t first =
            plan.Pending.empty() ? table.EntryCount() : plan.Pending.front() + 1;
        StopRun(state,
                ErrorStopText(first, first, table.EntryCount(), EntryStage::NotHandedOver, 0,
                              error.what()),
                0);
    }
    for (const TGatewayNotice& warning : state.ConnectResult.Warnings) {
        // A receipt fallback is told with the receipts, at the end.
        if (warning.Kind != GatewayNoticeKind::ReceiverFallback) {
            RunLogs(state).Total(NoticeText(warning));
        }
    }
    state.SuccessCount += plan.Accepted;
    std::optional<TReceiptDesk> desk;
    std::optional<ReceiptSinkHookup> hookup;
    if (receipts.On) {
        desk.emplace(state, table, receipts.IdForm, *journal);
        desk->ExpectRecorded(plan.MessageIds, plan.Receipted);
        hookup.emplace(gateway, *desk);
    }
    SendPipeline pipeline(state, table, gateway, display, *journal, desk ? &*desk : nullptr);
    TGatewayEvents events(
        state, display, [&pipeline](std::uint64_t ticket) { return pipeline.SentTextOf(ticket); });
    const GatewayEventsHookup eventsHookup(gateway, events);
    pipeline.Run(plan.Pending, plan.Finished);
    LogThrottling(state, gateway.Throttling());
    LogUncertain(state, table, plan.Uncertain, pipeline.Uncertain());
    const bool receiptsOutstanding =
        desk && WaitForReceipts(state, gateway, *desk, display, receipts.Wait) > 0;
    // The journal stays while receipts are outstanding, for --collect-receipts,
    // and while entries are uncertain, for --resume --resend-uncertain.
    if (receiptsOutstanding) {
        journal->KeepForReceipts();
    } else if (pipeline.Uncertain().empty()) {
        journal->Finish();
    }
}

}  // namespace sendrik
