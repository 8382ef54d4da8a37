#include "sender_program.h"

#include <exception>
#include <iostream>
#include <system_error>
#include <utility>

#include "sendrik/collect_receipts.h"
#include "sendrik/list_file_reader.h"
#include "sendrik/list_loader.h"
#include "sendrik/resume_plan.h"
#include "sendrik/run_lock.h"
#include "sendrik/run_stop.h"
#include "sendrik/send_run.h"
#include "sendrik/settings.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {

namespace {

const std::string NotConnectedText = SystemText(texts::kNotConnected);
const std::string NoListFileText = SystemText(texts::kNoListFile);

}  // namespace

TSenderProgram::TSenderProgram(RunState& state, SmsTable& table, GatewayAccess gateway,
                               IMessageBoxes& boxes, std::string workingDirectory,
                               std::vector<std::string> arguments)
    : state_(state),
      table_(table),
      gateway_(std::move(gateway)),
      boxes_(boxes),
      workingDirectory_(std::move(workingDirectory)),
      arguments_(std::move(arguments)) {}

template <typename Step>
void TSenderProgram::Guarded(Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        outcome_.ErrorShown = true;
        ShowErrorOnce(error.what());
    }
}

void TSenderProgram::ShowErrorOnce(const std::string& text) {
    if (text == lastErrorShown_) return;
    lastErrorShown_ = text;
    boxes_.ShowError(text);
}

// The two checks are independent: both messages can appear. Once the first
// has asked for the end, the second box closes itself at once.
void TSenderProgram::FormCreate() {
    Guarded([this] {
        RunCreateStep(state_, workingDirectory_, arguments_, gateway_);
        if (!state_.ConnectResult.Connected) {
            outcome_.NotConnected = true;
            const std::string& reason = state_.ConnectResult.Reason;
            boxes_.Inform(reason.empty() ? NotConnectedText : NotConnectedText + "\r" + reason,
                          endRequested_);
            endRequested_ = true;
        }
        if (!ListFileExists(state_)) {
            outcome_.ListFileMissing = true;
            boxes_.Inform(NoListFileText, endRequested_);
            endRequested_ = true;
        }
    });
}

void TSenderProgram::FormShow(ProgressDisplay& display) {
    Guarded([&] {
        try {
            RunShowStep(state_, table_, display);
        } catch (const ListLockedError& error) {
            outcome_.ListLocked = true;
            endRequested_ = true;
            boxes_.Inform(error.what(), true);
        } catch (const ListRefusedError&) {
            // Read wrong, the list must not be sent at all.
            endRequested_ = true;
            throw;
        } catch (const std::system_error&) {
            // A log or the list that cannot be written or read: the run would
            // meet the same failure before its first hand-over and report it a
            // second time.
            endRequested_ = true;
            throw;
        }
    });
}

void TSenderProgram::FormPaint(ProgressDisplay& display) {
    if (!state_.ConnectResult.Connected || endRequested_) return;
    if (state_.CollectReceipts) {
        Guarded([&] {
            outcome_.ReceiptsOutstanding = CollectReceipts(state_, table_, gateway_(), display);
        });
        return;
    }
    Guarded([&] {
        // Standard error, not a box: a scheduled run that resends on purpose
        // must not wait for someone to click.
        if (const auto notice = UnfinishedRunNotice(state_)) std::cerr << *notice << '\n';
        try {
            SendAll(state_, table_, gateway_(), display);
        } catch (const RunStoppedError& stop) {
            if (stop.Signal() == 0) throw;
            // Asked for, not a failure: told without waiting for a click.
            outcome_.StopSignal = stop.Signal();
            boxes_.Inform(stop.what(), true);
        }
        outcome_.UncertainCount = state_.UncertainCount;
        outcome_.RefusedCount = table_.EntryCount() - state_.SuccessCount - state_.UncertainCount;
    });
}

void TSenderProgram::FormClose() {
    Guarded([this] { WriteSettings(state_); });
}

void TSenderProgram::FormDestroy() {
    Guarded([this] { WriteSettings(state_); });
}

}  // namespace sendrik
