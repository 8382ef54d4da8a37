#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sendrik/log_plan.h"

namespace sendrik {

// How far the entry in flight got when the run stopped.
enum class EntryStage {
    NotHandedOver,   // the server has not seen it
    AwaitingAnswer,  // handed over, no answer came
    Answered,        // answered, but its outcome line could not be written
};

// The send run stopped before its end: by an error, or by a stop signal
// (Signal() not 0). what() says at which entry, how far that entry got, how
// many were left unsent, and why.
class RunStoppedError : public std::runtime_error {
  public:
    RunStoppedError(const std::string& text, int signal)
        : std::runtime_error(text), signal_(signal) {}
    int Signal() const { return signal_; }

  private:
    int signal_;
};

// Entries are counted from 1 in table order. entry is the one the run stopped
// at; firstUnsent the first that was never handed over (entry itself when it
// was not); unansweredAfter how many handed over after it, with a window, have
// no answer either.
std::string ErrorStopText(std::int32_t entry, std::int32_t firstUnsent, std::int32_t entryCount,
                          EntryStage stage, std::int32_t unansweredAfter, std::string_view reason);
std::string SignalStopText(int signal, std::int32_t nextEntry, std::int32_t entryCount);

// Writes the text to the total log when it is on, so that the disk says where
// the run ended, then throws RunStoppedError. A total log that cannot take the
// line is left as it is: the text still reaches the user.
[[noreturn]] void StopRun(const LogPlan& logs, const std::string& text, int signal);

}  // namespace sendrik
