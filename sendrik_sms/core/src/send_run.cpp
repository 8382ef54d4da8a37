#include "sendrik/send_run.h"

#include <filesystem>
#include <system_error>

#include "run_logs.h"
#include "sendrik/command_line.h"
#include "sendrik/file_names.h"
#include "sendrik/list_loader.h"
#include "sendrik/run_stop.h"
#include "sendrik/settings.h"
#include "sendrik/stop_signals.h"

namespace sendrik {
namespace {

constexpr std::string_view kDefaultPort = "2000";
constexpr std::string_view kDefaultListName = "sms.txt";

void SendEntry(RunState& state, const TSMSCounter& entry, std::int32_t handedOver,
               SmsGateway& gateway, ProgressDisplay& display, EntryStage& stage) {
    const RunLogs logs(state);
    const std::string sent = SentText(entry);
    logs.Total("전송된 문자열 : " + sent);
    stage = EntryStage::AwaitingAnswer;
    const std::int16_t result =
        gateway.SendSMS(entry.Digits2, std::string(entry.Message.View()), entry.Digits3);
    stage = EntryStage::Answered;
    display.SetTotalPosition(handedOver);
    display.SetTotalSendCaption(TotalSendCaption(handedOver));
    if (result == 0) {
        const std::string text = "(전송 성공)  " + sent;
        logs.Success(text);
        logs.Total(text);
        ++state.SuccessCount;
        display.SetSuccSendCaption(SuccSendCaption(state.SuccessCount));
    } else {
        const std::string text = "(전송 실패 : " + std::to_string(result) + " ) " + sent;
        logs.Failure(text);
        logs.Total(text);
    }
    display.SetSuccessPosition(state.SuccessCount);
}

}  // namespace

void RunCreateStep(RunState& state, const std::string& workingDirectory,
                   const std::vector<std::string>& arguments, SmsGateway& gateway) {
    state.ServerPort = kDefaultPort;
    state.WorkingDirectory = workingDirectory;
    state.TextCodePage = SystemCodePage();
    state.IniFileName = BuildIniFileName(workingDirectory);
    ReadSettings(state);
    state.ListFileName = kDefaultListName;
    ApplyCommandLine(state, arguments);
    state.ConnectResult = gateway.ConnectToServer(state.ServerIP, PortNumber(state.ServerPort));
}

void PrepareLogs(RunState& state) {
    namespace fs = std::filesystem;
    state.LogFolderPath = state.WorkingDirectory + NativeSeparators(state.LogFolder);
    state.ErrorLogName = state.ListFileName + ".ERROR.Log";
    state.SuccessLogName = state.ListFileName + ".SUCCESS.Log";
    state.TotalLogName = state.ListFileName + ".TOTAL.Log";

    // Errors show when the lock file cannot be made in the folder, with its
    // path.
    std::error_code ignored;
    if (!fs::exists(state.LogFolderPath, ignored)) {
        fs::create_directory(state.LogFolderPath, ignored);
    }
    state.ListLock =
        RunLock::Acquire(JoinPath(state.LogFolderPath, LockFileName(state.ListFileName)));
    if (!state.FileAppend) {
        for (const std::string* name :
             {&state.ErrorLogName, &state.SuccessLogName, &state.TotalLogName}) {
            fs::remove(JoinPath(state.LogFolderPath, *name), ignored);
        }
    }
}

void RunShowStep(RunState& state, SmsTable& table, ProgressDisplay& display) {
    PrepareLogs(state);
    if (state.ConnectResult == 1) {
        LoadList(state, table, display);
        display.SetProgressMaximum(table.EntryCount);
    }
    WriteSettings(state);
}

std::string SentText(const TSMSCounter& entry) {
    std::string text = entry.Field1;
    text.append(" ").append(entry.Digits2);
    text.append("  ").append(entry.Digits3);
    text.append("  ").append(entry.Message.View());
    return text;
}

void SendAll(RunState& state, const SmsTable& table, SmsGateway& gateway,
             ProgressDisplay& display) {
    if (state.SendRunStarted) {
        return;
    }
    state.SendRunStarted = true;
    std::int32_t i = 0;
    EntryStage stage = EntryStage::NotHandedOver;
    try {
        if (table.EntryCount > 0) {
            // A log that cannot be written stops the run before anything is sent.
            RunLogs(state).OpenEnabled();
        }
        for (; i < table.EntryCount; ++i) {
            if (const int signal = PendingStopSignal()) {
                StopRun(state, SignalStopText(signal, i + 1, table.EntryCount), signal);
            }
            stage = EntryStage::NotHandedOver;
            SendEntry(state, table.Entries[static_cast<std::size_t>(i)], i + 1, gateway, display,
                      stage);
        }
    } catch (const RunStoppedError&) {
        throw;
    } catch (const std::exception& error) {
        StopRun(state, ErrorStopText(i + 1, table.EntryCount, stage, error.what()), 0);
    }
}

}  // namespace sendrik
