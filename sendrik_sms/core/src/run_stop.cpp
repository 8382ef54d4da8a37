#include "sendrik/run_stop.h"

#include <exception>

#include "run_logs.h"
#include "sendrik/stop_signals.h"

namespace sendrik {
namespace {

// For 10 entries, first 8 gives "entries 8 to 10 were not sent", 10 gives "entry 10 was not sent"
// and 11 says none was left.
std::string Unsent(std::int32_t first, std::int32_t entryCount) {
    if (first > entryCount) {
        return "no entry was left unsent";
    }
    if (first == entryCount) {
        return "entry " + std::to_string(first) + " was not sent";
    }
    return "entries " + std::to_string(first) + " to " + std::to_string(entryCount) +
           " were not sent";
}

std::string InFlightAfter(std::int32_t unansweredAfter) {
    if (unansweredAfter == 0) {
        return "";
    }
    if (unansweredAfter == 1) {
        return "1 more entry handed over after it had no answer (it may have been sent); ";
    }
    return std::to_string(unansweredAfter) +
           " more entries handed over after it had no answer (they may have been sent); ";
}

}  // namespace

// Entry 3, firstUnsent 6, entryCount 10, AwaitingAnswer and unansweredAfter 2 say that entry 3 had
// no answer, that 2 more after it had none, and that entries 6 to 10 were not sent; the reason
// comes last.
std::string ErrorStopText(std::int32_t entry, std::int32_t firstUnsent, std::int32_t entryCount,
                          EntryStage stage, std::int32_t unansweredAfter, std::string_view reason) {
    std::string text = "the run stopped at entry " + std::to_string(entry) + " of " +
                       std::to_string(entryCount) + ", ";
    switch (stage) {
        case EntryStage::NotHandedOver:
            text += "before it was handed to the server; ";
            break;
        case EntryStage::AwaitingAnswer:
            text += "which was handed to the server without an answer (it may have been sent); ";
            break;
        case EntryStage::Answered:
            text += "which the server answered, but its log line could not be written; ";
            break;
    }
    text += InFlightAfter(unansweredAfter) + Unsent(firstUnsent, entryCount) + ": ";
    text += reason;
    return text;
}

// nextEntry is the first one not handed over: 8 of 10 reads "after entry 7 of 10".
std::string SignalStopText(int signal, std::int32_t nextEntry, std::int32_t entryCount) {
    return std::string("the run was stopped by ") + StopSignalName(signal) + " after entry " +
           std::to_string(nextEntry - 1) + " of " + std::to_string(entryCount) + "; " +
           Unsent(nextEntry, entryCount);
}

void StopRun(const LogPlan& logs, const std::string& text, int signal) {
    try {
        RunLogs(logs).Total(text);
    } catch (const std::exception&) {
        // Already the reason of the stop, or reported with it below.
    }
    throw RunStoppedError(text, signal);
}

}  // namespace sendrik
