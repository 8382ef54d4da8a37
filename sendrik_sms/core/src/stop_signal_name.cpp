#include <csignal>

#include "sendrik/stop_signals.h"

namespace sendrik {

const char* StopSignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
#ifdef SIGHUP  // Windows has none
        case SIGHUP:
            return "SIGHUP";
#endif
        default:
            return "a signal";
    }
}

}  // namespace sendrik
