#pragma once

#include <functional>
#include <memory>
#include <string>

#include "window_session.h"

namespace sendrik {

// Opens the window of a run with a display named; null with the reason in `failure` when it
// cannot, and the run then goes on without a window.
using WindowOpener =
    std::function<std::unique_ptr<IWindowSession>(char** argv, std::string& failure)>;

// One start of SendrikSMS: --help and --version, or the whole unattended run, with the window
// `openWindow` gives when a display is named; returns the exit code.
int RunSendrikSms(int argc, char** argv, const WindowOpener& openWindow);

}  // namespace sendrik
