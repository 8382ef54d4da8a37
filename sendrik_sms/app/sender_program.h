#pragma once

#include <functional>
#include <string>

#include "exit_code.h"
#include "form_events.h"
#include "message_boxes.h"
#include "sendrik/run_events.h"
#include "sendrik/run_options.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// What each event of the status window does in one start of SendrikSMS.
// An error is shown in the standard error box and ends only the handler in
// which it arose; the next event runs as usual. The same failure striking
// again in a later handler (a full disk, a settings file that cannot be
// written) is not shown again. The window observes the run's events through
// the display each event brings, and `observer` (the progress line) beside it.
class SenderProgram : public IFormEvents {
  public:
    // The gateway as the program's component hands it out on each use: the
    // first use creates it, and an error then is the create step's.
    using GatewayAccess = std::function<ISmsGateway&()>;

    SenderProgram(RunState& state, GatewayAccess gateway, IMessageBoxes& boxes,
                  std::string workingDirectory, RunOptions options, IRunEvents& observer);

    // Settings, the command line's options and connection; then the two
    // start-up messages.
    void FormCreate() override;
    // Logs prepared, list loaded when connected, settings written.
    void FormShow(IProgressDisplay& display) override;
    // The send run, when connected and no end was asked for; SendingEnded
    // follows whatever happened.
    void FormPaint(IProgressDisplay& display) override;
    void FormClose() override;
    void FormDestroy() override;

    const RunOutcome& Outcome() const { return outcome_; }

  private:
    template <typename Step>
    void Guarded(Step step);
    void ShowErrorOnce(const std::string& text);
    void Send(IRunEvents& events);

    RunState& state_;
    GatewayAccess gateway_;
    IMessageBoxes& boxes_;
    std::string workingDirectory_;
    RunOptions options_;
    IRunEvents& observer_;
    bool endRequested_ = false;
    std::string lastErrorShown_;
    RunOutcome outcome_;
};

}  // namespace sendrik
