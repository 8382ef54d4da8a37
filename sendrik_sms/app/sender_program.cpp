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
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"
#include "sendrik/window_run_view.h"

namespace sendrik {

namespace {

const std::string kNotConnectedText = SystemText(texts::kNotConnected);
const std::string kNoListFileText = SystemText(texts::kNoListFile);

}  // namespace

SenderProgram::SenderProgram(RunState& state, GatewayAccess gateway, IMessageBoxes& boxes,
                             std::string workingDirectory, RunOptions options, IRunEvents& observer)
    : state_(state),
      gateway_(std::move(gateway)),
      boxes_(boxes),
      workingDirectory_(std::move(workingDirectory)),
      options_(std::move(options)),
      observer_(observer) {}

template <typename Step>
void SenderProgram::Guarded(Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        outcome_.ErrorShown = true;
        ShowErrorOnce(error.what());
    }
}

void SenderProgram::ShowErrorOnce(const std::string& text) {
    if (text == lastErrorShown_) return;
    lastErrorShown_ = text;
    boxes_.ShowError(text);
}

// The two checks are independent: both messages can appear. Once the first
// has asked for the end, the second box closes itself at once.
void SenderProgram::FormCreate() {
    Guarded([this] {
        RunCreateStep(state_, workingDirectory_, options_, gateway_);
        if (!state_.ConnectResult.Connected) {
            outcome_.NotConnected = true;
            const std::string& reason = state_.ConnectResult.Reason;
            boxes_.Inform(reason.empty() ? kNotConnectedText : kNotConnectedText + "\r" + reason,
                          endRequested_);
            endRequested_ = true;
        }
        if (!ListFileExists(state_)) {
            outcome_.ListFileMissing = true;
            boxes_.Inform(kNoListFileText, endRequested_);
            endRequested_ = true;
        }
    });
}

void SenderProgram::FormShow(IProgressDisplay& display) {
    WindowRunView window(display);
    RunEventsFanout events{&window, &observer_};
    Guarded([&] {
        try {
            RunShowStep(state_, events);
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

void SenderProgram::FormPaint(IProgressDisplay& display) {
    WindowRunView window(display);
    RunEventsFanout events{&window, &observer_};
    if (state_.ConnectResult.Connected && !endRequested_) Send(events);
    events.SendingEnded();
}

void SenderProgram::Send(IRunEvents& events) {
    if (state_.Options.CollectReceipts) {
        Guarded(
            [&] { outcome_.ReceiptsOutstanding = CollectReceipts(state_, gateway_(), events); });
        return;
    }
    Guarded([&] {
        // Standard error, not a box: a scheduled run that resends on purpose
        // must not wait for someone to click.
        if (const auto notice = UnfinishedRunNotice(state_)) std::cerr << *notice << '\n';
        try {
            SendAll(state_, gateway_(), events);
        } catch (const RunStoppedError& stop) {
            if (stop.Signal() == 0) throw;
            // Asked for, not a failure: told without waiting for a click.
            outcome_.StopSignal = stop.Signal();
            boxes_.Inform(stop.what(), true);
        }
        const RunCounters& counters = state_.Counters;
        outcome_.UncertainCount = counters.UncertainCount;
        outcome_.RefusedCount =
            state_.Table.EntryCount() - counters.SuccessCount - counters.UncertainCount;
    });
}

void SenderProgram::FormClose() {
    Guarded([this] { WriteRunSettings(state_); });
}

void SenderProgram::FormDestroy() {
    Guarded([this] { WriteRunSettings(state_); });
}

}  // namespace sendrik
