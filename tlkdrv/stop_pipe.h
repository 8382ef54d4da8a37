#pragma once

namespace tlkdrv {

// Wakes a wait on the line at once when a stop is requested: a pipe whose read end is watched
// beside the line's descriptor. notify() only writes one byte, so it may be called from a signal
// handler; the stop itself is a flag the waiter reads when it wakes, so a byte left over from an
// earlier stop wakes a wait once and does no harm.
class StopPipe {
  public:
    StopPipe();
    ~StopPipe();
    StopPipe(const StopPipe&) = delete;
    StopPipe& operator=(const StopPipe&) = delete;

    // Async-signal-safe; keeps errno.
    void notify() const;
    // The end to watch for POLLIN; -1 when the pipe could not be made (waits then only wake on
    // their own slices).
    int readFd() const { return fds_[0]; }
    // Empties the pipe after a wake.
    static void drain(int readFd);

  private:
    int fds_[2] = {-1, -1};
};

}  // namespace tlkdrv
