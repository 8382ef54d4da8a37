#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "deadline.h"
#include "transport.h"

namespace tlkdrv {

enum class WaitResult { Ok, Timeout, Stopped, Failed };

// What arrived from the line and is not parsed yet. Waits in slices so that a stop request
// (set from the progress callback or another thread) ends a wait within a slice.
class LineReader {
  public:
    LineReader(Transport& transport, const std::atomic<bool>& stop)
        : transport_(transport), stop_(stop) {}

    // Waits until the deadline for more bytes and appends them to buffer(). Callers fix the
    // deadline when their request goes out, so a line that keeps sending junk cannot stretch it.
    WaitResult more(const Deadline& until);
    WaitResult more(int timeoutMs) { return more(Deadline(timeoutMs)); }
    std::vector<std::uint8_t>& buffer() { return buffer_; }
    const std::vector<std::uint8_t>& buffer() const { return buffer_; }
    // Drops what is buffered and whatever keeps arriving until the line is quiet for quietMs:
    // after a damaged block, so the next read starts at a block boundary. A line that is never
    // quiet (noise) ends the purge after limitMs all the same.
    void purge(int quietMs, int limitMs);
    void drop(std::size_t count);
    void clear() { buffer_.clear(); }
    bool stopped() const { return stop_.load(); }
    Transport& transport() { return transport_; }
    // Called about every kTickMs while waits go on, and between the bytes of a busy line: a job's
    // notices to the host, whose window handles its events there. It may request a stop, which
    // the wait then answers. An empty function calls nothing.
    void setTick(std::function<void()> tick);

    static constexpr int kTickMs = 50;

  private:
    static constexpr int kSliceMs = 50;
    // Bounds the buffer: nothing we parse is longer than a 1K block.
    static constexpr std::size_t kMaxBuffered = 16 * 1024;

    Transport& transport_;
    const std::atomic<bool>& stop_;
    std::vector<std::uint8_t> buffer_;
    std::function<void()> tick_;
    Deadline nextTick_{0};
};

}  // namespace tlkdrv
