#pragma once

namespace tlkdrv {

// Wakes a wait on the line at once when a stop is requested: on POSIX a pipe whose read end is
// watched beside the line's descriptor, on Windows an event the line's overlapped waits wait on
// too. notify() only writes one byte or sets the event, so it may be called from a signal or
// console handler; the stop itself is a flag the waiter reads when it wakes, so a wake left over
// from an earlier stop wakes a wait once and does no harm.
class StopWake {
  public:
#if defined(_WIN32)
    using Waitable = void*;  // the event's handle; nullptr when it could not be made
    static constexpr Waitable kNone = nullptr;
#else
    using Waitable = int;  // the pipe's read end, watched for POLLIN; -1 when it could not be made
    static constexpr Waitable kNone = -1;
#endif

    StopWake();
    ~StopWake();
    StopWake(const StopWake&) = delete;
    StopWake& operator=(const StopWake&) = delete;

    // Async-signal-safe; keeps errno. Without a waitable, waits only wake on their own slices.
    void notify() const;
    Waitable waitable() const;
    // Takes the wake back after a wait woke on it.
    static void drain(Waitable waitable);

  private:
#if defined(_WIN32)
    void* event_ = nullptr;
#else
    int fds_[2] = {-1, -1};
#endif
};

}  // namespace tlkdrv
