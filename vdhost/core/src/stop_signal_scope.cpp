#include "stop_request.h"
#include "vdhost/stop_signal.h"

namespace vdhost {

// std::signal keeps the handler installed and, on POSIX, restarts interrupted reads and writes, so
// the line library's transfer does not fail with EINTR.
StopSignalScope::StopSignalScope()
    : oldTerm_(std::signal(SIGTERM, requestStopFromSignal)),
      oldInt_(std::signal(SIGINT, requestStopFromSignal)) {}

StopSignalScope::~StopSignalScope() {
    std::signal(SIGTERM, oldTerm_);
    std::signal(SIGINT, oldInt_);
}

}  // namespace vdhost
